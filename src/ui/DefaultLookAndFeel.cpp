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

// Below this, a text in a box is no longer read at a glance; it is cut instead.
constexpr float smallestTextHeight = 9.0f;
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

juce::Font DefaultLookAndFeel::shrunkToFit (const juce::Font& font, const juce::String& text, float width,
                                            float smallestHeight)
{
    const auto textWidth = font.getStringWidthFloat (text);
    if (textWidth <= width || textWidth <= 0.0f)
        return font;

    // Widths scale with the height, give or take hinting; one step more keeps the text inside.
    const auto height = juce::jmax (smallestHeight, font.getHeight() * width / textWidth - 0.5f);
    return font.withHeight (juce::jmin (font.getHeight(), height));
}

juce::Font DefaultLookAndFeel::getTextButtonFont (juce::TextButton& button, int buttonHeight)
{
    const auto font = juce::LookAndFeel_V4::getTextButtonFont (button, buttonHeight);

    // The room juce::LookAndFeel_V4::drawButtonText leaves beside the text; it breaks a text at
    // its spaces, so the widest word is what must fit.
    const auto cornerSize = juce::jmin (button.getHeight(), button.getWidth()) / 2;
    const auto indent = juce::jmin (juce::roundToInt (font.getHeight() * 0.6f), 2 + cornerSize / 2);
    const auto width = (float) (button.getWidth() - 2 * indent);

    juce::String widest;
    for (const auto& word : juce::StringArray::fromTokens (button.getButtonText(), " ", {}))
        if (font.getStringWidthFloat (word) > font.getStringWidthFloat (widest))
            widest = word;

    return shrunkToFit (font, widest, width, smallestTextHeight);
}

juce::Font DefaultLookAndFeel::getComboBoxFont (juce::ComboBox& box)
{
    const auto font = juce::LookAndFeel_V4::getComboBoxFont (box);

    // juce::LookAndFeel_V4::positionComboBoxText leaves room for the arrow on the right; a name
    // still too long once the text is a good deal smaller is cut with an ellipsis, as JUCE does.
    const auto width = (float) (box.getWidth() - box.getHeight() - 6);
    return shrunkToFit (font, box.getText(), width, juce::jmax (smallestTextHeight, font.getHeight() * 0.7f));
}
