#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

// While the configuration is compared with another, an outline around every control of the surface
// whose value differs. One layer over the whole editor draws them all; it takes no clicks, so the
// controls beneath stay as they are to use, their own marks and tooltips included.
class DifferenceMarks final : public juce::Component
{
public:
    DifferenceMarks();

    // Outlines exactly these controls, children of the component this layer lies over, which
    // outlive the marks; an empty list outlines nothing.
    void outline (std::vector<juce::Component*> controls);

    const std::vector<juce::Component*>& getOutlined() const noexcept { return outlined; }

    void paint (juce::Graphics& g) override;

    // The outlines' colour, also beside each difference in the list: apart from the conflict
    // mark's red and UPLOAD's orange, so that the three never read as one another.
    static const juce::Colour colour;

private:
    std::vector<juce::Component*> outlined;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DifferenceMarks)
};
