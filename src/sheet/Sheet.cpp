/*
 * Chooses the drawing by format: PNG always through sheetImage, PDF only when the build defines
 * VAXO_SHEET_WRITES_PDF, otherwise a failed result. writer() builds its Writer once and returns
 * that one.
 */
#include "Sheet.h"

#include "SheetImage.h"

#if VAXO_SHEET_WRITES_PDF
#include "SheetPdf.h"
#endif

namespace sheet
{
namespace
{
    juce::Result render (const SheetContent& content, const SheetPaper& paper, Format format, juce::MemoryBlock& bytes)
    {
        if (format == Format::png)
            return sheetImage::writePng (content, paper, bytes);

#if VAXO_SHEET_WRITES_PDF
        return sheetPdf::write (content, paper, bytes);
#else
        return juce::Result::fail ("this build writes sheets as PNG only");
#endif
    }
} // namespace

const Writer& writer()
{
    static const Writer held{VAXO_SHEET_WRITES_PDF != 0, &render};
    return held;
}
} // namespace sheet
