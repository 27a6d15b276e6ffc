#pragma once

#include "SheetCanvas.h"
#include "SheetContent.h"
#include "SheetPaper.h"

// Draws the sheet for the desk on one page of the paper: the preset's name, the date, the channel
// and the resolution, then the four banks side by side, each with its four faders (the name as
// the unit's display shows it, the controller, the range) and its four buttons (the note, the
// name). Sizes are chosen to be read at arm's length.
void drawSheet (SheetCanvas& canvas, const SheetContent& content, const SheetPaper& paper);
