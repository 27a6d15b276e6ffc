#include "Upload.h"

#include "ConfigurationMessages.h"

UploadResult uploadConfiguration (MidiOutputs& outputs, int devicePosition, int deviceCode, ControllerState& state)
{
    if (devicePosition < 0)
        return UploadResult::noDevice;

    // The position was taken from the chooser when it was last filled; the list may have changed
    // since, and the position then applies to the list as it is now.
    const auto devices = outputs.getAvailableDevices();
    if (devicePosition >= devices.size())
        return UploadResult::failed;

    auto output = outputs.openDevice (devices.getReference (devicePosition).identifier);
    if (output == nullptr)
        return UploadResult::failed;

    for (const auto& payload : buildConfigurationMessages (deviceCode, state))
        output->sendMessageNow (juce::MidiMessage::createSysExMessage (payload.data(), (int) payload.size()));

    // Destroying the output closes it: it is never kept open between uploads.
    return UploadResult::sent;
}
