#include "RightLookAndFeel.h"

#include "ui/Palette.h"

namespace
{
// The left arrowhead mirrored: pointing right, one open outline, x 1.5 to 7.23, y 1.5 to 15.5
// (56 bytes).
// Each element is a command byte followed by its points as little-endian 32-bit floats.
// clang-format off
const unsigned char iconData[] = {
    'n', // non-zero winding
    'm', // start at (1.5, 1.5)
        0x00, 0x00, 0xc0, 0x3f, 0x00, 0x00, 0xc0, 0x3f,
    'l', // line to (6.8, 7.6)
        0x9a, 0x99, 0xd9, 0x40, 0x33, 0x33, 0xf3, 0x40,
    'l', // line to (7.23, 8.2)
        0x29, 0x5c, 0xe7, 0x40, 0x33, 0x33, 0x03, 0x41,
    'l', // line to (7.23, 8.8)
        0x29, 0x5c, 0xe7, 0x40, 0xcd, 0xcc, 0x0c, 0x41,
    'l', // line to (6.8, 9.4)
        0x9a, 0x99, 0xd9, 0x40, 0x66, 0x66, 0x16, 0x41,
    'l', // line to (1.5, 15.5)
        0x00, 0x00, 0xc0, 0x3f, 0x00, 0x00, 0x78, 0x41,
    'e', // end of the path
};
// clang-format on

const juce::Colour iconColour = palette::white;

// The icon covers a small box centred in the button, overflowing it one way.
const IconButtonLookAndFeel::Layout iconLayout{
    {0.45f, 0.45f, 0.1f, 0.1f}, juce::RectanglePlacement::fillDestination, 0.5f};
} // namespace

RightLookAndFeel::RightLookAndFeel() : IconButtonLookAndFeel (iconData, sizeof (iconData), iconColour, iconLayout)
{
    // The outline is kept but made invisible, so the icon's bounds are those of its fill.
    icon.setStrokeType (juce::PathStrokeType (2.0f));
    icon.setStrokeFill (juce::Colours::transparentBlack);
}
