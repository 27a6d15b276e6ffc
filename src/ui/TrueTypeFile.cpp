/*
 * Reads glyph outlines, advances, the character-to-glyph map and pair kerning from a TrueType
 * file, making FreeType's choices wherever readers can differ, so the results match those of
 * FreeType. open checks the table directory and copies only the small tables it needs, the chosen
 * cmap subtable and any usable kern data, into memory. For glyf, loca and hmtx it keeps just their
 * offsets and lengths, so the stream stays open and later glyph calls read those bytes from the
 * file. loadGlyph goes through hmtx and loca to decode a simple glyph or to assemble a composite
 * one recursively into one outline. forEachKerningAfter reads the kept kern subtables, and
 * forEachCharacterOf builds a glyph-to-character index on its first call, inside const methods.
 */
#include "TrueTypeFile.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

namespace
{
// Font numbers are big-endian: the bytes 0x01 0x02 read as 0x0102 = 258.
uint16_t u16 (const uint8_t* p) { return (uint16_t) ((p[0] << 8) | p[1]); }
// The same two bytes taken as signed, so 0xFF 0xFE gives -2.
int16_t s16 (const uint8_t* p) { return (int16_t) u16 (p); }
uint32_t u32 (const uint8_t* p)
{
    return ((uint32_t) p[0] << 24) | ((uint32_t) p[1] << 16) | ((uint32_t) p[2] << 8) | (uint32_t) p[3];
}

// Checks the offset first, then compares size with what is left, so offset + size is never
// computed and cannot wrap; for a 10-byte vector, offset 8 with size 2 passes and offset 8 with
// size 3 fails.
bool holds (const std::vector<uint8_t>& bytes, size_t offset, size_t size)
{
    return offset <= bytes.size() && size <= bytes.size() - offset;
}

// Packs a four-letter table name the way the directory stores it, so tag ("head") compares
// directly with u32 of a record.
constexpr uint32_t tag (const char (&name)[5])
{
    return ((uint32_t) (uint8_t) name[0] << 24) | ((uint32_t) (uint8_t) name[1] << 16) |
           ((uint32_t) (uint8_t) name[2] << 8) | (uint32_t) (uint8_t) name[3];
}

// FreeType's fixed-point product, which rounds half away from zero; composite glyphs are
// transformed with it, so the same rounding gives the same points.
int64_t multiplyFixed (int64_t a, int64_t b)
{
    // The sign is taken apart so rounding works on magnitudes: 3 times 0x8000 (one half) gives
    // (0x18000 + 0x8000) >> 16 = 2, and -3 gives -2 rather than -1.
    const bool negative = (a < 0) != (b < 0);
    const auto product = (std::llabs (a) * std::llabs (b) + 0x8000) >> 16;
    return negative ? -product : product;
}

// Limits that keep a damaged file from recursing, growing or looping without end: component
// nesting depth, points in one outline, characters walked while indexing the map, and bytes in one
// glyph's data (1 << 20).
constexpr int deepestComponentNesting = 16;
constexpr size_t mostPointsInGlyph = 0xFFFF;
constexpr size_t mostMappedCharacters = 0x110000;
constexpr int64_t longestGlyph = 1 << 20;

// Composite glyph component flags.
constexpr uint16_t argumentsAreWords = 0x0001, argumentsAreOffsets = 0x0002, hasScale = 0x0008, moreComponents = 0x0020,
                   hasXAndYScale = 0x0040, hasTwoByTwo = 0x0080, useMyMetrics = 0x0200, scaledComponentOffset = 0x0800,
                   unscaledComponentOffset = 0x1000;
} // namespace

TrueTypeFile::~TrueTypeFile() = default;

// Fails on any range outside the size open recorded, and on a short read. Like holds, the range
// test never adds offset and size.
bool TrueTypeFile::readAt (int64_t offset, void* destination, size_t size) const
{
    if (offset < 0 || offset > fileSize || (int64_t) size > fileSize - offset)
        return false;

    return stream->setPosition (offset) && stream->read (destination, (int) size) == (int) size;
}

