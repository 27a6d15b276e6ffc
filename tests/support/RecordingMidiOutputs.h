#pragma once

#include "device/MidiOutputs.h"

#include <set>
#include <vector>

// MIDI outputs that exist only in memory: a device list set by hand, outputs that can be told to
// refuse to open, and a record of every message sent, byte for byte. For tests, benchmarks and
// tools that must see exactly what would have reached a device. Used on one thread at a time; it
// must outlive the outputs it opens.
class RecordingMidiOutputs final : public MidiOutputs
{
public:
    struct SentMessage
    {
        juce::String identifier;        // of the output it was sent to
        std::vector<juce::uint8> bytes; // as on the wire: a SysEx message with its 0xF0 and 0xF7
    };

    RecordingMidiOutputs() = default;
    ~RecordingMidiOutputs() override;

    // The list getAvailableDevices returns, in this order.
    void setDevices (const juce::Array<juce::MidiDeviceInfo>& devices);
    void addDevice (const juce::String& name, const juce::String& identifier);

    // An output that refuses behaves like a busy device: it stays listed but cannot be opened.
    void setRefusesToOpen (const juce::String& identifier, bool refuses = true);

    juce::Array<juce::MidiDeviceInfo> getAvailableDevices() override;

    // What the system would say when its MIDI service cannot be opened; empty unless set.
    void setUnavailableReason (const juce::String& reason) { unavailableReason = reason; }
    juce::String getUnavailableReason() override { return unavailableReason; }

    // Opens only an identifier that is listed now and does not refuse; an empty one never opens.
    std::unique_ptr<Output> openDevice (const juce::String& identifier) override;

    const std::vector<SentMessage>& getSentMessages() const { return sentMessages; }

    // Every byte sent, in order, to whichever output.
    std::vector<juce::uint8> getSentBytes() const;

    int getListCount() const { return listCount; }
    int getOpenCount() const { return openCount; }
    int getRefusedCount() const { return refusedCount; }
    int getCloseCount() const { return closeCount; }
    int getOpenOutputCount() const { return openCount - closeCount; }

    // Forgets the messages and resets the counters while no output is open; the device list and
    // refusals stay.
    void clearRecording();

private:
    juce::String unavailableReason;
    class RecordingOutput;

    juce::Array<juce::MidiDeviceInfo> devices;
    std::set<juce::String> refusing;
    std::vector<SentMessage> sentMessages;
    int listCount = 0, openCount = 0, refusedCount = 0, closeCount = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RecordingMidiOutputs)
};
