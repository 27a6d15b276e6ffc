/*
 * Checks the program's own TrueType reader and typeface against JUCE's FreeType-backed typeface,
 * on the machine's default sans-serif faces and on two small fixture fonts: metrics, glyph
 * outlines, advances and pair widths must match exactly. Further tests feed TrueTypeFile
 * truncated, mislabelled and randomly damaged files, check that DefaultLookAndFeel draws text
 * pixel for pixel like LookAndFeel_V4 and uses its own typeface only for plain and bold default
 * fonts, and check how findDefaultSansSerifFiles and narrowTypefaceSearchTo pick a family and set
 * JUCE_FONT_PATH. The typeface cache, the default look and feel and that environment variable are
 * process-wide, so the tests that touch them reset them afterwards.
 */
#include "support/Pictures.h"
#include "ui/DefaultLookAndFeel.h"
#include "ui/SystemFonts.h"
#include "ui/TrueTypeFile.h"
#include "ui/TrueTypeTypeface.h"

#include <gtest/gtest.h>

namespace
{
// One installed face file with the style label it was found under.
struct InstalledFace
{
    juce::String style;
    juce::File file;
};

// The default sans-serif faces of this machine, which the editor draws every text with.
std::vector<InstalledFace> installedFaces()
{
    // Each face is added only if its file exists, so the result holds zero, one or two entries,
    // regular first; tests that use faces.front() get regular when it exists.
    const auto files = findDefaultSansSerifFiles();
    std::vector<InstalledFace> faces;
    if (files.regular.existsAsFile())
        faces.push_back ({"Regular", files.regular});
    if (files.bold.existsAsFile())
        faces.push_back ({"Bold", files.bold});
    return faces;
}

// What JUCE itself makes of a font file, through FreeType.
juce::Typeface::Ptr juceTypefaceFor (const juce::File& file)
{
    // The typeface is built from the bytes in memory, so JUCE reads exactly the bytes our reader
    // gets from the same file.
    juce::MemoryBlock data;
    file.loadFileAsData (data);
    return juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());
}

// A path as its exact element kinds and coordinates, so that two paths compare bit for bit.
std::vector<float> elementsOf (const juce::Path& path)
{
    std::vector<float> elements;
    // All seven floats are pushed whatever the element kind, so two vectors are equal only when
    // the paths have the same element count, kinds and coordinates in the same order.
    for (juce::Path::Iterator i (path); i.next();)
        elements.insert (elements.end(), {(float) i.elementType, i.x1, i.y1, i.x2, i.y2, i.x3, i.y3});
    return elements;
}

// Goes through the typeface's own character-to-glyph lookup and takes the first glyph's outline;
// if the lookup gives no glyph the path stays empty, so both typefaces must agree on that too.
juce::Path outlineOf (juce::Typeface& typeface, juce::juce_wchar character)
{
    juce::Array<int> glyphs;
    juce::Array<float> offsets;
    typeface.getGlyphPositions (juce::String::charToString (character), glyphs, offsets);

    juce::Path path;
    if (!glyphs.isEmpty())
        typeface.getOutlineForGlyph (glyphs[0], path);
    return path;
}

// Characters a preset name or label may hold: Latin with its accents, some punctuation, code
// points the fonts do not map (which must come out as the font's missing-character glyph), and
// the few the made-up test fonts map beyond the Basic Multilingual Plane.
std::vector<juce::juce_wchar> charactersToCompare()
{
    std::vector<juce::juce_wchar> characters;
    // 0x20 up to 0x24F is 560 characters: ASCII, Latin-1 and the Latin Extended-A and B blocks.
    for (juce::juce_wchar c = 0x20; c < 0x250; ++c)
        characters.push_back (c);
    // Ten more: dashes, bullet, ellipsis, euro and trade mark signs, a private-use point, the
    // replacement character, two emoji and the highest code point 0x10FFFF.
    for (juce::juce_wchar c : {0x2013, 0x2022, 0x2026, 0x20AC, 0x2122, 0xE000, 0xFFFD, 0x1F600, 0x1F601, 0x10FFFF})
        characters.push_back (c);
    return characters;
}