// Returns null on anything it cannot use. The returned object keeps its stream open, because
// glyph, location and metric bytes are read from the file on later calls.
std::unique_ptr<TrueTypeFile> TrueTypeFile::open (const juce::File& file)
{
    std::unique_ptr<TrueTypeFile> font (new TrueTypeFile());
    font->stream = std::make_unique<juce::FileInputStream> (file);
    if (font->stream->failedToOpen())
        return nullptr;

    // fileSize bounds every later read and every table taken from the directory.
    font->fileSize = font->stream->getTotalLength();

    // The 12-byte header holds a 4-byte version, then the table count at offset 4.
    uint8_t header[12];
    if (!font->readAt (0, header, sizeof (header)))
        return nullptr;

    // TrueType outlines only: an 'OTTO' file keeps its glyphs in a CFF table.
    const auto version = u32 (header);
    if (version != 0x00010000 && version != tag ("true"))
        return nullptr;

    const auto numTables = u16 (header + 4);
    // Each directory record is 16 bytes: tag, checksum, offset at 8 and length at 12. Checksums
    // are not verified.
    std::vector<uint8_t> directory ((size_t) numTables * 16);
    if (!font->readAt (12, directory.data(), directory.size()))
        return nullptr;

    struct Table
    {
        int64_t offset = 0, length = 0;
        bool present = false;
    };
    // Keyed by tag; emplace keeps the first record when a tag appears twice.
    std::map<uint32_t, Table> tables;
    for (size_t i = 0; i < numTables; ++i)
    {
        const auto* record = directory.data() + i * 16;
        const int64_t offset = u32 (record + 8);
        // A table that starts past the end is dropped, so later lookups treat it as absent.
        if (offset > font->fileSize)
            continue;

        // A table said to run past the end of the file is cut at the end, as FreeType does.
        const auto length = std::min<int64_t> (u32 (record + 12), font->fileSize - offset);
        tables.emplace (u32 (record), Table{offset, length, true});
    }

    // Copies a whole table, failing when it is absent or shorter than atLeast. That minimum covers
    // the fixed fields read from the table, so reads such as head at 50 need no further check.
    const auto readTable = [&] (uint32_t name, size_t atLeast, std::vector<uint8_t>& bytes)
    {
        const auto found = tables.find (name);
        if (found == tables.end() || found->second.length < (int64_t) atLeast)
            return false;

        bytes.resize ((size_t) found->second.length);
        return font->readAt (found->second.offset, bytes.data(), bytes.size());
    };

    std::vector<uint8_t> head, hhea, maxp, os2;
    if (!readTable (tag ("head"), 54, head) || !readTable (tag ("hhea"), 36, hhea) ||
        !readTable (tag ("maxp"), 6, maxp))
        return nullptr;

    // The value at head offset 50 picks the loca format: non-zero means 32-bit entries, zero means
    // 16-bit entries that hold half the offset.
    font->longLocations = s16 (head.data() + 50) != 0;
    // The glyph count from maxp and the number of full hmtx entries from hhea bound every later
    // lookup; zero in either rejects the font.
    font->numGlyphs = u16 (maxp.data() + 4);
    font->numHorizontalMetrics = u16 (hhea.data() + 34);
    if (font->numGlyphs == 0 || font->numHorizontalMetrics == 0)
        return nullptr;

    // These three tables are only located, not copied; each must be present.
    for (auto [name, offset, length] : {std::tuple{tag ("glyf"), &font->glyfOffset, &font->glyfLength},
                                        std::tuple{tag ("loca"), &font->locaOffset, &font->locaLength},
                                        std::tuple{tag ("hmtx"), &font->hmtxOffset, &font->hmtxLength}})
    {
        const auto found = tables.find (name);
        if (found == tables.end())
            return nullptr;

        *offset = found->second.offset;
        *length = found->second.length;
    }

    // The vertical metrics FreeType gives the face: the typographic ones when the font asks for
    // them, otherwise those of the horizontal header, unless that holds none.
    const bool hasOs2 = readTable (tag ("OS/2"), 78, os2);
    // Bit 0x80 of the fsSelection field at offset 62 is the flag asking for the typographic values
    // at 68 and 70.
    if (hasOs2 && (u16 (os2.data() + 62) & 0x80) != 0)
    {
        font->ascender = s16 (os2.data() + 68);
        font->descender = s16 (os2.data() + 70);
    }
    else
    {
        // The hhea ascender and descender, at offsets 4 and 6.
        font->ascender = s16 (hhea.data() + 4);
        font->descender = s16 (hhea.data() + 6);

        if (font->ascender == 0 && font->descender == 0 && hasOs2)
        {
            font->ascender = s16 (os2.data() + 68);
            font->descender = s16 (os2.data() + 70);

            if (font->ascender == 0 && font->descender == 0)
            {
                // Last resort: the Windows ascent and descent at 74 and 76. Both are unsigned,
                // with the descent counted downwards, so it is negated.
                font->ascender = (int16_t) u16 (os2.data() + 74);
                font->descender = -(int16_t) u16 (os2.data() + 76);
            }
        }
    }

    // Ascender 800 and descender -200 give a height of 1000; a height of zero or less rejects the
    // file.
    if (font->ascender - font->descender <= 0)
        return nullptr;

    // The Unicode map FreeType selects: the last full-repertoire one, else the last BMP one.
    std::vector<uint8_t> cmap;
    if (!readTable (tag ("cmap"), 4, cmap))
        return nullptr;

    // After version and count, each encoding record is 8 bytes: platform, encoding and a subtable
    // offset from the start of cmap.
    const auto numMaps = (size_t) u16 (cmap.data() + 2);
    if (!holds (cmap, 4, numMaps * 8))
        return nullptr;

    // The full-repertoire maps are Windows (3, 10) and Unicode (0, 4). The second pass also takes
    // Windows BMP (3, 1) and any Unicode-platform encoding except 5, which holds variation
    // sequences.
    const auto isUnicode = [] (uint16_t platform, uint16_t encoding, bool fullRepertoireOnly)
    {
        if (fullRepertoireOnly)
            return (platform == 3 && encoding == 10) || (platform == 0 && encoding == 4);

        return (platform == 0 && encoding != 5) || (platform == 3 && (encoding == 1 || encoding == 10));
    };

    int64_t chosen = -1;
    for (const bool fullRepertoireOnly : {true, false})
    {
        // Walking backwards and stopping at the first match picks the last matching record. Once
        // the first pass sets chosen, the second pass does not run its loop, so a full-repertoire
        // map wins whenever one exists.
        for (auto i = numMaps; i-- > 0 && chosen < 0;)
        {
            const auto* record = cmap.data() + 4 + i * 8;
            if (isUnicode (u16 (record), u16 (record + 2), fullRepertoireOnly))
                chosen = u32 (record + 4);
        }
    }

    // chosen is signed so that -1 can mean no map was found.
    if (chosen < 0 || !holds (cmap, (size_t) chosen, 8))
        return nullptr;

    const auto* subtable = cmap.data() + chosen;
    font->characterMapFormat = u16 (subtable);
    // Format 4 keeps a 16-bit length at offset 2 and format 12 a 32-bit one at offset 4. Any other
    // format gives 0 and is rejected.
    const size_t mapLength = font->characterMapFormat == 4                                         ? u16 (subtable + 2)
                             : font->characterMapFormat == 12 && holds (cmap, (size_t) chosen, 16) ? u32 (subtable + 4)
                                                                                                   : 0;
    if (mapLength == 0 || !holds (cmap, (size_t) chosen, mapLength))
        return nullptr;

    // Only the chosen subtable is kept. glyphForCharacter and buildCharacterIndex index its arrays
    // from header counts, using the size checks that follow.
    font->characterMap.assign (subtable, subtable + mapLength);

    if (font->characterMapFormat == 4)
    {
        if (mapLength < 14)
            return nullptr;

        // The header field at 6 holds twice the segment count. End codes start at 14; after a
        // 2-byte pad come start codes, deltas and range offsets, 8 bytes per segment in all from
        // offset 16. Four segments need 32 bytes there.
        const size_t segments = u16 (font->characterMap.data() + 6) / 2;
        if (segments == 0 || !holds (font->characterMap, 16, segments * 8))
            return nullptr;
    }
    else
    {
        if (mapLength < 16)
            return nullptr;

        // Groups are 12 bytes each after a 16-byte header; a map 40 bytes long allows at most (40
        // - 16) / 12 = 2 groups.
        const size_t groups = u32 (font->characterMap.data() + 12);
        if (groups > (mapLength - 16) / 12)
            return nullptr;
    }

    // Pair kerning from the classic table, limited as FreeType limits it: version 0, at most 32
    // subtables, only horizontal format 0 ones that are not minimum values.
    if (readTable (tag ("kern"), 4, font->kern) && u16 (font->kern.data()) == 0)
    {
        // Each subtable header holds a version, its length at +2, coverage at +4 and the pair
        // count at +6, and its pairs begin at +14.
        const auto numSubtables = std::min<int> (u16 (font->kern.data() + 2), 32);
        size_t position = 4;

        for (int i = 0; i < numSubtables && holds (font->kern, position, 6); ++i)
        {
            const size_t length = u16 (font->kern.data() + position + 2);
            const auto coverage = u16 (font->kern.data() + position + 4);
            // A subtable no longer than its 14-byte header ends the walk; this also stops a zero
            // length from looping in place.
            if (length <= 14)
                break;

            // A subtable said to run past the table is cut at its end.
            const auto next = std::min (position + length, font->kern.size());
            // A high coverage byte of 0 is format 0. The low bits must be horizontal (1) with
            // minimum (2) clear; bit value 8 marks an overriding subtable.
            if ((coverage >> 8) == 0 && (coverage & 3) == 1 && position + 14 <= next)
            {
                KerningTable table;
                table.firstPair = position + 14;
                // Pairs are 6 bytes (left, right, value). The count is capped to what fits: 20
                // bytes after firstPair hold at most 3 pairs.
                table.numPairs =
                    (int) std::min<size_t> (u16 (font->kern.data() + position + 6), (next - table.firstPair) / 6);
                table.overrides = (coverage & 8) != 0;
                table.sorted = true;

                // A subtable counts as sorted only when each left-right key, read as one 32-bit
                // number, rises strictly. Only then can forEachKerningAfter search it and stop
                // early; a repeated or falling key makes it scan the whole subtable.
                for (int pair = 1; pair < table.numPairs && table.sorted; ++pair)
                {
                    const auto* entry = font->kern.data() + table.firstPair + (size_t) pair * 6;
                    table.sorted = u32 (entry - 6) < u32 (entry);
                }

                font->kerningTables.push_back (table);
            }

            position = next;
        }
    }

    // Frees the copied table when no subtable was usable.
    if (font->kerningTables.empty())
        font->kern = {};

    return font;
}

