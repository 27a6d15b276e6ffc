/*
 * Exposes the operating system's MIDI outputs through the MidiOutputs interface by wrapping
 * juce::MidiOutput. It refuses to list or open devices while midiSystemNoise reports a
 * configuration that would block. system() returns one shared static instance.
 */
#include "MidiOutputs.h"

#include "MidiSystemNoise.h"

namespace
{
class SystemOutput final : public MidiOutputs::Output
{
public:
    // Only openDevice constructs this class, and it does so after checking that the device is not
    // null, so sendMessageNow can use the device without a check.
    explicit SystemOutput (std::unique_ptr<juce::MidiOutput> deviceToUse) : device (std::move (deviceToUse)) {}

    void sendMessageNow (const juce::MidiMessage& message) override { device->sendMessageNow (message); }

private:
    std::unique_ptr<juce::MidiOutput> device;
};

class SystemMidiOutputs final : public MidiOutputs
{
public:
    juce::Array<juce::MidiDeviceInfo> getAvailableDevices() override
    {
        if (midiSystemNoise::configurationThatWouldBlock().isNotEmpty())
            return {};

        return juce::MidiOutput::getAvailableDevices();
    }

    juce::String getUnavailableReason() override { return midiSystemNoise::unavailableReason(); }

    std::unique_ptr<Output> openDevice (const juce::String& identifier) override
    {
        // The same guards as the inputs: no empty identifier, and no call into the MIDI system
        // while a configuration would block.
        if (identifier.isEmpty() || midiSystemNoise::configurationThatWouldBlock().isNotEmpty())
            return {};

        if (auto device = juce::MidiOutput::openDevice (identifier))
            return std::make_unique<SystemOutput> (std::move (device));

        return {};
    }
};
} // namespace

MidiOutputs& MidiOutputs::system()
{
    static SystemMidiOutputs outputs;
    return outputs;
}
