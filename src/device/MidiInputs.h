#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <memory>

// The program listens to MIDI inputs only through this interface, so that tests and tools can put
// a scripted input, one that plays messages as the unit would send them, where the system's
// inputs would be.
class MidiInputs
{
public:
    // Receives an input's messages. It is called on the input's own thread, never on the message
    // thread, and must not touch components.
    class Callback
    {
    public:
        virtual ~Callback() = default;
        virtual void handleIncomingMidiMessage (const juce::MidiMessage& message) = 0;
    };

    // An opened input that is delivering messages; destroying it stops the delivery and closes the
    // device. After the destructor returns the callback is not called again.
    class Input
    {
    public:
        virtual ~Input() = default;
    };

    virtual ~MidiInputs() = default;

    virtual juce::Array<juce::MidiDeviceInfo> getAvailableDevices() = 0;

    // Why the system's MIDI service could not be opened, in the system's words; empty when it
    // could, or when nothing was said. Worth asking only when the list is empty.
    virtual juce::String getUnavailableReason() { return {}; }

    // Null when the device cannot be opened (unknown or empty identifier, unplugged, busy).
    virtual std::unique_ptr<Input> openDevice (const juce::String& identifier, Callback& callback) = 0;

    // The operating system's inputs, through juce::MidiInput.
    static MidiInputs& system();
};
