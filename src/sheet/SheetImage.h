#pragma once

#include "SheetContent.h"
#include "SheetPaper.h"

#include <juce_graphics/juce_graphics.h>

// The sheet as a picture, drawn by JUCE in the editor's own faces.
namespace sheetImage
{
// Pixels per inch of the PNG: sharp when printed, small enough to mail.
inline constexpr float dotsPerInch = 150.0f;

juce::Image draw (const SheetContent& content, const SheetPaper& paper, float dpi = dotsPerInch);

// The PNG file's bytes.
juce::Result writePng (const SheetContent& content, const SheetPaper& paper, juce::MemoryBlock& png);
} // namespace sheetImage
