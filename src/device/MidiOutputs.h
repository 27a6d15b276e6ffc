#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <memory>

// The program reaches MIDI outputs only through this interface, so that tests and tools can put
// a recording output where the system's outputs would be.
class MidiOutputs
{
public:
    // An opened output; destroying it closes the device.
    class Output
    {
    public:
        virtual ~Output() = default;
        virtual void sendMessageNow (const juce::MidiMessage& message) = 0;
    };

    virtual ~MidiOutputs() = default;

    virtual juce::Array<juce::MidiDeviceInfo> getAvailableDevices() = 0;

    // Why the system's MIDI service could not be opened, in the system's words; empty when it
    // could, or when nothing was said. Worth asking only when the list is empty.
    virtual juce::String getUnavailableReason() { return {}; }

    // Null when the device cannot be opened (unknown or empty identifier, unplugged, busy).
    virtual std::unique_ptr<Output> openDevice (const juce::String& identifier) = 0;

    // The operating system's outputs, through juce::MidiOutput.
    static MidiOutputs& system();
};
