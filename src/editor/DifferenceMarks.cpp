#include "DifferenceMarks.h"

#include "ui/Palette.h"

#include <algorithm>
#include <utility>

namespace
{
// Outside the control, so that its own outline and text stay readable.
constexpr float outlineGap = 3.0f;
constexpr float outlineThickness = 2.0f;
constexpr float outlineCornerSize = 4.0f;
} // namespace

const juce::Colour DifferenceMarks::colour = palette::difference;

DifferenceMarks::DifferenceMarks()
{
    setComponentID ("differenceMarks");
    setInterceptsMouseClicks (false, false);
}

void DifferenceMarks::outline (std::vector<juce::Component*> controls)
{
    // Only a change is drawn again: this runs on every edit while comparing.
    if (controls == outlined)
        return;

    outlined = std::move (controls);
    repaint();
}

void DifferenceMarks::paint (juce::Graphics& g)
{
    // The two buttons of a pair ("7-bit" and "14-bit") stand for one setting: one outline
    // around both.
    std::vector<std::pair<int, juce::Rectangle<int>>> areas;
    for (const auto* control : outlined)
    {
        if (!control->isVisible() || control->getParentComponent() == nullptr)
            continue;

        const auto area = getLocalArea (control->getParentComponent(), control->getBounds());
        const auto* button = dynamic_cast<const juce::Button*> (control);
        const auto group = button != nullptr ? button->getRadioGroupId() : 0;

        auto pair = std::find_if (areas.begin(), areas.end(),
                                  [group] (const auto& other) { return group != 0 && other.first == group; });
        if (pair != areas.end())
            pair->second = pair->second.getUnion (area);
        else
            areas.emplace_back (group, area);
    }

    g.setColour (colour);
    for (const auto& [group, area] : areas)
        g.drawRoundedRectangle (area.toFloat().expanded (outlineGap), outlineCornerSize, outlineThickness);
}
