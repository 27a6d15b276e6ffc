#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A slider hands its tooltip to its buttons and text box only when they are made; these are
// made already, and the pointer rests on them rather than on the slider.
inline void setSliderTooltip (juce::Slider& slider, const juce::String& tip)
{
    slider.setTooltip (tip);
    for (auto* child : slider.getChildren())
        if (auto* client = dynamic_cast<juce::SettableTooltipClient*> (child))
            client->setTooltip (tip);
}
