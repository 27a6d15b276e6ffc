/*
 * Exposes the operating system's MIDI inputs through the MidiInputs interface by wrapping
 * juce::MidiInput. SystemInput owns one opened device and passes each message it receives to the
 * caller's Callback. SystemMidiInputs will not list or open anything while midiSystemNoise reports
 * a configuration file that would block; otherwise it leaves the work to JUCE. system() returns
 * one function-local static instance that every caller shares.
 */
#include "MidiInputs.h"

#include "MidiSystemNoise.h"

namespace
{
class SystemInput final : public MidiInputs::Input, private juce::MidiInputCallback
{
public:
    // The callback is held by reference, so it must outlive this input.
    explicit SystemInput (MidiInputs::Callback& callbackToUse) : callback (callbackToUse) {}

    ~SystemInput() override
    {
        // Stopping the device waits for its thread, so no message arrives after this.
        if (device != nullptr)
            device->stop();
    }

    bool open (const juce::String& identifier)
    {
        // The device is opened with this object as its callback, and start() is called only after
        // the open succeeds. If the open fails, the device stays null and the destructor has
        // nothing to stop.
        device = juce::MidiInput::openDevice (identifier, this);
        if (device == nullptr)
            return false;

        device->start();
        return true;
    }

private:
    void handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& message) override
    {
        callback.handleIncomingMidiMessage (message);
    }

    MidiInputs::Callback& callback;
    std::unique_ptr<juce::MidiInput> device;
};

class SystemMidiInputs final : public MidiInputs
{
public:
    juce::Array<juce::MidiDeviceInfo> getAvailableDevices() override
    {
        // Reading the device list would itself stall on such a file, so this check comes first.
        // The empty list it returns is the case in which getUnavailableReason says why.
        if (midiSystemNoise::configurationThatWouldBlock().isNotEmpty())
            return {};

        return juce::MidiInput::getAvailableDevices();
    }

    juce::String getUnavailableReason() override { return midiSystemNoise::unavailableReason(); }

    std::unique_ptr<Input> openDevice (const juce::String& identifier, Callback& callback) override
    {
        // An empty identifier is refused before JUCE is asked at all.
        if (identifier.isEmpty() || midiSystemNoise::configurationThatWouldBlock().isNotEmpty())
            return {};

        auto input = std::make_unique<SystemInput> (callback);
        // On failure the SystemInput is destroyed with a null device.
        if (!input->open (identifier))
            return {};

        return input;
    }
};
} // namespace

MidiInputs& MidiInputs::system()
{
    static SystemMidiInputs inputs;
    return inputs;
}