// Returns glyph 0, the missing glyph, for unmapped characters and for any result not below
// numGlyphs.
uint32_t TrueTypeFile::glyphForCharacter (uint32_t character) const
{
    const auto* map = characterMap.data();
    uint32_t glyph = 0;

    if (characterMapFormat == 4)
    {
        if (character > 0xFFFF)
            return 0;

        const size_t segments = u16 (map + 6) / 2;
        const auto* ends = map + 14;
        const auto* starts = ends + segments * 2 + 2;
        const auto* deltas = starts + segments * 2;
        const auto* rangeOffsets = deltas + segments * 2;

        // Finds the first segment whose end code is not below the character.
        size_t low = 0, high = segments;
        while (low < high)
        {
            const auto middle = (low + high) / 2;
            if (u16 (ends + middle * 2) < character)
                low = middle + 1;
            else
                high = middle;
        }

        // The character falls in a gap between segments or after the last one.
        if (low == segments || u16 (starts + low * 2) > character)
            return 0;

        const auto delta = u16 (deltas + low * 2);
        const auto rangeOffset = u16 (rangeOffsets + low * 2);
        if (rangeOffset == 0)
        {
            // The delta wraps at 65536: character 0x41 with delta 0xFFE2 gives (0x41 + 0xFFE2) &
            // 0xFFFF = glyph 0x23.
            glyph = (character + delta) & 0xFFFF;
        }
        else if (rangeOffset == 0xFFFF)
        {
            return 0; // FreeType takes this offset for a broken segment
        }
        else
        {
            // rangeOffset counts bytes from its own entry, so the glyph index sits at that entry's
            // place in the map, plus rangeOffset, plus two bytes for each character past the
            // segment start.
            const auto at =
                (size_t) (rangeOffsets + low * 2 - map) + rangeOffset + (character - u16 (starts + low * 2)) * 2;
            if (!holds (characterMap, at, 2))
                return 0;

            glyph = u16 (map + at);
            // A zero read from the glyph array stays the missing glyph; only non-zero entries get
            // the delta.
            if (glyph != 0)
                glyph = (glyph + delta) & 0xFFFF;
        }
    }
    else
    {
        const size_t groups = u32 (map + 12);
        size_t low = 0, high = groups;
        while (low < high)
        {
            const auto middle = (low + high) / 2;
            // Groups are start character, end character and start glyph; the search finds the
            // first group whose end at +4 is not below the character.
            if (u32 (map + 16 + middle * 12 + 4) < character)
                low = middle + 1;
            else
                high = middle;
        }

        if (low == groups)
            return 0;

        const auto* group = map + 16 + low * 12;
        if (u32 (group) > character)
            return 0;

        // Characters in a group map to consecutive glyphs: a group 0x41 to 0x5A starting at glyph
        // 36 maps 0x43 to glyph 38.
        glyph = u32 (group + 8) + (character - u32 (group));
    }

    return glyph < numGlyphs ? glyph : 0;
}

