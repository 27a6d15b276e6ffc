#pragma once

#include "SheetContent.h"
#include "SheetPaper.h"

#include <juce_core/juce_core.h>

#include <optional>

// The sheet for the desk, as a file: a PDF or a PNG, told apart by the file's name.
namespace sheet
{
enum class Format
{
    pdf,
    png
};

// The format a file's name asks for (".pdf", ".png", in any letter case); nothing for another.
inline std::optional<Format> formatFor (const juce::File& file)
{
    const auto name = file.getFileName();
    if (name.endsWithIgnoreCase (".pdf"))
        return Format::pdf;
    if (name.endsWithIgnoreCase (".png"))
        return Format::png;
    return std::nullopt;
}

// What draws sheets. Only a program that holds the drawing (and the libraries it needs) has one,
// and hands it to whatever asks for a sheet.
struct Writer
{
    bool writesPdf; // the Windows build has no PDF library and writes PNG only

    // The sheet's bytes in the format.
    juce::Result (*render) (const SheetContent& content, const SheetPaper& paper, Format format,
                            juce::MemoryBlock& bytes);
};

// This build's writer (in the library vaxo_sheet, which links cairo where the build has it; a
// program that must not load cairo, such as the editor at its start, links vaxo_sheet_drawing for
// the PNG and leaves the PDF to vaxo-cli-sheet).
const Writer& writer();
} // namespace sheet
