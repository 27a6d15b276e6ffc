#include "Upload.h"

#include "ConfigurationMessages.h"

namespace
{
UploadResult sendTo (MidiOutputs& outputs, const juce::String& identifier, int deviceCode, ControllerState& state,
                     juce::MemoryBlock* sentBytes)
{
    auto output = outputs.openDevice (identifier);
    if (output == nullptr)
        return UploadResult::failed;

    const auto messages = buildConfigurationMessages (deviceCode, state);

    for (const auto& payload : messages)
        output->sendMessageNow (juce::MidiMessage::createSysExMessage (payload.data(), (int) payload.size()));

    if (sentBytes != nullptr)
        *sentBytes = frameConfigurationMessages (messages);

    // Destroying the output closes it: it is never kept open between uploads.
    return UploadResult::sent;
}
} // namespace

UploadResult uploadConfiguration (MidiOutputs& outputs, int devicePosition, int deviceCode, ControllerState& state,
                                  juce::MemoryBlock* sentBytes)
{
    if (devicePosition < 0)
        return UploadResult::noDevice;

    // The position was taken from the chooser when it was last filled; the list may have changed
    // since, and the position then applies to the list as it is now.
    const auto devices = outputs.getAvailableDevices();
    if (devicePosition >= devices.size())
        return UploadResult::failed;

    return sendTo (outputs, devices.getReference (devicePosition).identifier, deviceCode, state, sentBytes);
}

UploadResult uploadConfigurationTo (MidiOutputs& outputs, const juce::String& identifier, int deviceCode,
                                    ControllerState& state, juce::MemoryBlock* sentBytes)
{
    if (identifier.isEmpty())
        return UploadResult::noDevice;

    const auto devices = outputs.getAvailableDevices();
    const auto listed = std::any_of (devices.begin(), devices.end(),
                                     [&identifier] (const auto& device) { return device.identifier == identifier; });

    if (!listed)
        return UploadResult::failed;

    return sendTo (outputs, identifier, deviceCode, state, sentBytes);
}
