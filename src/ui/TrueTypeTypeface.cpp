/*
 * Turns one TrueType file into a JUCE custom typeface whose glyphs are loaded one character at a
 * time. open sets the ascent as a fraction of the ascender-to-descender height.
 * loadGlyphIfPossible maps the character to a glyph, turns its quadratic outline into a path
 * scaled to that height of 1, and adds every kerning pair the glyph begins.
 */
#include "TrueTypeTypeface.h"

namespace
{
// The outline as JUCE turns FreeType outlines into paths: an off-curve point followed by another
// implies the on-curve point halfway between them, and a contour may begin off the curve.
juce::Path pathOf (const TrueTypeFile::Outline& outline, float scale)
{
    juce::Path path;
    const auto& points = outline.points;
    const auto at = [&] (int index) {
        // Font units grow upwards and path coordinates grow downwards, so y is negated.
        return juce::Point<float>{scale * (float) points[(size_t) index].x, -scale * (float) points[(size_t) index].y};
    };

    for (size_t contour = 0; contour < outline.contourEnds.size(); ++contour)
    {
        const int startPoint = contour == 0 ? 0 : outline.contourEnds[contour - 1] + 1;
        const int endPoint = outline.contourEnds[contour];

        for (int p = startPoint; p <= endPoint; ++p)
        {
            auto point = at (p);

            if (p == startPoint)
            {
                if (!points[(size_t) p].onCurve)
                {
                    // A contour that starts off the curve starts at its last point instead, or
                    // halfway to it when that is off the curve too: first (0, 10) and last (10,
                    // 10), both off, start at (5, 10).
                    auto last = at (endPoint);
                    if (!points[(size_t) endPoint].onCurve)
                        last = {(point.x + last.x) * 0.5f, (point.y + last.y) * 0.5f};

                    path.startNewSubPath (last);
                }
                else
                {
                    path.startNewSubPath (point);
                }
            }

            if (points[(size_t) p].onCurve)
            {
                if (p != startPoint)
                    path.lineTo (point);
            }
            else
            {
                // Past the last point the curve wraps to the first, so the contour's final segment
                // closes it.
                const int nextIndex = p == endPoint ? startPoint : p + 1;
                auto next = at (nextIndex);

                // An on-curve neighbour is this curve's end, so the loop steps over it; otherwise
                // a second lineTo would repeat it.
                if (!points[(size_t) nextIndex].onCurve)
                    next = {(point.x + next.x) * 0.5f, (point.y + next.y) * 0.5f};
                else
                    ++p;

                path.quadraticTo (point, next);
            }
        }

        path.closeSubPath();
    }

    return path;
}
} // namespace

juce::Typeface::Ptr TrueTypeTypeface::open (const juce::File& file, const juce::String& family,
                                            const juce::String& style)
{
    auto font = TrueTypeFile::open (file);
    if (font == nullptr)
        return nullptr;

    auto* typeface = new TrueTypeTypeface (std::move (font));
    // An ascender of 800 and a descender of -200 give a height of 1000 and an ascent of 0.8.
    typeface->setCharacteristics (family, style, (float) typeface->font->getAscender() / typeface->height, L' ');
    return typeface;
}

TrueTypeTypeface::TrueTypeTypeface (std::unique_ptr<TrueTypeFile> file)
    : font (std::move (file)), height ((float) (font->getAscender() - font->getDescender()))
{
}

bool TrueTypeTypeface::loadGlyphIfPossible (juce::juce_wchar character)
{
    const auto glyph = font->glyphForCharacter ((uint32_t) character);

    TrueTypeFile::Outline outline;
    if (!font->loadGlyph (glyph, outline))
        return false;

    const auto scale = 1.0f / height;
    addGlyph (character, pathOf (outline, scale), (float) outline.advance * scale);

    // Every kerning pair this character begins, whichever character follows: a text is measured
    // glyph by glyph, before the glyph after it may have been loaded.
    font->forEachKerningAfter (
        glyph,
        [&] (uint32_t right, int amount)
        {
            // Kerning amounts are divided by the same height as the outlines and advances, so all
            // three share one unit.
            font->forEachCharacterOf (
                right, [&] (uint32_t following)
                { addKerningPair (character, (juce::juce_wchar) following, (float) amount / height); });
        });
    return true;
}
