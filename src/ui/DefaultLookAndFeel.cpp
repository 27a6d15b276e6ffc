#include "DefaultLookAndFeel.h"

#include "TrueTypeTypeface.h"

DefaultLookAndFeel::DefaultLookAndFeel (DefaultSansSerifFiles files) : family (files.family)
{
    regular.file = files.regular;
    bold.file = files.bold;
}

juce::Typeface::Ptr DefaultLookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    if (font.getTypefaceName() == juce::Font::getDefaultSansSerifFontName())
    {
        // A default-constructed font asks for the placeholder style, which JUCE resolves to the
        // regular face like any font that asks for "Regular".
        const auto requested = font.getTypefaceStyle();
        const auto style = requested == juce::Font::getDefaultStyle() ? juce::String ("Regular") : requested;
        auto* face = style == "Regular" ? &regular : style == "Bold" ? &bold : nullptr;

        if (face != nullptr && face->file != juce::File())
        {
            if (!face->opened)
            {
                face->opened = true;
                face->typeface = TrueTypeTypeface::open (face->file, family, style);
            }

            if (face->typeface != nullptr)
                return face->typeface;
        }
    }

    return juce::LookAndFeel_V4::getTypefaceForFont (font);
}
