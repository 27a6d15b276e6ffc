#pragma once

#include "MidiInputs.h"
#include "UnitMessageReader.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <vector>

// Listens to the unit on one MIDI input. Messages arrive on the input's thread; they are put in a
// fixed-size queue there, without a lock and without allocating, and read on the message thread,
// all that are waiting at once, in the terms of the configuration given. A flood of messages
// therefore costs the message thread one pass per batch, not one per message, and when the message
// thread falls far behind the queue does not grow: what does not fit is dropped and counted.
class UnitListener final : private MidiInputs::Callback, private juce::AsyncUpdater
{
public:
    explicit UnitListener (MidiInputs& inputs, int queueCapacity = defaultQueueCapacity);
    ~UnitListener() override;

    // Listens on this input instead of the one before; false (and listening to nothing) when it
    // cannot be opened.
    bool open (const juce::MidiDeviceInfo& input);
    void close();

    bool isOpen() const noexcept { return input != nullptr; }
    const juce::MidiDeviceInfo& getInput() const noexcept { return inputInfo; }

    void setConfiguration (const UnitConfiguration& configuration) { reader.setConfiguration (configuration); }
    UnitMessageReader& getReader() noexcept { return reader; }

    // Before each batch is read, on the message thread: the moment to bring the configuration and
    // the current bank up to date.
    std::function<void()> onBeforeReading;
    // Each message, read, on the message thread.
    std::function<void (const UnitEvent&)> onEvent;
    // After each batch of messages.
    std::function<void()> onMessagesRead;

    // Reads every message waiting now; the listener does it by itself soon after messages arrive.
    void readWaitingMessages();

    int getWaitingCount() const noexcept { return queue.getNumReady(); }
    juce::uint64 getReceivedCount() const noexcept { return received.load(); }
    juce::uint64 getDroppedCount() const noexcept { return dropped.load(); }
    // Messages read on the message thread so far.
    juce::uint64 getReadCount() const noexcept { return readCount; }
    // Whether every message received has been read or dropped.
    bool isIdle() const noexcept { return readCount + dropped.load() == received.load(); }

    // Enough for several seconds of what a unit sends when all four faders move at once.
    static constexpr int defaultQueueCapacity = 4096;

private:
    // A message as short as a control's; longer ones (SysEx) keep their size only.
    struct Slot
    {
        std::array<juce::uint8, 3> bytes{};
        int size = 0;
    };

    void handleIncomingMidiMessage (const juce::MidiMessage& message) override;
    void handleAsyncUpdate() override;

    MidiInputs& inputs;
    juce::MidiDeviceInfo inputInfo;
    std::unique_ptr<MidiInputs::Input> input;

    juce::AbstractFifo queue;
    std::vector<Slot> slots;
    std::atomic<juce::uint64> received{0}, dropped{0};

    UnitMessageReader reader;
    juce::uint64 readCount = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UnitListener)
};