// Small fonts made up to reach every way of describing outlines, metrics, maps and kerning that
// the reader handles (tests/fixtures/fonts/make_test_fonts.py says which glyph shows what).
std::vector<juce::File> madeUpFonts()
{
    // The macro is pasted into the literal at compile time; index 0 is the format 4 map font and
    // index 1 the format 12 one, which the refusal test relies on.
    const juce::File folder (VAXO_FIXTURES_DIR "/fonts");
    return {folder.getChildFile ("map4.ttf"), folder.getChildFile ("map12.ttf")};
}

// Everything a typeface tells about the text drawn with it, compared with what JUCE's own
// typeface tells for the same file: metrics, every glyph's outline and advance, and the width of
// every pair that can kern.
void expectSameAsJucesTypeface (const juce::File& file, const std::vector<juce::juce_wchar>& pairCharacters)
{
    // Adds the file's path to every failure reported inside this helper, so a failure names the
    // font it came from.
    SCOPED_TRACE (file.getFullPathName().toStdString());
    const auto ours = TrueTypeTypeface::open (file, "family", "Regular");
    const auto theirs = juceTypefaceFor (file);
    // An ASSERT here returns only from this helper; the calling test goes on with its next file.
    ASSERT_NE (ours, nullptr);
    ASSERT_NE (theirs, nullptr);

    // Exact equality: any rounding difference in the ascent or descent fails.
    EXPECT_EQ (ours->getAscent(), theirs->getAscent());
    EXPECT_EQ (ours->getDescent(), theirs->getDescent());

    juce::StringArray differences;
    for (const auto c : charactersToCompare())
    {
        const auto text = juce::String::charToString (c);
        // A character counts as different when either its width or its outline differs; hex codes
        // are gathered so one failure lists every differing character instead of stopping at the
        // first.
        if (ours->getStringWidth (text) != theirs->getStringWidth (text) ||
            elementsOf (outlineOf (*ours, c)) != elementsOf (outlineOf (*theirs, c)))
            differences.add (juce::String::toHexString ((int) c));
    }
    EXPECT_TRUE (differences.isEmpty()) << "glyphs differ: " << differences.joinIntoString (" ");

    juce::StringArray kerningDifferences;
    // Every ordered pair of the given characters is measured, so n characters give n times n
    // strings; with the 95 printable ASCII characters that is 9,025 pairs, any of which would show
    // a kerning mismatch as a width difference.
    for (const auto first : pairCharacters)
    {
        for (const auto second : pairCharacters)
        {
            const auto pair = juce::String::charToString (first) + juce::String::charToString (second);
            if (ours->getStringWidth (pair) != theirs->getStringWidth (pair))
                kerningDifferences.add (pair);
        }
    }
    EXPECT_TRUE (kerningDifferences.isEmpty()) << "pairs differ: " << kerningDifferences.joinIntoString (" ");
}

// 0x20 to 0x7E, 95 characters; used as the pair set for installed faces, where the full comparison
// set would give 570 squared, about 325,000 pairs.
std::vector<juce::juce_wchar> printableAscii()
{
    std::vector<juce::juce_wchar> characters;
    for (juce::juce_wchar c = 0x20; c < 0x7F; ++c)
        characters.push_back (c);
    return characters;
}

// Each call gives a new file name; the caller deletes the file when done.
juce::File writeTemporaryFont (const juce::MemoryBlock& data)
{
    auto file = juce::File::createTempFile (".ttf");
    file.replaceWithData (data.getData(), data.getSize());
    return file;
}
} // namespace

TEST (TrueTypeTypeface, MakesTheSameGlyphsAdvancesAndKerningAsJucesOwnTypeface)
{
    // Without an installed default face there is nothing to compare, so the test is skipped rather
    // than failed.
    const auto faces = installedFaces();
    if (faces.empty())
        GTEST_SKIP() << "none of the default sans-serif families is installed";

    for (const auto& face : faces)
        expectSameAsJucesTypeface (face.file, printableAscii());
}

