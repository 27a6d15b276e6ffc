#pragma once

#include "IconButtonLookAndFeel.h"

// Draws the next-preset button's icon.
class RightLookAndFeel : public IconButtonLookAndFeel
{
public:
    RightLookAndFeel();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RightLookAndFeel)
};
