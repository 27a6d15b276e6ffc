#pragma once

#include "Faceplate.h"
#include "UploadButton.h"
#include "VaxoTopBar.h"
#include "device/MidiOutputs.h"
#include "model/ControllerState.h"
#include "presets/ApplicationSettings.h"
#include "presets/BackgroundWriter.h"
#include "presets/UploadHistory.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

// The editing surface: the faceplate drawing with the controls of the selected bank and of the
// global section laid over it, the bank buttons, UPLOAD and RESET, and the top bar.
//
// The controls keep no configuration of their own. An edit writes into the model; the model
// tells the editor, which copies the global section and the selected bank back into the
// controls without notification, so only user actions ever write the model.
//
// UPLOAD carries a mark while the chosen output has not received the configuration as it is now:
// the bytes it would send are compared with the bytes last handed to that output, which the
// settings keep across runs. Its tooltip says whether the unit has this configuration and since
// when. Every upload is also kept in the upload history, without making the upload wait.
class Vaxo final : public juce::Component,
                   public juce::ValueTree::Listener,
                   public juce::Slider::Listener,
                   public juce::Button::Listener,
                   public juce::TextEditor::Listener,
                   private juce::Timer,
                   private juce::AsyncUpdater
{
public:
    // Everything the editor keeps beyond the configuration: the settings, and where uploads are
    // kept (none without a history or a writer). All must outlive the editor.
    struct Storage
    {
        ApplicationSettings& settings;
        const UploadHistory* history = nullptr;
        BackgroundWriter* writer = nullptr;
    };

    Vaxo (int deviceCode, ControllerState* state, MidiOutputs& midiOutputs, Storage storage);
    ~Vaxo() override;

    // Runs `proceed` at once when no unsaved change would be lost, else after asking whether to
    // save, discard or cancel (see PresetBar::askBeforeDiscarding).
    void askBeforeDiscarding (const juce::String& what, std::function<void()> proceed);

    // Brings UPLOAD's mark and tooltip up to date now rather than after this pass of the loop.
    void updateUnitMark();

    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;

    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) override { triggerAsyncUpdate(); }
    void valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int) override { triggerAsyncUpdate(); }
    void valueTreeChildOrderChanged (juce::ValueTree&, int, int) override {}
    void valueTreeParentChanged (juce::ValueTree&) override {}
    void valueTreeRedirected (juce::ValueTree& tree) override;

    void sliderValueChanged (juce::Slider* slider) override;
    void buttonClicked (juce::Button* button) override;
    void textEditorReturnKeyPressed (juce::TextEditor& editor) override;
    void textEditorFocusLost (juce::TextEditor& editor) override;

    // Read by the configuration messages: its three low bytes open the first one.
    const int deviceCode;
    ControllerState* const state;

private:
    MidiOutputs& midiOutputs;
    Storage storage;

    // The configuration as it was when the editor was built; RESET returns to it.
    juce::ValueTree defaultState;

public:
    // The children are public so that the program's tests can press and move them as a user does.
    VaxoTopBar topBar;
    Faceplate faceplate;

    juce::Slider midiChannelSlider;
    juce::Slider screenBrightnessSlider;
    juce::Slider ledBrightnessSlider;

    const int noteMax = 127;
    const int ccMax = 119;
    const int value14BitMax = 16383;

    // 0..3: controller number of faders 1..4; 4..7: number of buttons 1..4.
    std::array<juce::Slider, 8> ccSliders;
    // Lower and upper value of faders 1..4.
    std::array<juce::Slider, 4> rangeSliders;

    juce::Label midiChannelLabel, bankLabel, defaultViewLabel, resolutionLabel, brightnessLabel;
    std::array<juce::Label, 8> controlLabels;
    std::array<juce::Label, 4> minLabels, maxLabels;

    UploadButton uploadButton;
    juce::TextButton resetButton;

    // 0..3: names of faders 1..4; 4..7: names of buttons B1..B4 (stored as button2_text..button5_text).
    std::array<juce::TextEditor, 8> textEditors;

    std::array<juce::TextButton, 4> bankButtons;
    std::array<juce::TextButton, 2> viewButtons;       // "CC", "Name"
    std::array<juce::TextButton, 2> resolutionButtons; // "7-bit", "14-bit"

    // The bank (0..3) that the bank-dependent controls show.
    int selectedBank = 0;

    // How long UPLOAD shows the outcome of an upload before reading "UPLOAD" again.
    static constexpr int uploadFeedbackMilliseconds = 1500;

private:
    void refreshControls (ControllerState& source, int bankIndex);
    void applyResolution (bool is14Bit, int bankIndex);
    void refreshRangeSlider (juce::Slider& slider, bool is14Bit, const juce::Identifier& maxMsb,
                             const juce::Identifier& minMsb, const juce::Identifier& maxLsb,
                             const juce::Identifier& minLsb, int bankIndex);
    void setCcPairSuffix (juce::Slider& slider, int n);
    void writeRange (int max, int min, bool is14Bit, const juce::Identifier& maxMsb, const juce::Identifier& minMsb,
                     const juce::Identifier& maxLsb, const juce::Identifier& minLsb, int bankIndex);
    void uploadConfiguration();

    bool readResolution();
    void timerCallback() override;
    void handleAsyncUpdate() override;
    void keepInHistory (const juce::MemoryBlock& bytes, juce::Time time);
    void reportHistoryFailure (const juce::Result& failure);

    juce::TooltipWindow tooltipWindow{this};

    // What the chosen output received last, read from the settings when the choice changes.
    juce::String deliveryOutputName;
    std::optional<ApplicationSettings::Delivery> lastDelivery;

    // What UPLOAD's tooltip was last written for.
    struct TooltipState
    {
        juce::String outputName;
        bool hasIt, connected;
        juce::Time deliveryTime;
        int day; // "14:03" becomes "16 Dec 14:03" when the day changes
    };
    std::optional<TooltipState> tooltipFor;
    bool historyFailureShown = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Vaxo)
};
