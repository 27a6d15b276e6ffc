#include "UploadStatus.h"

#include "UnitInterpretation.h"
#include "device/ConfigurationMessages.h"
#include "device/Upload.h"

namespace
{
const juce::String uploadText{"UPLOAD"};
const juce::String historyFailureTitle{"Error while Keeping the upload history"};
const juce::String factoryConfigurationName{"Factory"};
const juce::String editedSuffix{" (edited)"};
} // namespace

UploadStatus::UploadStatus (UploadButton& buttonToUse, VaxoTopBar& topBarToUse, ControllerState& stateToUse,
                            int deviceCodeToUse, MidiOutputs& midiOutputsToUse, Storage storageToUse)
    : button (buttonToUse), topBar (topBarToUse), state (stateToUse), deviceCode (deviceCodeToUse),
      midiOutputs (midiOutputsToUse), storage (storageToUse)
{
    state.tree.addListener (this);
    topBar.onChosenOutputChanged = [this] { triggerAsyncUpdate(); };
    triggerAsyncUpdate();
}

UploadStatus::~UploadStatus()
{
    cancelPendingUpdate();
    topBar.onChosenOutputChanged = nullptr;
    stopTimer();
    state.tree.removeListener (this);
}

void UploadStatus::upload()
{
    // The list of this moment decides whether the chosen output is there.
    topBar.pollOutputs();

    const auto& chosen = topBar.getChosenOutput();
    auto result = UploadResult::noDevice;
    juce::MemoryBlock sent;

    // A chosen output that is not connected is no device to send to.
    if (topBar.isChosenOutputConnected())
        result = uploadConfigurationTo (midiOutputs, chosen.identifier, deviceCode, state, &sent);

    // An upload that went nowhere must not look like one that worked.
    switch (result)
    {
    case UploadResult::sent:
    {
        button.setButtonText ("SENT");

        const ApplicationSettings::Delivery delivery{sent, juce::Time::getCurrentTime(), describeConfigurationSent()};
        storage.settings.setLastDelivery (chosen.name, delivery);
        deliveryOutputName = chosen.name;
        lastDelivery = delivery;
        keepInHistory (sent, delivery.time);
        break;
    }
    case UploadResult::noDevice:
        button.setButtonText ("NO DEVICE");
        break;
    case UploadResult::failed:
        button.setButtonText ("FAILED");
        break;
    }

    updateUnitMark();
    startTimer (feedbackMilliseconds);
}

juce::String UploadStatus::describeConfigurationSent()
{
    auto& presetBar = topBar.getPresetBar();
    auto name =
        presetBar.getConfigurationName().isNotEmpty() ? presetBar.getConfigurationName() : factoryConfigurationName;
    if (presetBar.isMarkedUnsaved())
        name += editedSuffix;
    return name;
}

void UploadStatus::keepInHistory (const juce::MemoryBlock& bytes, juce::Time time)
{
    if (storage.history == nullptr || storage.writer == nullptr)
        return;

    const auto name = describeConfigurationSent();

    // Written on the writer's thread; the upload has already happened and never waits for it.
    storage.history->keepInBackground (*storage.writer, bytes, time, name,
                                       [status = juce::WeakReference<UploadStatus> (this)] (const juce::Result& failure)
                                       {
                                           juce::MessageManager::callAsync (
                                               [status, failure]
                                               {
                                                   if (auto* target = status.get())
                                                       target->reportHistoryFailure (failure);
                                               });
                                       });
}

void UploadStatus::reportHistoryFailure (const juce::Result& failure)
{
    // Said once: a folder that cannot be written now will not be writable at the next upload
    // either, and the uploads themselves go on working.
    if (historyFailureShown)
        return;

    historyFailureShown = true;
    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::NoIcon, historyFailureTitle,
                                            "Uploads are not kept in the history: " + failure.getErrorMessage());
}

void UploadStatus::updateUnitMark()
{
    cancelPendingUpdate();

    const auto& chosen = topBar.getChosenOutput();

    if (chosen.name.isEmpty())
    {
        tooltipFor.reset();
        button.setMarked (false);
        const auto& unavailable = topBar.getMidiUnavailableText();
        button.setTooltip (
            (unavailable.isNotEmpty() ? unavailable : "Choose the MIDI output of the unit to upload to") + "\n" +
            uploadKeyTip());
        return;
    }

    if (chosen.name != deliveryOutputName)
    {
        deliveryOutputName = chosen.name;
        lastDelivery = storage.settings.getLastDelivery (chosen.name);
    }

    // Bytes, not values: two configurations that send the same bytes are the same to the unit.
    const auto hasIt =
        lastDelivery.has_value() &&
        lastDelivery->bytes == frameConfigurationMessages (buildConfigurationMessages (deviceCode, state.tree));
    button.setMarked (!hasIt);

    // The tooltip's words change far less often than the configuration: not at every step of a drag.
    const auto connected = topBar.isChosenOutputConnected();
    const TooltipState now{chosen.name,
                           lastDelivery.has_value() ? lastDelivery->presetName : juce::String(),
                           hasIt,
                           connected,
                           lastDelivery.has_value() ? lastDelivery->time : juce::Time(),
                           juce::Time::getCurrentTime().getDayOfYear()};
    if (tooltipFor == now)
        return;

    tooltipFor = now;

    // Only what was sent is known: the unit may have been changed or reset since, and nothing is
    // ever read back from it.
    juce::String tip;
    if (!lastDelivery.has_value())
        tip = "Nothing was sent to " + chosen.name + " from this editor";
    else
    {
        tip = "Sent to " + chosen.name + " " + UnitInterpreter::describeTime (lastDelivery->time);
        if (lastDelivery->presetName.isNotEmpty())
            tip += ", " + lastDelivery->presetName;
        tip += hasIt ? ": the configuration on screen" : "; the configuration on screen differs from it";
    }

    if (!connected)
        tip += " (not connected)";

    button.setTooltip (tip + "\n" + uploadKeyTip());
}

juce::String UploadStatus::uploadKeyTip() const
{
    return "Sends the whole configuration to the chosen output (" +
           (describeUploadKey != nullptr ? describeUploadKey() : juce::String()) + ")";
}

void UploadStatus::timerCallback()
{
    stopTimer();
    button.setButtonText (uploadText);
}
