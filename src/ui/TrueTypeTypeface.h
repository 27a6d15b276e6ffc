#pragma once

#include "TrueTypeFile.h"

#include <juce_graphics/juce_graphics.h>

// A typeface drawn from one TrueType file: the same glyph shapes, advances and kerning that
// JUCE's own FreeType typeface makes of that file. JUCE's version maps the whole file and, for
// every glyph it loads, walks every character of the font to collect kerning; this one reads the
// file in small pieces and looks up only the pairs the glyph starts.
class TrueTypeTypeface : public juce::CustomTypeface
{
public:
    // Nothing when the file cannot be read as a TrueType font.
    static juce::Typeface::Ptr open (const juce::File&, const juce::String& family, const juce::String& style);

protected:
    bool loadGlyphIfPossible (juce::juce_wchar) override;

private:
    explicit TrueTypeTypeface (std::unique_ptr<TrueTypeFile>);

    std::unique_ptr<TrueTypeFile> font;
    float height; // ascender to descender, in font units: the glyphs are scaled to a height of 1

    JUCE_DECLARE_NON_COPYABLE (TrueTypeTypeface)
};
