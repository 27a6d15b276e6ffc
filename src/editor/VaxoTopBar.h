#pragma once

#include "device/MidiOutputs.h"
#include "model/ControllerState.h"
#include "presets/PresetBar.h"
#include "presets/PresetManagerUI.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The strip along the top of the editor: preset bar, MIDI output chooser, "about" and the logo.
// The chooser is refilled from the system's output list on every press, so the menu the user
// opens always shows the outputs that exist at that moment.
class VaxoTopBar final : public juce::Component, public juce::ComboBox::Listener, public juce::Button::Listener
{
public:
    VaxoTopBar (ControllerState* state, MidiOutputs& midiOutputs);
    ~VaxoTopBar() override;

    // The chosen output's position in the system's device list, or -1 when nothing is chosen.
    int getChosenDevicePosition() const;

    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void comboBoxChanged (juce::ComboBox* comboBoxThatHasChanged) override;
    void buttonClicked (juce::Button* button) override;

private:
    MidiOutputs& midiOutputs;

    // The output list read at the last change of the chooser's selection.
    juce::Array<juce::MidiDeviceInfo> availableOutputs;

    // The bar is declared after the manager it works on, so it is destroyed first.
    std::unique_ptr<PresetManagerUI> presetManager;
    std::unique_ptr<PresetBar> presetBar;

public:
    // The MIDI output chooser; item ids are positions in the system's output list plus one.
    juce::ComboBox deviceCombo;

private:
    std::unique_ptr<juce::Drawable> logo;
    juce::TextButton aboutButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VaxoTopBar)
};