TEST (TrueTypeTypeface, ReadsEveryKindOfOutlineMapAndKerningAsFreeTypeDoes)
{
    // The made-up fonts' characters, plus some they lack.
    const std::vector<juce::juce_wchar> characters{' ',   '-',     'A',     'V',   'c',   'o',   '|',
                                                   0xB4,  0xC1,    0x100,   0x101, 0x102, 0x103, 0x104,
                                                   0x105, 0x1F600, 0x1F601, 'x',   0xE9};
    for (const auto& file : madeUpFonts())
    {
        // Asserted so a missing fixture fails the test instead of letting the comparison quietly
        // run on nothing.
        ASSERT_TRUE (file.existsAsFile()) << file.getFullPathName();
        expectSameAsJucesTypeface (file, characters);
    }
}

TEST (TrueTypeTypeface, KernsAPairWhoseSecondCharacterWasNeverDrawnBefore)
{
    const auto faces = installedFaces();
    if (faces.empty())
        GTEST_SKIP() << "none of the default sans-serif families is installed";

    // Measured first, before "V" was ever loaded: the pair must already carry its kerning.
    const auto ours = TrueTypeTypeface::open (faces.front().file, "family", "Regular");
    const auto theirs = juceTypefaceFor (faces.front().file);
    EXPECT_EQ (ours->getStringWidth ("AV"), theirs->getStringWidth ("AV"));
    // Makes sure the pair really kerns, so that equality with JUCE above proves kerning was
    // applied and not merely that both ignored it.
    EXPECT_LT (ours->getStringWidth ("AV"), ours->getStringWidth ("A") + ours->getStringWidth ("V"))
        << "the default family kerns A and V";
}

TEST (TrueTypeFile, RefusesWhatIsNotAUsableTrueTypeFont)
{
    juce::MemoryBlock font;
    ASSERT_TRUE (madeUpFonts()[0].loadFileAsData (font));

    // Copies the first size bytes of the font, clamped to its length so a size past the end gives
    // the whole font.
    const auto prefix = [&] (size_t size)
    { return juce::MemoryBlock (font.getData(), std::min (size, font.getSize())); };
    // Overwrites the four-byte version tag at the start of a copy and leaves every other byte as
    // it was.
    const auto withSignature = [&] (const char* signature)
    {
        auto copy = font;
        copy.copyFrom (signature, 0, 4);
        return copy;
    };
    const juce::String text ("This is a text file, not a font.\n");

    // The made-up font whose full-repertoire map claims to be shorter than its own header.
    juce::MemoryBlock fullMapCutShort;
    madeUpFonts()[1].loadFileAsData (fullMapCutShort);
    {
        // Finds the first bytes 00 0C 00 00, the format and reserved fields of a format 12 map
        // subtable; its 32-bit length follows four bytes later and is set to 8, less than that
        // subtable's 16-byte header.
        const char header[] = {0, 12, 0, 0}; // format 12, reserved
        const auto* begin = static_cast<const char*> (fullMapCutShort.getData());
        const auto* found = std::search (begin, begin + fullMapCutShort.getSize(), header, header + 4);
        ASSERT_NE (found, begin + fullMapCutShort.getSize());
        const char shortLength[] = {0, 0, 0, 8};
        fullMapCutShort.copyFrom (shortLength, (int) (found - begin) + 4, 4);
    }

    // Each case carries a description that is printed when open does not return null.
    const struct
    {
        const char* what;
        juce::MemoryBlock data;
    } cases[] = {
        {"an empty file", {}},
        {"a text file", juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8())},
        {"only the first bytes of the header", prefix (11)},
        {"a header without its table directory", prefix (12)},
        {"the first half of the font", prefix (font.getSize() / 2)},
        {"a font with CFF outlines", withSignature ("OTTO")},
        {"an unknown signature", withSignature ("wOFF")},
        {"a character map shorter than its header", fullMapCutShort},
    };

    for (const auto& c : cases)
    {
        // Each case goes through a file on disk because TrueTypeFile::open takes a file.
        const auto file = writeTemporaryFont (c.data);
        EXPECT_EQ (TrueTypeFile::open (file), nullptr) << c.what;
        file.deleteFile();
    }

    // A path with no file behind it must give null as well.
    EXPECT_EQ (TrueTypeFile::open (juce::File ("/nonexistent/font.ttf")), nullptr);
}

