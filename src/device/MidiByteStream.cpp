#include "MidiByteStream.h"

// JUCE's own reader of MIDI byte streams, which its device layer uses for every input; it is not
// part of the module's public header.
#include <juce_audio_basics/midi/juce_MidiDataConcatenator.h>

namespace
{
constexpr int initialSysExBufferSize = 256;
} // namespace

struct MidiByteStream::Concatenator
{
    juce::MidiDataConcatenator concatenator{initialSysExBufferSize};
};

struct MidiByteStream::Callback
{
    MidiByteStream& owner;

    void handleIncomingMidiMessage (void*, const juce::MidiMessage& message)
    {
        if (message.isSysEx())
            owner.unfinishedSysEx = 0;

        owner.onMessage (message);
    }

    void handlePartialSysexMessage (void*, const juce::uint8*, int numBytesSoFar, double)
    {
        owner.unfinishedSysEx = (size_t) numBytesSoFar;
    }
};

MidiByteStream::MidiByteStream (std::function<void (const juce::MidiMessage&)> onMessageToUse)
    : onMessage (std::move (onMessageToUse)), concatenator (std::make_unique<Concatenator>())
{
}

MidiByteStream::~MidiByteStream() = default;

void MidiByteStream::push (const void* data, size_t numBytes)
{
    Callback callback{*this};
    void* noInput = nullptr;

    // The concatenator takes an int count; a huge piece goes in slices.
    auto* bytes = static_cast<const juce::uint8*> (data);
    while (numBytes > 0)
    {
        const auto slice = juce::jmin (numBytes, (size_t) 1 << 20);
        concatenator->concatenator.pushMidiData (bytes, (int) slice, 0.0, noInput, callback);
        bytes += slice;
        numBytes -= slice;
    }
}
