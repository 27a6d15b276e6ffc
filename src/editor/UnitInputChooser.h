#pragma once

#include "VaxoTopBar.h"
#include "device/MidiInputs.h"
#include "device/UnitListener.h"
#include "storage/ApplicationSettings.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>

// The input chooser of the top bar: on which MIDI input the editor hears the unit. By default the
// input named like the chosen output (a USB unit shows both under one name); the user can name
// another input or none. That choice and whether the editor follows the unit's bank are kept in the
// settings for the next start; a named input that is not there is shown as not connected and opened
// once it appears, the system's list being read about once a second.
//
// Its menu ticks the items it names rather than only the one selected: "Follow the unit's bank" is
// ticked beside the input chosen, and so is an input that is not connected, which the narrow box
// shows only as a short mark with nothing selected.
class UnitInputChooser final : public juce::ComboBox, private juce::Timer
{
public:
    using InputChoice = ApplicationSettings::InputChoice;

    // Opens and closes the input on `listener`; all must outlive the chooser.
    UnitInputChooser (MidiInputs& inputs, ApplicationSettings& settings, UnitListener& listener, VaxoTopBar& topBar);
    ~UnitInputChooser() override;

    void chooseInput (InputChoice choice, const juce::MidiDeviceInfo& input = {});
    InputChoice getInputChoice() const noexcept { return inputChoice; }

    // The input named for `chosen`, as remembered (empty for the other choices).
    const juce::MidiDeviceInfo& getChosenInput() const noexcept { return chosenInput; }

    // Reads the system's input list and opens the input wanted, when it is not open yet. The poll
    // timer calls it; so can anyone who needs it now.
    void updateInput();
    void setPollInterval (int milliseconds);

    // Called by updateInput once the input wanted is open, or none is.
    std::function<void()> onInputOpenedOrClosed;

    // Whether the editor switches to the bank the unit turns out to be on.
    void setFollowsUnitBank (bool follows);
    bool followsUnitBank() const noexcept { return followBank; }

    // Why nothing is heard, in a sentence.
    juce::String whyNotListening() const;

    void showPopup() override;
    void resized() override;

    // Shrinks the text, down to a readable size, until it fits the box; called when it changes.
    void fitText();

    // Also when the menu was opened without a press on the box, which the box does not count.
    bool isMenuOpen() const noexcept { return menuOpen || isPopupActive(); }

private:
    class Look;

    void timerCallback() override { updateInput(); }
    void choiceMade();
    juce::Label* findTextLabel() const;
    void fillChooser (const juce::Array<juce::MidiDeviceInfo>& available);
    juce::MidiDeviceInfo wantedInput (const juce::Array<juce::MidiDeviceInfo>& available) const;

    // Declared first, so that it outlives the box's use of it.
    std::unique_ptr<Look> look;

    MidiInputs& inputs;
    ApplicationSettings& settings;
    UnitListener& listener;
    VaxoTopBar& topBar;

    InputChoice inputChoice = InputChoice::sameAsOutput;
    juce::MidiDeviceInfo chosenInput;
    juce::Array<juce::MidiDeviceInfo> listedInputs;
    juce::StringArray chooserShows;
    bool followBank = false;

    // What the menu says for an item where that differs from what the box shows for it.
    std::map<int, juce::String> menuTexts;
    juce::Array<int> tickedIds;
    bool menuOpen = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UnitInputChooser)
};
