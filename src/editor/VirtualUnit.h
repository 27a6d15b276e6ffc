#pragma once

#include "device/MidiInputs.h"
#include "device/MidiOutputs.h"
#include "device/UnitModel.h"

#include <juce_gui_basics/juce_gui_basics.h>

// A unit made of software, for trying the editor without one. It is listed as the MIDI output and
// the MIDI input "VAXO (virtual)" beside the system's own, takes uploads as the unit does (see
// UnitModel), and its window's faders and buttons send what the unit's would.
class VirtualUnit final
{
public:
    VirtualUnit (MidiOutputs& systemOutputs, MidiInputs& systemInputs);
    ~VirtualUnit();

    // The system's outputs and inputs with the virtual unit's added.
    MidiOutputs& getOutputs() noexcept;
    MidiInputs& getInputs() noexcept;

    UnitModel& getModel() noexcept { return model; }

    // A window with the unit's faders, buttons and bank; the caller shows it and keeps it.
    std::unique_ptr<juce::DocumentWindow> createWindow();

    // Puts the unit's window, on the desktop already, beside the editor's window and wholly inside
    // the user area of the editor's display, frames included.
    static void placeWindow (juce::DocumentWindow& window, const juce::Component& editorWindow);

    // Where a window of this size goes beside `editor` (both with their frames): right of it when
    // there is room, else left of it, else in the area's lower right corner; always inside `area`
    // when it fits there.
    static juce::Rectangle<int> placeBeside (juce::Rectangle<int> window, juce::Rectangle<int> editor,
                                             juce::Rectangle<int> area);

    static const juce::String deviceName;
    static const juce::String deviceIdentifier;

private:
    class Outputs;
    class Inputs;
    class Panel;

    void send (const std::vector<juce::MidiMessage>& messages);

    UnitModel model;
    std::unique_ptr<Outputs> outputs;
    std::unique_ptr<Inputs> inputs;
    MidiInputs::Callback* listening = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VirtualUnit)
};
