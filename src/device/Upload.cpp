#include "Upload.h"

#include "ConfigurationMessages.h"

UploadResult uploadConfiguration (MidiOutputs& outputs, int devicePosition, int deviceCode, ControllerState& state)
{
    const auto devices = outputs.getAvailableDevices();

    if (! juce::isPositiveAndBelow (devicePosition, devices.size()))
        return UploadResult::noDevice;

    auto output = outputs.openDevice (devices.getReference (devicePosition).identifier);
    if (output == nullptr)
        return UploadResult::failed;

    for (const auto& payload : buildConfigurationMessages (deviceCode, state))
        output->sendMessageNow (juce::MidiMessage::createSysExMessage (payload.data(), (int) payload.size()));

    return UploadResult::sent;
}
