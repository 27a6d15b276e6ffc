#pragma once

#include "IconButtonLookAndFeel.h"

// Draws the undo button's icon.
class UndoLookAndFeel : public IconButtonLookAndFeel
{
public:
    UndoLookAndFeel();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UndoLookAndFeel)
};
