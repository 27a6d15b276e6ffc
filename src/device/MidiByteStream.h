#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <functional>
#include <vector>

// Raw MIDI bytes, as a port or a capture file gives them, cut into messages: running status (data
// bytes that reuse the last status), realtime bytes in the middle of another message, SysEx up to
// maxSysExBytes. Data bytes before the first status byte belong to a message that began before the
// capture did, and are dropped (and counted). The bytes may come in pieces of any size.
//
// What cannot become a message is told too, so that nothing the input held passes unsaid: a
// message that a status byte or the end of the input cuts short, and a SysEx message too long to
// keep. Memory stays bounded whatever the input: a SysEx message is kept up to maxSysExBytes and
// only counted beyond.
class MidiByteStream
{
public:
    // Far above the largest message the unit knows (a configuration message of under 200 bytes).
    static constexpr size_t maxSysExBytes = 1 << 16;

    // What the input held that is not a whole message.
    struct Unfinished
    {
        // The bytes so far, status first: for a SysEx message only its 0xF0.
        std::vector<juce::uint8> bytes;

        // How many bytes the message had (for a SysEx message, all that were counted).
        size_t size = 0;

        // The status byte came with an earlier message (running status); `bytes` holds it all the same.
        bool statusCarriedOver = false;

        // The input ended before the message did; otherwise the next status byte cut it short.
        bool atEnd = false;

        // A SysEx message that did end, but held more than maxSysExBytes and was not kept.
        bool tooLong = false;

        bool isSysEx() const noexcept { return !bytes.empty() && bytes.front() == 0xf0; }
    };

    explicit MidiByteStream (std::function<void (const juce::MidiMessage&)> onMessage,
                             std::function<void (const Unfinished&)> onUnfinished = {});

    void push (const void* data, size_t numBytes);

    // The input has ended: a message begun and not ended goes to onUnfinished. The stream then
    // starts afresh.
    void finish();

    // Bytes of a SysEx message that has begun but not ended.
    size_t getUnfinishedSysExSize() const noexcept { return inSysEx ? sysExSize : 0; }

    // Bytes of that message held in memory: at most maxSysExBytes.
    size_t getKeptSysExBytes() const noexcept { return sysEx.size(); }

    // Data bytes that belonged to no message: no status byte had come before them.
    size_t getDroppedDataBytes() const noexcept { return droppedDataBytes; }

private:
    void take (juce::uint8 byte);
    void startMessage (juce::uint8 status);
    // A SysEx message that ended with its 0xF7, or else was cut short.
    void endSysEx (bool ended, bool atEnd);
    void reportCutShort (bool atEnd);

    std::function<void (const juce::MidiMessage&)> onMessage;
    std::function<void (const Unfinished&)> onUnfinished;

    // The channel or system common message being read: its status first, and the length it needs.
    juce::uint8 message[3]{};
    int messageLength = 0;
    int expectedLength = 0;

    // Whether the status of the message being read is in the input (not carried over).
    bool statusGiven = false;

    // The status that running status repeats; 0 when a system message has cancelled it.
    juce::uint8 runningStatus = 0;

    bool inSysEx = false;
    std::vector<juce::uint8> sysEx;
    size_t sysExSize = 0;

    size_t droppedDataBytes = 0;
};
