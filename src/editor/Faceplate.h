#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The drawing of the controller's front panel that the editor lays its controls over.
class Faceplate final : public juce::Component
{
public:
    Faceplate();
    ~Faceplate() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Faceplate)
};
