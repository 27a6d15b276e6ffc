#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <functional>
#include <memory>

// Raw MIDI bytes, as a port or a capture file gives them, cut into messages: running status (data
// bytes that reuse the last status), realtime bytes in the middle of another message, SysEx of any
// length. Data bytes before the first status byte belong to a message that began before the
// capture did, and are dropped. The bytes may come in pieces of any size.
class MidiByteStream
{
public:
    explicit MidiByteStream (std::function<void (const juce::MidiMessage&)> onMessage);
    ~MidiByteStream();

    void push (const void* data, size_t numBytes);

    // Bytes of a SysEx message that has begun but not ended.
    size_t getUnfinishedSysExSize() const noexcept { return unfinishedSysEx; }

private:
    struct Callback;
    struct Concatenator;

    std::function<void (const juce::MidiMessage&)> onMessage;
    std::unique_ptr<Concatenator> concatenator;
    size_t unfinishedSysEx = 0;
};
