#include "DefaultLookAndFeel.h"

#include "BinaryData.h"
#include "EmbeddedFonts.h"

#include <cstdlib>
#include <optional>
#include <string>

namespace
{
#if VAXO_HAS_DEFAULT_FACE && (JUCE_LINUX || JUCE_BSD)
// JUCE lists every font file of the system the first time it loads any face, even one from memory
// (on a desktop with many fonts that is most of the start-up). Every face the editor draws with is
// among its resources, so that one listing is pointed at no folder. JUCE reads the setting only
// then; it is put back at once, so that no program started later inherits it.
class NoSystemFontsListed
{
public:
    NoSystemFontsListed()
    {
        if (const char* value = std::getenv (variable))
            previous = value;

        ::setenv (variable, "/dev/null", 1);
    }

    ~NoSystemFontsListed()
    {
        if (previous)
            ::setenv (variable, previous->c_str(), 1);
        else
            ::unsetenv (variable);
    }

    NoSystemFontsListed (const NoSystemFontsListed&) = delete;
    NoSystemFontsListed& operator= (const NoSystemFontsListed&) = delete;

private:
    static constexpr const char* variable = "JUCE_FONT_PATH";
    std::optional<std::string> previous;
};
#endif
} // namespace

DefaultLookAndFeel::DefaultLookAndFeel()
{
#if VAXO_HAS_DEFAULT_FACE
#if JUCE_LINUX || JUCE_BSD
    const NoSystemFontsListed noSystemFontsListed;
#endif
    regular = juce::Typeface::createSystemTypefaceFor (BinaryData::VaxoSansRegular_ttf,
                                                       (size_t) BinaryData::VaxoSansRegular_ttfSize);
    bold = juce::Typeface::createSystemTypefaceFor (BinaryData::VaxoSansBold_ttf,
                                                    (size_t) BinaryData::VaxoSansBold_ttfSize);
#endif
}

juce::Typeface::Ptr DefaultLookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    if (regular == nullptr || bold == nullptr)
        return juce::LookAndFeel_V4::getTypefaceForFont (font);

    // Whatever name or style a text asks for, it is drawn in the editor's own face, regular or
    // bold: the system's fonts were never listed, and a face JUCE cannot find draws nothing. A
    // font made from a face's data (the About window's) carries that face and never asks.
    return font.isBold() || font.getTypefaceStyle().containsIgnoreCase ("bold") ? bold : regular;
}