// A glyph's loca entry and the one after it bound its data, so loca must hold glyph + 2 entries;
// start comes back as an offset in the file.
bool TrueTypeFile::glyphLocation (uint32_t glyph, int64_t& start, int64_t& length) const
{
    const size_t entrySize = longLocations ? 4 : 2;
    uint8_t entries[8];
    if ((int64_t) ((glyph + 2) * entrySize) > locaLength ||
        !readAt (locaOffset + glyph * entrySize, entries, entrySize * 2))
        return false;

    // A short entry of 0x0010 means byte 32 of glyf.
    const int64_t first = longLocations ? u32 (entries) : (int64_t) u16 (entries) * 2;
    const int64_t next = longLocations ? u32 (entries + 4) : (int64_t) u16 (entries + 2) * 2;
    // Falling offsets, or offsets past glyf, reject the glyph. Equal offsets give length 0, an
    // empty glyph.
    if (next < first || next > glyfLength)
        return false;

    start = glyfOffset + first;
    length = next - first;
    return true;
}

bool TrueTypeFile::horizontalMetrics (uint32_t glyph, int& advance, int& leftSideBearing) const
{
    // Glyphs past the last full entry share its advance and have only a side bearing of their own.
    const auto lastFull = numHorizontalMetrics - 1;
    uint8_t bytes[4];

    // Every full entry must fit, not only the one read; std::min makes later glyphs read the last
    // full entry for their advance.
    if ((int64_t) lastFull * 4 + 4 > hmtxLength || !readAt (hmtxOffset + std::min (glyph, lastFull) * 4, bytes, 4))
        return false;

    advance = u16 (bytes);
    leftSideBearing = s16 (bytes + 2);

    if (glyph > lastFull)
    {
        // The 2-byte side bearings follow the full entries: with 10 of them, glyph 12 reads at 40
        // + 2 * 2 = 44.
        const auto at = (int64_t) numHorizontalMetrics * 4 + (int64_t) (glyph - numHorizontalMetrics) * 2;
        if (at + 2 > hmtxLength || !readAt (hmtxOffset + at, bytes, 2))
            return false;

        leftSideBearing = s16 (bytes);
    }

    return true;
}

