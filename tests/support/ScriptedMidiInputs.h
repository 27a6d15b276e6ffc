#pragma once

#include "device/MidiInputs.h"

#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

// MIDI inputs that exist only in memory: a device list set by hand, inputs that can be told to
// refuse to open, and messages played into an opened input as if a unit sent them. The messages
// are delivered on a thread of their own, as a device's thread delivers them, never on the
// caller's. For tests, benchmarks and tools; it must outlive the inputs it opens.
class ScriptedMidiInputs final : public MidiInputs
{
public:
    ScriptedMidiInputs() = default;
    ~ScriptedMidiInputs() override;

    void addDevice (const juce::String& name, const juce::String& identifier);
    void setDevices (const juce::Array<juce::MidiDeviceInfo>& devices);
    void setRefusesToOpen (const juce::String& identifier, bool refuses = true);

    juce::Array<juce::MidiDeviceInfo> getAvailableDevices() override;

    // What the system would say when its MIDI service cannot be opened; empty unless set.
    void setUnavailableReason (const juce::String& reason) { unavailableReason = reason; }
    juce::String getUnavailableReason() override { return unavailableReason; }
    std::unique_ptr<Input> openDevice (const juce::String& identifier, Callback& callback) override;

    bool isOpen (const juce::String& identifier) const;
    int getOpenCount() const;

    // Starts delivering the messages, in order, to the input opened with this identifier, on a
    // thread of its own, and returns at once so that the message thread can go on; the gap between
    // two messages is `interval` seconds (0: as fast as they go). A delivery still playing is
    // waited for first. False when that input is not open.
    bool play (const juce::String& identifier, const std::vector<juce::MidiMessage>& messages, double interval = 0.0);

    bool isPlaying() const { return playing.load(); }
    void waitUntilPlayed();

    // The same on the calling thread, for a benchmark that must time the callback itself; the
    // caller must not be the message thread, as a device's thread never is.
    bool deliverHere (const juce::String& identifier, const juce::MidiMessage& message);

private:
    juce::String unavailableReason;
    class ScriptedInput;

    void forget (const juce::String& identifier);

    std::thread player;
    std::atomic<bool> playing{false};

    mutable std::mutex lock;
    juce::Array<juce::MidiDeviceInfo> devices;
    std::set<juce::String> refusing;
    std::map<juce::String, Callback*> open;
    int openCount = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScriptedMidiInputs)
};