TEST (TrueTypeFile, DamagedFontsGiveValidOutlinesOrNone)
{
    auto sources = madeUpFonts();
    for (const auto& face : installedFaces())
        sources.push_back (face.file);

    // Bytes overwritten at random all over each file, the same way on every run.
    juce::Random random (20261217);
    for (const auto& source : sources)
    {
        juce::MemoryBlock original;
        ASSERT_TRUE (source.loadFileAsData (original)) << source.getFullPathName();

        for (int variant = 0; variant < 40; ++variant)
        {
            auto damaged = original;
            auto* bytes = static_cast<uint8_t*> (damaged.getData());
            // At least 4 hits, or one per 400 bytes for bigger files: a 200,000-byte font gets 500
            // overwritten bytes, and a hit may land on a byte already hit.
            for (size_t hit = 0; hit < std::max<size_t> (4, damaged.getSize() / 400); ++hit)
                bytes[random.nextInt ((int) damaged.getSize())] = (uint8_t) random.nextInt (256);

            const auto file = writeTemporaryFont (damaged);
            if (const auto font = TrueTypeFile::open (file))
            {
                // Every code point below 0x110, then every seventh one up to 0x2FFF: 272 plus
                // about 1,720 lookups per damaged font.
                for (uint32_t c = 0; c < 0x3000; c += c < 0x110 ? 1 : 7)
                {
                    TrueTypeFile::Outline outline;
                    if (!font->loadGlyph (font->glyphForCharacter (c), outline))
                        continue;

                    // Contour ends must rise strictly and the last must index an existing point;
                    // an outline with no contours keeps previous at -1 and passes.
                    int previous = -1;
                    for (const auto end : outline.contourEnds)
                    {
                        ASSERT_GT (end, previous)
                            << source.getFileName() << " variant " << variant << ", character " << c;
                        previous = end;
                    }
                    ASSERT_LT (previous, (int) outline.points.size())
                        << source.getFileName() << " variant " << variant << ", character " << c;
                }

                // Walks the kerning partners of three glyphs and the characters of each partner
                // with callbacks that do nothing, so only a crash or a hang in that code on
                // damaged data would fail here.
                for (const auto left : {'A', 'V', 'o'})
                    font->forEachKerningAfter (font->glyphForCharacter ((uint32_t) left), [&] (uint32_t right, int)
                                               { font->forEachCharacterOf (right, [] (uint32_t) {}); });
            }
            file.deleteFile();
        }
    }
}

namespace
{
// Texts in the sizes and styles the editor uses, with pairs that kern. They are laid out here
// rather than with Graphics::drawText, whose cache of laid-out texts would hand the second
// drawing the glyphs of the first.
struct Specimen final : public juce::Component
{
    // Two weights times four heights times six texts gives 48 lines plus "Init", 30 apart from a
    // baseline of 20; the last lands at 1,460, inside the 1,470-pixel height set below.
    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colours::black);
        g.setColour (juce::Colours::white);

        // Texts are written as UTF-8 bytes and turned into strings with fromUTF8 below.
        const char* texts[] = {"Brightness",         "Default View",    "AVATAR Tj Wo yA",
                               "Select MIDI Device", "0123456789 -_.,", "Caf\xc3\xa9 \xc3\x84rger \xe2\x82\xac"};
        float baseline = 20.0f;
        const auto write = [&] (const juce::Font& font, const juce::String& text)
        {
            juce::GlyphArrangement glyphs;
            glyphs.addLineOfText (font, text, 2.0f, baseline);
            glyphs.draw (g);
            baseline += 30.0f;
        };

        for (const auto bold : {false, true})
            for (const auto height : {10.0f, 13.0f, 15.0f, 24.0f})
                for (const auto* text : texts)
                    write (juce::Font (height, bold ? juce::Font::bold : juce::Font::plain),
                           juce::String::fromUTF8 (text));

        write (juce::Font(), "Init"); // the placeholder style of a default-constructed font
    }
};