// Clears outline, then fills its points and contour ends in font units and sets its advance.
bool TrueTypeFile::loadGlyph (uint32_t glyph, Outline& outline) const
{
    outline = {};
    int phantomLeft = 0, advance = 0;
    if (!loadGlyphInto (glyph, outline, 0, phantomLeft, advance))
        return false;

    // As FreeType does, the outline is moved so that the glyph's origin is at x = 0.
    if (phantomLeft != 0)
        for (auto& point : outline.points)
            point.x -= phantomLeft;

    outline.advance = advance;
    return true;
}

// Appends points to outline rather than replacing them, so the components of a composite stack up.
// phantomLeft and advance are returned for the glyph at this level, and depth stops recursion
// through components that refer back to themselves.
bool TrueTypeFile::loadGlyphInto (uint32_t glyph, Outline& outline, int depth, int& phantomLeft, int& advance) const
{
    int leftSideBearing = 0;
    int64_t start = 0, length = 0;
    if (glyph >= numGlyphs || depth > deepestComponentNesting || !horizontalMetrics (glyph, advance, leftSideBearing) ||
        !glyphLocation (glyph, start, length))
        return false;

    // An empty glyph has no bounding box, so only its side bearing gives the origin shift.
    phantomLeft = -leftSideBearing;
    if (length == 0)
        return true;

    // The first 10 bytes are the contour count, then xMin, yMin, xMax and yMax.
    if (length < 10 || length > longestGlyph)
        return false;

    std::vector<uint8_t> data ((size_t) length);
    if (!readAt (start, data.data(), data.size()))
        return false;

    const auto numContours = s16 (data.data());
    // xMin minus the side bearing: xMin 60 with bearing 50 gives 10, and loadGlyph moves the
    // points left by 10.
    phantomLeft = s16 (data.data() + 2) - leftSideBearing;

    // A count of zero or more marks a simple glyph; negative counts are composites, handled after
    // this block.
    if (numContours >= 0)
    {
        size_t at = 10;
        if (!holds (data, at, (size_t) numContours * 2 + 2))
            return false;

        const auto firstPoint = outline.points.size();
        int previousEnd = -1;
        for (int i = 0; i < numContours; ++i)
        {
            // End indices must rise strictly. They are stored plus the points already in outline,
            // so they index the whole outline.
            const int end = u16 (data.data() + at + (size_t) i * 2);
            if (end <= previousEnd)
                return false;

            outline.contourEnds.push_back ((int) firstPoint + end);
            previousEnd = end;
        }

        at += (size_t) numContours * 2;
        // Skips the instruction length and the instructions.
        at += 2 + u16 (data.data() + at); // instructions are for hinting, which is not used
        // The last end index gives the count: ends 3 and 7 mean 8 points.
        const auto numPoints = (size_t) (previousEnd + 1);
        if (firstPoint + numPoints > mostPointsInGlyph)
            return false;

        std::vector<uint8_t> flags;
        flags.reserve (numPoints);
        // Flags are run-length coded: with bit 8 set, the next byte repeats that flag that many
        // more times, capped at the point count.
        while (flags.size() < numPoints)
        {
            if (!holds (data, at, 1))
                return false;

            const auto flag = data[at++];
            flags.push_back (flag);
            if ((flag & 8) != 0)
            {
                if (!holds (data, at, 1))
                    return false;

                for (int repeat = data[at++]; repeat > 0 && flags.size() < numPoints; --repeat)
                    flags.push_back (flag);
            }
        }

        outline.points.resize (firstPoint + numPoints);
        // All x values come first, then all y values, each as a delta from the previous point.
        for (const bool horizontal : {true, false})
        {
            const uint8_t shortBit = horizontal ? 2 : 4, sameOrPositiveBit = horizontal ? 16 : 32;
            int value = 0;

            for (size_t i = 0; i < numPoints; ++i)
            {
                const auto flag = flags[i];
                // With the short bit set, one unsigned byte follows, made negative unless the
                // other bit is set. Otherwise that other bit means no change, and when it is clear
                // a signed 16-bit delta follows.
                if ((flag & shortBit) != 0)
                {
                    if (!holds (data, at, 1))
                        return false;

                    const int step = data[at++];
                    value += (flag & sameOrPositiveBit) != 0 ? step : -step;
                }
                else if ((flag & sameOrPositiveBit) == 0)
                {
                    if (!holds (data, at, 2))
                        return false;

                    value += s16 (data.data() + at);
                    at += 2;
                }

                auto& point = outline.points[firstPoint + i];
                (horizontal ? point.x : point.y) = value;
                // Bit 1 marks an on-curve point; both passes set it from the same flag.
                point.onCurve = (flag & 1) != 0;
            }
        }

        return true;
    }

    // A composite: its components, each moved and perhaps transformed, one after the other.
    const auto compositeStart = outline.points.size();
    // Each component record holds flags, a glyph index, two arguments as bytes or words, then an
    // optional scale, pair of scales or 2 by 2 matrix.
    size_t at = 10;
    for (bool more = true; more;)
    {
        if (!holds (data, at, 4))
            return false;

        const auto flags = u16 (data.data() + at);
        const auto component = u16 (data.data() + at + 2);
        at += 4;
        more = (flags & moreComponents) != 0;

        int argument1 = 0, argument2 = 0;
        const bool offsets = (flags & argumentsAreOffsets) != 0;
        if ((flags & argumentsAreWords) != 0)
        {
            if (!holds (data, at, 4))
                return false;

            // As offsets the arguments are signed; as point indices for matching they are
            // unsigned.
            argument1 = offsets ? s16 (data.data() + at) : u16 (data.data() + at);
            argument2 = offsets ? s16 (data.data() + at + 2) : u16 (data.data() + at + 2);
            at += 4;
        }
        else
        {
            if (!holds (data, at, 2))
                return false;

            argument1 = offsets ? (int8_t) data[at] : data[at];
            argument2 = offsets ? (int8_t) data[at + 1] : data[at + 1];
            at += 2;
        }

        // 2.14 fixed-point factors, widened to FreeType's 16.16.
        int64_t xx = 0x10000, xy = 0, yx = 0, yy = 0x10000;
        const auto readFactor = [&] (int64_t& factor)
        {
            if (!holds (data, at, 2))
                return false;

            // Times 4 turns 2.14 into 16.16: 0x4000 (1.0) becomes 0x10000.
            factor = (int64_t) s16 (data.data() + at) * 4;
            at += 2;
            return true;
        };

        bool transformed = true;
        if ((flags & hasScale) != 0)
        {
            if (!readFactor (xx))
                return false;
            yy = xx;
        }
        else if ((flags & hasXAndYScale) != 0)
        {
            if (!readFactor (xx) || !readFactor (yy))
                return false;
        }
        else if ((flags & hasTwoByTwo) != 0)
        {
            if (!readFactor (xx) || !readFactor (yx) || !readFactor (xy) || !readFactor (yy))
                return false;
        }
        else
        {
            transformed = false;
        }

        const auto componentStart = outline.points.size();
        int componentPhantomLeft = 0, componentAdvance = 0;
        // The component is loaded after the points already there, so its own points start at
        // componentStart and the transform and move below touch only them.
        if (!loadGlyphInto (component, outline, depth + 1, componentPhantomLeft, componentAdvance))
            return false;

        // This flag gives the composite the advance and origin shift of this component.
        if ((flags & useMyMetrics) != 0)
        {
            phantomLeft = componentPhantomLeft;
            advance = componentAdvance;
        }

        // An empty component needs no transform or move; continue still ends the loop when its
        // flags say no more components follow.
        if (outline.points.size() == componentStart)
            continue;

        if (transformed)
        {
            for (auto i = componentStart; i < outline.points.size(); ++i)
            {
                auto& point = outline.points[i];
                const auto x = (int64_t) point.x, y = (int64_t) point.y;
                // x' = x·xx + y·xy and y' = x·yx + y·yy, with each product rounded by
                // multiplyFixed.
                point.x = (int) (multiplyFixed (x, xx) + multiplyFixed (y, xy));
                point.y = (int) (multiplyFixed (x, yx) + multiplyFixed (y, yy));
            }
        }

        int64_t dx = 0, dy = 0;
        if (offsets)
        {
            dx = argument1;
            dy = argument2;

            // Only with the scaled flag set and the unscaled one clear is the offset scaled, by
            // the length of (xx, xy) for x and of (yy, yx) for y: a uniform scale of 0.5 turns an
            // offset of 100 into 50.
            if (transformed && (flags & scaledComponentOffset) != 0 && (flags & unscaledComponentOffset) == 0)
            {
                dx = multiplyFixed (dx, (int64_t) std::lround (std::hypot ((double) xx, (double) xy)));
                dy = multiplyFixed (dy, (int64_t) std::lround (std::hypot ((double) yy, (double) yx)));
            }
        }
        else
        {
            // Point matching: a point of the earlier components meets a point of this one.
            const auto earlier = compositeStart + (size_t) argument1;
            const auto own = componentStart + (size_t) argument2;
            // The earlier point must lie before this component and the own point inside it,
            // counted from the composite's first point and the component's first point.
            if (earlier >= componentStart || own >= outline.points.size())
                return false;

            // The move brings the component's point onto the earlier one: earlier (100, 0) and own
            // (20, 0) give dx 80.
            dx = (int64_t) outline.points[earlier].x - outline.points[own].x;
            dy = (int64_t) outline.points[earlier].y - outline.points[own].y;
        }

        if (dx != 0 || dy != 0)
        {
            for (auto i = componentStart; i < outline.points.size(); ++i)
            {
                outline.points[i].x += (int) dx;
                outline.points[i].y += (int) dy;
            }
        }
    }

    return true;
}

