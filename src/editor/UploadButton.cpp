#include "UploadButton.h"

#include "ui/Palette.h"

// The one accent of the surface: everything else is drawn in greys on black.
const juce::Colour UploadButton::markColour = palette::uploadMark;

namespace
{
constexpr float outlineThickness = 1.5f;
// The look-and-feel's own corner, so that the accent outline lies on the button's edge.
constexpr float cornerSize = 3.0f;
constexpr float dotDiameterFraction = 0.16f; // of the button's height
constexpr float dotInset = 4.0f;
} // namespace

void UploadButton::setMarked (bool shouldBeMarked)
{
    if (marked == shouldBeMarked)
        return;

    marked = shouldBeMarked;
    repaint();
}

void UploadButton::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    juce::TextButton::paintButton (g, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);

    if (!marked)
        return;

    const auto bounds = getLocalBounds().toFloat().reduced (outlineThickness * 0.5f);
    g.setColour (markColour);
    g.drawRoundedRectangle (bounds, cornerSize, outlineThickness);

    const auto diameter = juce::jmax (4.0f, (float) getHeight() * dotDiameterFraction);
    g.fillEllipse (bounds.getRight() - dotInset - diameter, bounds.getY() + dotInset, diameter, diameter);
}