juce::Image drawnWith (juce::LookAndFeel& lookAndFeel)
{
    // Cleared before and after, so neither drawing reuses typefaces cached by the other look and
    // feel, and the default look and feel is reset so later tests draw with JUCE's own.
    juce::Typeface::clearTypefaceCache();
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);

    Specimen specimen;
    specimen.setBounds (0, 0, 400, 1470);
    auto image = testing_support::snapshotOf (specimen);

    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    juce::Typeface::clearTypefaceCache();
    return image;
}
} // namespace

TEST (DefaultLookAndFeel, DrawsTextPixelForPixelAsJucesDefaultLookAndFeel)
{
    if (installedFaces().empty())
        GTEST_SKIP() << "none of the default sans-serif families is installed";

    DefaultLookAndFeel ours (findDefaultSansSerifFiles());
    juce::LookAndFeel_V4 juces;

    // JUCE's drawing is made first and serves as the reference.
    const auto expected = drawnWith (juces);
    const auto drawn = drawnWith (ours);
    EXPECT_TRUE (testing_support::samePixels (drawn, expected));

    // Without this check, two blank images would also pass the pixel comparison.
    EXPECT_TRUE (testing_support::boundsOfPixels (drawn, drawn.getBounds(),
                                                  [] (juce::Colour c) { return c.getBrightness() > 0.5f; }))
        << "the specimen shows text";
}

TEST (DefaultLookAndFeel, ReadsOnlyTheRegularAndBoldDefaultFacesItself)
{
    const auto files = findDefaultSansSerifFiles();
    if (!files.regular.existsAsFile() || !files.bold.existsAsFile())
        GTEST_SKIP() << "the default sans-serif family is not installed with a bold face";

    DefaultLookAndFeel lookAndFeel (files);
    // Tells whether the look and feel served the font with its own TrueTypeTypeface rather than a
    // JUCE typeface.
    const auto isOurs = [&] (const juce::Font& font)
    { return dynamic_cast<TrueTypeTypeface*> (lookAndFeel.getTypefaceForFont (font).get()) != nullptr; };

    EXPECT_TRUE (isOurs (juce::Font()));
    EXPECT_TRUE (isOurs (juce::Font (14.0f)));
    EXPECT_TRUE (isOurs (juce::Font (14.0f, juce::Font::bold)));
    // Italic and monospaced fonts have no face read by the look and feel, so JUCE must serve them.
    EXPECT_FALSE (isOurs (juce::Font (14.0f, juce::Font::italic)));
    EXPECT_FALSE (isOurs (juce::Font (juce::Font::getDefaultMonospacedFontName(), 14.0f, juce::Font::plain)));

    // The same typeface every time: it is read once.
    EXPECT_EQ (lookAndFeel.getTypefaceForFont (juce::Font()), lookAndFeel.getTypefaceForFont (juce::Font (20.0f)));
}

TEST (DefaultLookAndFeel, FallsBackToJucesTypefacesWhenTheFilesAreMissingOrUnreadable)
{
    // The same non-font file is given as both the regular and the bold face.
    const auto garbage = juce::File::createTempFile (".ttf");
    garbage.replaceWithText ("not a font");

    // No files at all, files that do not exist, and files that are not fonts: each must still give
    // a non-null typeface from JUCE.
    const DefaultSansSerifFiles cases[] = {
        {},
        {"Missing", juce::File ("/nonexistent/regular.ttf"), juce::File ("/nonexistent/bold.ttf")},
        {"Garbage", garbage, garbage},
    };

    for (const auto& files : cases)
    {
        DefaultLookAndFeel lookAndFeel (files);
        for (const auto& font : {juce::Font (14.0f), juce::Font (14.0f, juce::Font::bold)})
        {
            const auto typeface = lookAndFeel.getTypefaceForFont (font);
            EXPECT_NE (typeface, nullptr) << files.family;
            EXPECT_EQ (dynamic_cast<TrueTypeTypeface*> (typeface.get()), nullptr) << files.family;
        }
    }

    garbage.deleteFile();
}

namespace
{
// A font folder tree of empty files with the given paths.
struct FontFolders
{
    // Makes the root folder, then each empty file under it at its relative path.
    explicit FontFolders (std::initializer_list<const char*> files)
    {
        root.createDirectory();
        for (const auto* file : files)
            root.getChildFile (file).create();
    }