// Calls visit once for each right glyph whose total with left is not zero, in rising order of the
// right glyph.
void TrueTypeFile::forEachKerningAfter (uint32_t left, const std::function<void (uint32_t, int)>& visit) const
{
    // Summed over the subtables in order, an overriding subtable replacing what came before.
    std::map<uint32_t, int> amounts;

    for (const auto& table : kerningTables)
    {
        const auto pairAt = [&] (int index) { return kern.data() + table.firstPair + (size_t) index * 6; };
        int first = 0;

        if (table.sorted)
        {
            // Finds the first pair whose left glyph is not below left.
            int low = 0, high = table.numPairs;
            while (low < high)
            {
                const auto middle = (low + high) / 2;
                if (u16 (pairAt (middle)) < left)
                    low = middle + 1;
                else
                    high = middle;
            }
            first = low;
        }

        std::map<uint32_t, int> found;
        for (int i = first; i < table.numPairs; ++i)
        {
            const auto* pair = pairAt (i);
            // In a sorted subtable the first other left glyph ends the run; an unsorted one is
            // scanned to its end.
            if (u16 (pair) != left)
            {
                if (table.sorted)
                    break;
                continue;
            }

            found.emplace (u16 (pair + 2), s16 (pair + 4)); // the first of repeated pairs counts
        }

        for (const auto& [right, amount] : found)
            amounts[right] = table.overrides ? amount : amounts[right] + amount;
    }

    // Pairs that cancel to 0 are not reported.
    for (const auto& [right, amount] : amounts)
        if (amount != 0)
            visit (right, amount);
}

