#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

// Reading what a component drew: tests look at pixels the way a user looks at the screen.
namespace testing_support
{
// The smallest rectangle holding every pixel inside the given area that passes the test.
template <typename Test>
std::optional<juce::Rectangle<int>> boundsOfPixels (const juce::Image& image, juce::Rectangle<int> area, Test test)
{
    std::optional<juce::Rectangle<int>> result;
    area = area.getIntersection (image.getBounds());

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (test (image.getPixelAt (x, y)))
                result = result ? result->getUnion ({x, y, 1, 1}) : juce::Rectangle<int> (x, y, 1, 1);

    return result;
}

// True when both pictures have the same size and every pixel alike.
inline bool samePixels (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;

    return true;
}

inline juce::Image snapshotOf (juce::Component& component)
{
    return component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
}
} // namespace testing_support
