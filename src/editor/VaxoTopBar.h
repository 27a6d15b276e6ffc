#pragma once

#include "device/MidiOutputs.h"
#include "model/ControllerState.h"
#include "presets/PresetBar.h"
#include "presets/PresetManagerUI.h"
#include "storage/ApplicationSettings.h"
#include "storage/UploadHistory.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The strip along the top of the editor: preset bar, MIDI output chooser, "about" and the logo.
//
// The chooser remembers the output the user chose, by name and identifier, in the application's
// settings, and chooses it again at the next start. It follows the system's output list while the
// window is open: the list is read about once a second (the system sends no notice of changes)
// and on every press on the chooser, so the menu the user opens shows the outputs of that moment.
// When the chosen output is not there, the chooser still names it, marked as not connected; when
// it comes back it is chosen again without a click.
class VaxoTopBar final : public juce::Component, private juce::Timer
{
public:
    // The settings and the history must outlive the top bar; without a history the preset menu
    // has no upload history.
    VaxoTopBar (ControllerState* state, MidiOutputs& midiOutputs, ApplicationSettings& settings,
                const UploadHistory* history = nullptr);
    ~VaxoTopBar() override;

    // The output the user chose, as remembered; empty name and identifier when none is chosen.
    const juce::MidiDeviceInfo& getChosenOutput() const noexcept { return chosenOutput; }

    // Whether the chosen output was in the system's list when it was last read.
    bool isChosenOutputConnected() const noexcept { return chosenPosition >= 0; }

    // The chosen output's position in the list last read, or -1 when nothing is chosen or the
    // chosen output is not connected.
    int getChosenDevicePosition() const noexcept { return chosenPosition; }

    // Why there are no outputs to choose, as the choosers and UPLOAD say it ("The MIDI system is not
    // available: ..."), when the system's MIDI service could not be opened; empty otherwise.
    const juce::String& getMidiUnavailableText() const noexcept { return midiUnavailableText; }

    // The same sentence for a reason given by a MIDI seam, empty for an empty reason.
    static juce::String describeMidiUnavailable (const juce::String& reason);

    // Reads the system's output list and brings the chooser up to date when the list changed. The
    // poll timer calls it; so can anyone who needs the list of this moment.
    void pollOutputs();

    // How often the list is read; 0 stops the reading (tests read it themselves, when they choose).
    void setPollInterval (int milliseconds);

    // Called whenever the chosen output, whether it is connected, or why there is no output to
    // choose changes.
    std::function<void()> onChosenOutputChanged;

    PresetBar& getPresetBar() noexcept { return *presetBar; }

    // What the overview button does, and its tooltip (which names its key).
    std::function<void()> onOverviewClicked;
    void setOverviewTooltip (const juce::String& text) { overviewButton.setTooltip (text); }

    // What the compare button does (it opens the "Compare with" menu), and the button itself,
    // which the menu stands by.
    std::function<void()> onCompareClicked;
    juce::Button& getCompareButton() noexcept { return compareButton; }
    PresetManagerUI& getPresetManager() noexcept { return *presetManager; }

    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    static constexpr int pollIntervalMilliseconds = 1000;

private:
    void timerCallback() override;
    void outputChosen();

    // Fills the chooser from the list and selects the chosen output in it, or its not-connected
    // item. Tells the listener when the choice or its connection changed.
    void showOutputs (const juce::Array<juce::MidiDeviceInfo>& outputs);

    MidiOutputs& midiOutputs;
    ApplicationSettings& settings;

    juce::MidiDeviceInfo chosenOutput;
    // The list the chooser's items were made from; item id k stands for entry k - 1.
    juce::Array<juce::MidiDeviceInfo> listedOutputs;
    int chosenPosition = -1;
    juce::String midiUnavailableText;

    // The bar is declared after the manager it works on, so it is destroyed first.
    std::unique_ptr<PresetManagerUI> presetManager;
    std::unique_ptr<PresetBar> presetBar;

public:
    // The MIDI output chooser; item ids are positions in the system's output list plus one, and
    // one more item names a chosen output that is not connected.
    juce::ComboBox deviceCombo;

private:
    std::unique_ptr<juce::Drawable> logo;
    juce::TextButton aboutButton;
    // Opens the overview of all banks; component id "overviewButton".
    juce::TextButton overviewButton;
    // Opens the "Compare with" menu; component id "compareButton".
    juce::TextButton compareButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VaxoTopBar)
};