// Fills charactersByGlyph with (glyph, character) pairs sorted by glyph, for forEachCharacterOf to
// search. It is marked as built before the work starts.
void TrueTypeFile::buildCharacterIndex() const
{
    characterIndexBuilt = true;
    const auto* map = characterMap.data();

    // Only glyphs that follow in some kerning pair are ever looked up here, a small part of a
    // large font, so only their characters are kept.
    std::vector<bool> kernedAfter (numGlyphs);
    for (const auto& table : kerningTables)
        for (int i = 0; i < table.numPairs; ++i)
            if (const auto right = u16 (kern.data() + table.firstPair + (size_t) i * 6 + 2); right < numGlyphs)
                kernedAfter[right] = true;

    // Overlapping or absurdly wide ranges in a damaged map must not make this endless.
    size_t budget = mostMappedCharacters;
    const auto add = [&] (uint32_t character)
    {
        // Glyph 0 and glyphs never on the right of a kept pair are dropped.
        if (const auto glyph = glyphForCharacter (character); glyph != 0 && kernedAfter[glyph])
            charactersByGlyph.emplace_back (glyph, character);
    };

    if (characterMapFormat == 4)
    {
        const size_t segments = u16 (map + 6) / 2;
        for (size_t i = 0; i < segments; ++i)
        {
            const uint32_t end = u16 (map + 14 + i * 2), start = u16 (map + 16 + segments * 2 + i * 2);
            // Each character walked costs one unit of the shared budget, mapped or not; once it
            // runs out, no further characters are added.
            for (auto character = start; character <= end && budget > 0; ++character, --budget)
                add (character);
        }
    }
    else
    {
        const size_t groups = u32 (map + 12);
        for (size_t i = 0; i < groups; ++i)
        {
            const auto* group = map + 16 + i * 12;
            // Group ends are capped at 0x10FFFF, the last Unicode code point.
            const auto start = u32 (group), end = std::min<uint32_t> (u32 (group + 4), 0x10FFFF);
            for (auto character = start; character <= end && budget > 0; ++character, --budget)
                add (character);
        }
    }

    std::sort (charactersByGlyph.begin(), charactersByGlyph.end());
    // Overlapping segments or groups can add a pair twice; sorting, then removing repeats, keeps
    // each pair once.
    charactersByGlyph.erase (std::unique (charactersByGlyph.begin(), charactersByGlyph.end()), charactersByGlyph.end());
    charactersByGlyph.shrink_to_fit();
}

// Visits each kept character that maps to glyph, in rising order. Glyphs that follow in no kerning
// pair get no visits.
void TrueTypeFile::forEachCharacterOf (uint32_t glyph, const std::function<void (uint32_t)>& visit) const
{
    if (!characterIndexBuilt)
        buildCharacterIndex();

    // Pairing glyph with 0, the lowest character, lands on the first entry for that glyph.
    auto entry =
        std::lower_bound (charactersByGlyph.begin(), charactersByGlyph.end(), std::pair<uint32_t, uint32_t>{glyph, 0});
    for (; entry != charactersByGlyph.end() && entry->first == glyph; ++entry)
        visit (entry->second);
}
