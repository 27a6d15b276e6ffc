#pragma once

#include "SystemFonts.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The application's default look-and-feel: juce::LookAndFeel_V4 with its default colour scheme,
// drawing exactly as it does. Only where the typefaces come from differs: the regular and bold
// default sans-serif faces, which every text of the editor uses, are read straight from the files
// of the family JUCE itself would choose, so that showing the first text neither opens every font
// on the system nor maps whole font files into memory. Any other face, or a face whose file is
// missing or unreadable, comes from JUCE as usual.
class DefaultLookAndFeel : public juce::LookAndFeel_V4
{
public:
    explicit DefaultLookAndFeel (DefaultSansSerifFiles);

    juce::Typeface::Ptr getTypefaceForFont (const juce::Font&) override;

private:
    struct Face
    {
        juce::File file;
        juce::Typeface::Ptr typeface;
        bool opened = false;
    };

    juce::String family;
    Face regular, bold;
};
