#pragma once

#include "SheetContent.h"
#include "SheetPaper.h"

#include <juce_core/juce_core.h>

// The sheet as a one-page PDF, drawn by cairo in the editor's own faces, its texts kept as text.
namespace sheetPdf
{
juce::Result write (const SheetContent& content, const SheetPaper& paper, juce::MemoryBlock& pdf);
} // namespace sheetPdf
