#pragma once

#include "IconButtonLookAndFeel.h"

// Draws the previous-preset button's icon.
class LeftLookAndFeel : public IconButtonLookAndFeel
{
public:
    LeftLookAndFeel();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LeftLookAndFeel)
};
