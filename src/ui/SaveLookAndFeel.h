#pragma once

#include "IconButtonLookAndFeel.h"

// Draws the save button's icon.
class SaveLookAndFeel : public IconButtonLookAndFeel
{
public:
    SaveLookAndFeel();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SaveLookAndFeel)
};
