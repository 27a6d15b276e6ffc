// Feeds arbitrary bytes, as a font file, to the TrueType reader the editor draws its texts with.
// Built and run by run_font_fuzzer.sh, never by the main build.
#include "ui/TrueTypeFile.h"

#include <cstdint>
#include <cstdlib>
#include <unistd.h>

namespace
{
[[noreturn]] void finding (const char* what)
{
    fprintf (stderr, "finding: %s\n", what);
    abort();
}

// The reader takes a file, as the system's fonts are files; each fuzzing process has its own.
const juce::File& scratchFile()
{
    static const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                 .getChildFile ("true-type-fuzz-" + juce::String (getpid()) + ".ttf");
    return file;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto& file = scratchFile();
    if (!file.replaceWithData (data, size))
        return 0;

    const auto font = TrueTypeFile::open (file);
    if (font == nullptr)
        return 0;

    // What drawing text asks: characters to glyphs, outlines, and the kerning each glyph starts.
    for (uint32_t character : {0x20u, 0x2Du, 0x41u, 0x56u, 0x63u, 0x6Fu, 0xC1u, 0x100u, 0x101u, 0x102u, 0x103u, 0x104u,
                               0x105u, 0xFFFFu, 0x1F600u, 0x10FFFFu})
    {
        const auto glyph = font->glyphForCharacter (character);

        TrueTypeFile::Outline outline;
        if (font->loadGlyph (glyph, outline))
        {
            int previous = -1;
            for (const auto end : outline.contourEnds)
            {
                if (end <= previous)
                    finding ("contour ends out of order");
                previous = end;
            }
            if (previous >= (int) outline.points.size())
                finding ("a contour ends past the last point");
        }

        font->forEachKerningAfter (glyph, [&font] (uint32_t right, int)
                                   { font->forEachCharacterOf (right, [] (uint32_t) {}); });
    }

    for (uint32_t glyph = 0; glyph < 32; ++glyph)
    {
        TrueTypeFile::Outline outline;
        font->loadGlyph (glyph, outline);
    }

    return 0;
}
