#pragma once

#include "device/MidiOutputs.h"
#include "model/ControllerState.h"
#include "presets/PresetBar.h"
#include "presets/PresetManagerUI.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The strip along the top of the editor: preset bar, MIDI output chooser, "about" and the logo.
class VaxoTopBar final : public juce::Component
{
public:
    VaxoTopBar (ControllerState* state, MidiOutputs& midiOutputs);
    ~VaxoTopBar() override;

    void resized() override;

private:
    // Declared before the chooser in this order: the bar is destroyed before the manager it uses.
    std::unique_ptr<PresetManagerUI> presetManager;
    std::unique_ptr<PresetBar> presetBar;

public:
    // Read by the upload: the selected position is the chosen output's place in the device list.
    juce::ComboBox deviceCombo;

    // The chosen output's position in the system's device list, or -1 when nothing is chosen.
    int getChosenDevicePosition() const;

private:
    MidiOutputs& midiOutputs;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VaxoTopBar)
};
