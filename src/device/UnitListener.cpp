#include "UnitListener.h"

UnitListener::UnitListener (MidiInputs& inputsToUse, int queueCapacity)
    // A FIFO of n slots holds n - 1 items: one more slot makes the capacity the one asked for.
    : inputs (inputsToUse), queue (queueCapacity + 1), slots ((size_t) queueCapacity + 1)
{
}

UnitListener::~UnitListener()
{
    close();
    cancelPendingUpdate();
}

bool UnitListener::open (const juce::MidiDeviceInfo& info)
{
    close();

    input = inputs.openDevice (info.identifier, *this);
    if (input == nullptr)
        return false;

    inputInfo = info;
    return true;
}

void UnitListener::close()
{
    // After this the input's thread delivers nothing more, so the queue has one writer at a time.
    input.reset();
    inputInfo = {};
}

void UnitListener::handleIncomingMidiMessage (const juce::MidiMessage& message)
{
    ++received;

    // The slot is handed over as `write` goes out of scope. The message thread is told only
    // after that: told before, it could look while the slot is not there yet, find nothing, and
    // leave the message waiting until the unit sends another.
    {
        const auto write = queue.write (1);
        if (write.blockSize1 + write.blockSize2 == 0)
        {
            ++dropped;
            return;
        }

        auto& slot = slots[(size_t) (write.blockSize1 > 0 ? write.startIndex1 : write.startIndex2)];
        slot.size = message.getRawDataSize();
        const auto* raw = message.getRawData();
        for (size_t i = 0; i < slot.bytes.size(); ++i)
            slot.bytes[i] = (int) i < slot.size ? raw[i] : 0;
    }

    triggerAsyncUpdate();
}

void UnitListener::handleAsyncUpdate() { readWaitingMessages(); }

void UnitListener::readWaitingMessages()
{
    const auto ready = queue.getNumReady();
    if (ready == 0)
        return;

    if (onBeforeReading != nullptr)
        onBeforeReading();

    {
        const auto read = queue.read (ready);

        for (auto [start, count] : {std::pair{read.startIndex1, read.blockSize1}, {read.startIndex2, read.blockSize2}})
        {
            for (int i = start; i < start + count; ++i)
            {
                const auto& slot = slots[(size_t) i];
                UnitEvent event;
                ++readCount;

                if (slot.size <= 0)
                    continue;

                if (slot.size > (int) slot.bytes.size())
                {
                    // Only the size of a long message is kept; it is no control's.
                    event.status = slot.bytes[0];
                    event.size = slot.size;
                }
                else
                {
                    event = reader.read (juce::MidiMessage (slot.bytes.data(), slot.size));
                }

                if (onEvent != nullptr)
                    onEvent (event);
            }
        }
    }

    if (onMessagesRead != nullptr)
        onMessagesRead();
}
