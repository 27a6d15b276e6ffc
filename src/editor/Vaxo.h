#pragma once

#include "VaxoTopBar.h"
#include "device/MidiOutputs.h"
#include "model/ControllerState.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The editing surface.
class Vaxo final : public juce::Component, public juce::ValueTree::Listener
{
public:
    Vaxo (int deviceCode, ControllerState* state, MidiOutputs& midiOutputs);
    ~Vaxo() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    const int deviceCode;
    ControllerState* state;

private:
    MidiOutputs& midiOutputs;
    juce::ValueTree defaultState;
    VaxoTopBar topBar;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Vaxo)
};
