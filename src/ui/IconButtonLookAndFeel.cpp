#include "IconButtonLookAndFeel.h"

IconButtonLookAndFeel::IconButtonLookAndFeel (const void* iconData, size_t numBytes, juce::Colour colour,
                                              Layout layoutToUse)
    : layout (layoutToUse)
{
    juce::Path path;
    path.loadPathFromData (iconData, numBytes);

    // An outline may end open; a fill in JUCE only covers closed shapes, so the last outline is
    // closed here with a straight edge back to its start.
    path.closeSubPath();
    icon.setPath (path);
    icon.replaceColour (juce::Colours::black, colour);
}

juce::Rectangle<float> IconButtonLookAndFeel::getIconArea (float buttonWidth, float buttonHeight, bool isDown) const
{
    auto x = layout.area.getX() * buttonWidth;
    auto y = layout.area.getY() * buttonHeight;
    auto w = layout.area.getWidth() * buttonWidth;
    auto h = layout.area.getHeight() * buttonHeight;

    if (isDown)
    {
        const auto d = layout.pressedInset;
        x += d;
        y += d;
        w = juce::jmax (0.0f, w - 2.0f * d);
        h = juce::jmax (0.0f, h - 2.0f * d);
    }

    return {x, y, w, h};
}

void IconButtonLookAndFeel::drawDrawableButton (juce::Graphics& g, juce::DrawableButton& button, bool,
                                                bool shouldDrawButtonAsDown)
{
    const auto area = getIconArea ((float) button.getWidth(), (float) button.getHeight(), shouldDrawButtonAsDown);

    if (area.getWidth() > 0.0f && area.getHeight() > 0.0f)
        icon.setTransformToFit (area, layout.placement);

    icon.draw (g, 1.0f);
}
