#pragma once

#include "UploadButton.h"
#include "VaxoTopBar.h"
#include "device/MidiOutputs.h"
#include "model/ControllerState.h"
#include "storage/ApplicationSettings.h"
#include "storage/BackgroundWriter.h"
#include "storage/UploadHistory.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

// UPLOAD and what it says: the upload itself, the outcome it shows for a moment, and the mark it
// carries while the chosen output has not received the configuration as it is now. The bytes it
// would send are compared with the bytes last handed to that output, which the settings keep across
// runs; its tooltip says whether the unit has this configuration and since when. Every upload is
// also kept in the upload history, without making the upload wait.
class UploadStatus final : private juce::ValueTree::Listener, private juce::AsyncUpdater, private juce::Timer
{
public:
    // Everything the editor keeps beyond the configuration: the settings, and where uploads are
    // kept (none without a history or a writer). All must outlive the status.
    struct Storage
    {
        ApplicationSettings& settings;
        const UploadHistory* history = nullptr;
        BackgroundWriter* writer = nullptr;
    };

    UploadStatus (UploadButton& button, VaxoTopBar& topBar, ControllerState& state, int deviceCode,
                  MidiOutputs& midiOutputs, Storage storage);
    ~UploadStatus() override;

    // Sends the configuration to the chosen output and shows the outcome.
    void upload();

    // Brings UPLOAD's mark and tooltip up to date now rather than after this pass of the loop.
    void updateUnitMark();

    // The key that uploads, as the user reads it, for the tooltip.
    std::function<juce::String()> describeUploadKey;

    // How long UPLOAD shows the outcome of an upload before reading "UPLOAD" again.
    static constexpr int feedbackMilliseconds = 1500;

private:
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override { triggerAsyncUpdate(); }
    void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) override { triggerAsyncUpdate(); }
    void valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int) override { triggerAsyncUpdate(); }
    void valueTreeRedirected (juce::ValueTree&) override { triggerAsyncUpdate(); }
    void handleAsyncUpdate() override { updateUnitMark(); }
    void timerCallback() override;

    // What the history and the upload's tooltip call the configuration now on screen.
    juce::String describeConfigurationSent();
    void keepInHistory (const juce::MemoryBlock& bytes, juce::Time time);
    void reportHistoryFailure (const juce::Result& failure);
    juce::String uploadKeyTip() const;

    UploadButton& button;
    VaxoTopBar& topBar;
    ControllerState& state;
    const int deviceCode;
    MidiOutputs& midiOutputs;
    Storage storage;

    // What the chosen output received last, read from the settings when the choice changes.
    juce::String deliveryOutputName;
    std::optional<ApplicationSettings::Delivery> lastDelivery;

    // What UPLOAD's tooltip was last written for.
    struct TooltipState
    {
        juce::String outputName, presetName;
        bool hasIt, connected;
        juce::Time deliveryTime;
        int day; // "14:03" becomes "16 Dec 14:03" when the day changes

        bool operator== (const TooltipState&) const = default;
    };
    std::optional<TooltipState> tooltipFor;
    bool historyFailureShown = false;

    JUCE_DECLARE_WEAK_REFERENCEABLE (UploadStatus)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UploadStatus)
};
