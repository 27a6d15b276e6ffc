#include "EmbeddedFonts.h"
#include "ui/DefaultLookAndFeel.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
struct FontRequest
{
    const char* what;
    juce::Font font;
    bool bold;
};

// The editor's own faces are the only ones it has: the system's fonts are never listed. Any text
// must still come out, in the regular or the bold face as it asks.
TEST (DefaultLookAndFeel, EveryFontAskedForIsDrawnInTheEditorsOwnFace)
{
#if !VAXO_HAS_DEFAULT_FACE
    GTEST_SKIP() << "built without the default face";
#endif
    DefaultLookAndFeel lookAndFeel;

    const FontRequest requests[] = {
        {"the default", juce::Font (14.0f), false},
        {"bold", juce::Font (14.0f, juce::Font::bold), true},
        {"italic", juce::Font (14.0f, juce::Font::italic), false},
        {"bold italic", juce::Font (14.0f, juce::Font::bold | juce::Font::italic), true},
        {"the system's monospaced face, bold",
         juce::Font (juce::Font::getDefaultMonospacedFontName(), 14.0f, juce::Font::bold), true},
        {"the system's serif face", juce::Font (juce::Font::getDefaultSerifFontName(), 14.0f, juce::Font::plain),
         false},
        {"a face nobody has", juce::Font ("No Such Face", "Light", 14.0f), false},
    };

    const auto regular = lookAndFeel.getTypefaceForFont (juce::Font (14.0f));
    const auto bold = lookAndFeel.getTypefaceForFont (juce::Font (14.0f, juce::Font::bold));
    ASSERT_NE (regular, nullptr);
    ASSERT_NE (bold, nullptr);
    EXPECT_NE (regular, bold);

    for (const auto& request : requests)
    {
        SCOPED_TRACE (request.what);
        const auto typeface = lookAndFeel.getTypefaceForFont (request.font);
        EXPECT_EQ (typeface, request.bold ? bold : regular);

        ASSERT_NE (typeface, nullptr);
        juce::Array<int> glyphs;
        juce::Array<float> offsets;
        typeface->getGlyphPositions ("A", glyphs, offsets);
        juce::Path outline;
        ASSERT_EQ (glyphs.size(), 1);
        EXPECT_TRUE (typeface->getOutlineForGlyph (glyphs[0], outline) && !outline.isEmpty()) << "no outline for 'A'";
    }
}

// The setting that keeps JUCE from the system's font folders lasts only while the faces load:
// programs started from the editor get the environment it was given.
TEST (DefaultLookAndFeel, LeavesTheFontFolderSettingAsItFoundIt)
{
    constexpr auto variable = "JUCE_FONT_PATH";
    const char* given = std::getenv (variable);
    const juce::String before = given != nullptr ? juce::String (given) : juce::String();

    ::unsetenv (variable);
    {
        DefaultLookAndFeel lookAndFeel;
    }
    EXPECT_EQ (std::getenv (variable), nullptr);

    ::setenv (variable, "/some/fonts;/more/fonts", 1);
    {
        DefaultLookAndFeel lookAndFeel;
    }
    ASSERT_NE (std::getenv (variable), nullptr);
    EXPECT_STREQ (std::getenv (variable), "/some/fonts;/more/fonts");

    if (given != nullptr)
        ::setenv (variable, before.toRawUTF8(), 1);
    else
        ::unsetenv (variable);
}
} // namespace
