#include "DefaultLookAndFeel.h"

#include "BinaryData.h"
#include "EmbeddedFonts.h"

DefaultLookAndFeel::DefaultLookAndFeel()
{
#if VAXO_HAS_DEFAULT_FACE
    regular = juce::Typeface::createSystemTypefaceFor (BinaryData::VaxoSansRegular_ttf,
                                                       (size_t) BinaryData::VaxoSansRegular_ttfSize);
    bold = juce::Typeface::createSystemTypefaceFor (BinaryData::VaxoSansBold_ttf,
                                                    (size_t) BinaryData::VaxoSansBold_ttfSize);
#endif
}

juce::Typeface::Ptr DefaultLookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    if (font.getTypefaceName() == juce::Font::getDefaultSansSerifFontName())
    {
        // A default-constructed font asks for the placeholder style, which JUCE resolves to the
        // regular face like any font that asks for "Regular".
        const auto style = font.getTypefaceStyle();

        if ((style == "Regular" || style == juce::Font::getDefaultStyle()) && regular != nullptr)
            return regular;

        if (style == "Bold" && bold != nullptr)
            return bold;
    }

    return juce::LookAndFeel_V4::getTypefaceForFont (font);
}
