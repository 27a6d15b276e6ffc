#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// What drawing text needs from one TrueType font file: the Unicode character map, glyph outlines
// and advances in font units, and pair kerning, read the way FreeType reads them unhinted and
// unscaled. The file is read with ordinary reads and only the small tables are kept in memory,
// so an open face costs a few tens of kilobytes instead of a mapping of the whole file.
//
// Font files come from the system, but a damaged one must not take the program down: every
// offset and count is checked against what was actually read, and a glyph that does not add up
// is reported as unreadable.
class TrueTypeFile
{
public:
    struct Point
    {
        int x = 0, y = 0;
        bool onCurve = true;
    };

    struct Outline
    {
        std::vector<Point> points;
        std::vector<int> contourEnds; // index of the last point of each contour
        int advance = 0;
    };

    // Nothing when the file is missing, damaged, or not a TrueType-outline font with a Unicode map.
    static std::unique_ptr<TrueTypeFile> open (const juce::File&);

    ~TrueTypeFile();

    // The face's ascender and descender (negative), as FreeType reports them.
    int getAscender() const noexcept { return ascender; }
    int getDescender() const noexcept { return descender; }

    // Glyph 0 (the font's missing-character glyph) when the character is not mapped.
    uint32_t glyphForCharacter (uint32_t character) const;

    // False when the glyph's data is damaged; an empty glyph (a space) is a valid outline.
    bool loadGlyph (uint32_t glyph, Outline&) const;

    bool hasKerning() const noexcept { return !kerningTables.empty(); }

    // Every glyph that is kerned against when it follows `left`, with its amount in font units.
    void forEachKerningAfter (uint32_t left, const std::function<void (uint32_t right, int amount)>&) const;

    // Every character the map sends to `glyph`, for a glyph that follows in some kerning pair
    // (the only ones kerning needs; others give none).
    void forEachCharacterOf (uint32_t glyph, const std::function<void (uint32_t character)>&) const;

private:
    TrueTypeFile() = default;

    struct KerningTable
    {
        size_t firstPair = 0; // offset of the pair list in `kern`
        int numPairs = 0;
        bool overrides = false;
        bool sorted = false;
    };

    bool readAt (int64_t offset, void* destination, size_t size) const;
    bool glyphLocation (uint32_t glyph, int64_t& start, int64_t& length) const;
    bool horizontalMetrics (uint32_t glyph, int& advance, int& leftSideBearing) const;
    bool loadGlyphInto (uint32_t glyph, Outline&, int depth, int& phantomLeft, int& advance) const;
    void buildCharacterIndex() const;

    mutable std::unique_ptr<juce::FileInputStream> stream;
    int64_t fileSize = 0;

    int64_t glyfOffset = 0, glyfLength = 0, locaOffset = 0, locaLength = 0, hmtxOffset = 0, hmtxLength = 0;
    bool longLocations = false;
    uint32_t numGlyphs = 0, numHorizontalMetrics = 0;
    int ascender = 0, descender = 0;

    std::vector<uint8_t> characterMap; // the chosen format 4 or 12 subtable
    int characterMapFormat = 0;

    std::vector<uint8_t> kern;
    std::vector<KerningTable> kerningTables;

    mutable std::vector<std::pair<uint32_t, uint32_t>> charactersByGlyph; // (glyph, character) of kerned glyphs, sorted
    mutable bool characterIndexBuilt = false;
};