    // Removes the whole tree, so each test case leaves nothing behind.
    ~FontFolders() { root.deleteRecursively(); }

    // createTempFile only picks an unused name; the constructor body makes it a directory, which
    // works because members are set up before the body runs.
    juce::File root = juce::File::createTempFile ("fonts");
};
} // namespace

TEST (SystemFonts, FindsTheRegularAndBoldFilesOfJucesMostPreferredInstalledFamily)
{
    // Each case lists the relative paths installed and the expected family, regular and bold;
    // nullptr means none is expected, compared as an empty string or empty File.
    const struct
    {
        std::initializer_list<const char*> installed;
        const char *family, *regular, *bold;
    } cases[] = {
        {{"truetype/dejavu/DejaVuSans.ttf", "truetype/dejavu/DejaVuSans-Bold.ttf", "truetype/dejavu/DejaVuSerif.ttf"},
         "DejaVu Sans",
         "truetype/dejavu/DejaVuSans.ttf",
         "truetype/dejavu/DejaVuSans-Bold.ttf"},
        {{"dejavu/DejaVuSans.ttf", "liberation/LiberationSans-Regular.ttf", "liberation/LiberationSans-Bold.ttf"},
         "Liberation Sans",
         "liberation/LiberationSans-Regular.ttf",
         "liberation/LiberationSans-Bold.ttf"},
        {{"liberation/LiberationSans-Regular.ttf", "msttcorefonts/Verdana.ttf", "msttcorefonts/Verdana_Bold.ttf"},
         "Verdana",
         "msttcorefonts/Verdana.ttf",
         "msttcorefonts/Verdana_Bold.ttf"},
        {{"ttf-bitstream-vera/Vera.ttf"}, "Bitstream Vera Sans", "ttf-bitstream-vera/Vera.ttf", nullptr},
        {{"dejavu/DejaVuSans-Bold.ttf", "noto/NotoSans-Regular.ttf"}, nullptr, nullptr, nullptr},
    };

    // Cases two and three expect a family with both faces to be chosen over one with only a
    // regular face, case four accepts a lone regular face without bold, and the last expects no
    // family from a bold-only face and an unlisted family.
    for (const auto& c : cases)
    {
        const FontFolders folders (c.installed);
        // Only the temporary root is searched, so the machine's own fonts cannot change the
        // result.
        const auto found = findDefaultSansSerifFiles (juce::StringArray (folders.root.getFullPathName()));
        const auto expected = [&] (const char* path)
        { return path != nullptr ? folders.root.getChildFile (path) : juce::File(); };

        EXPECT_EQ (found.family, juce::String (c.family != nullptr ? c.family : ""));
        EXPECT_EQ (found.regular, expected (c.regular));
        EXPECT_EQ (found.bold, expected (c.bold));
    }
}

TEST (SystemFonts, NarrowsJucesOwnSearchToTheFolderOfTheDefaultFamilyUnlessTheUserChoseOne)
{
    const FontFolders folders ({"dejavu/DejaVuSans.ttf", "dejavu/DejaVuSans-Bold.ttf"});
    const auto files = findDefaultSansSerifFiles (juce::StringArray (folders.root.getFullPathName()));

    // Cleared first so the function sees no choice already made by the user.
    unsetenv ("JUCE_FONT_PATH");
    narrowTypefaceSearchTo (files);
    // Set to the folder holding the chosen family's files, not the search root.
    EXPECT_STREQ (std::getenv ("JUCE_FONT_PATH"), folders.root.getChildFile ("dejavu").getFullPathName().toRawUTF8());

    unsetenv ("JUCE_FONT_PATH");
    narrowTypefaceSearchTo ({});
    // With no files found the variable stays unset.
    EXPECT_EQ (std::getenv ("JUCE_FONT_PATH"), nullptr) << "nothing to narrow to: JUCE searches everywhere";

    // A value already set is kept; the variable is unset at the end so later tests start without
    // it.
    setenv ("JUCE_FONT_PATH", "/somewhere/else", 1);
    narrowTypefaceSearchTo (files);
    EXPECT_STREQ (std::getenv ("JUCE_FONT_PATH"), "/somewhere/else");
    unsetenv ("JUCE_FONT_PATH");
}
