/*
 * Splits a byte stream into MIDI messages one byte at a time, so state carries across push calls.
 * take routes each byte: realtime bytes go out at once, SysEx data goes into a bounded buffer,
 * status bytes go through startMessage, and data bytes go into the current message or a
 * running-status one. Anything interrupted goes through reportCutShort, which hands a SysEx
 * message to endSysEx or reports a partial short message; finish does the same when the input ends
 * and clears running status.
 */
#include "MidiByteStream.h"

namespace
{
constexpr juce::uint8 sysExStart = 0xf0;
constexpr juce::uint8 sysExEnd = 0xf7;
constexpr juce::uint8 firstRealtime = 0xf8;

bool isStatus (juce::uint8 byte) { return byte >= 0x80; }
} // namespace

MidiByteStream::MidiByteStream (std::function<void (const juce::MidiMessage&)> onMessageToUse,
                                std::function<void (const Unfinished&)> onUnfinishedToUse)
    : onMessage (std::move (onMessageToUse)), onUnfinished (std::move (onUnfinishedToUse))
{
}

void MidiByteStream::push (const void* data, size_t numBytes)
{
    const auto* bytes = static_cast<const juce::uint8*> (data);

    for (size_t i = 0; i < numBytes; ++i)
        take (bytes[i]);
}

void MidiByteStream::finish()
{
    reportCutShort (true);
    messageLength = 0;
    statusGiven = false;
    runningStatus = 0;
}

void MidiByteStream::take (juce::uint8 byte)
{
    // Realtime bytes may come anywhere, even inside another message, and leave it as it was.
    if (byte >= firstRealtime)
    {
        // No state changes here, so a clock byte arriving between a note's two data bytes still
        // lets that note complete.
        onMessage (juce::MidiMessage (&byte, 1));
        return;
    }

    if (inSysEx)
    {
        if (!isStatus (byte))
        {
            // Counting continues past the cap so the reported size stays exact, while memory stops
            // growing.
            if (++sysExSize <= maxSysExBytes)
                sysEx.push_back (byte);
            return;
        }

        if (byte == sysExEnd)
        {
            endSysEx (true, false);
            return;
        }

        // Any other status byte ends the SysEx message as unfinished and then falls through to be
        // handled as itself, so an 0xF0 starts the next SysEx message.
        reportCutShort (false);
    }

    if (byte == sysExStart)
    {
        reportCutShort (false);
        inSysEx = true;
        sysEx.assign (1, byte);
        sysExSize = 1;
        return;
    }

    if (byte == sysExEnd)
    {
        // An end with no SysEx message begun: a system message of its own, which ends running status.
        reportCutShort (false);
        runningStatus = 0;
        onMessage (juce::MidiMessage (&byte, 1));
        return;
    }

    if (isStatus (byte))
    {
        reportCutShort (false);
        startMessage (byte);
        return;
    }

    if (messageLength == 0)
    {
        if (runningStatus == 0)
        {
            // With no status yet, these bytes cannot be placed in any message.
            ++droppedDataBytes;
            return;
        }

        // A data byte with no message open reuses the last channel status: after 0x90 0x3C 0x40,
        // the bytes 0x3E 0x40 make a second note message.
        message[0] = runningStatus;
        messageLength = 1;
        expectedLength = juce::MidiMessage::getMessageLengthFromFirstByte (runningStatus);
        statusGiven = false;
    }

    message[messageLength++] = byte;

    if (messageLength == expectedLength)
    {
        messageLength = 0;
        statusGiven = false;
        onMessage (juce::MidiMessage (message, expectedLength));
    }
}

void MidiByteStream::startMessage (juce::uint8 status)
{
    // A system common message ends running status; a channel message starts it anew.
    runningStatus = status < 0xf0 ? status : 0;
    message[0] = status;
    expectedLength = juce::MidiMessage::getMessageLengthFromFirstByte (status);
    messageLength = 1;
    statusGiven = true;

    // A status with no data bytes is complete at once.
    if (expectedLength == 1)
    {
        messageLength = 0;
        statusGiven = false;
        onMessage (juce::MidiMessage (message, 1));
    }
}

void MidiByteStream::endSysEx (bool ended, bool atEnd)
{
    inSysEx = false;
    runningStatus = 0;

    // The 0xF7 is counted only when it arrived. A message whose total passes maxSysExBytes is
    // reported as unfinished with tooLong set instead of being sent.
    if (ended && ++sysExSize <= maxSysExBytes)
    {
        sysEx.push_back (sysExEnd);
        onMessage (juce::MidiMessage (sysEx.data(), (int) sysEx.size()));
    }
    else if (onUnfinished)
    {
        onUnfinished ({{sysExStart}, sysExSize, false, atEnd, ended});
    }

    sysEx.clear();
    // Releases the buffer left by a long message, so memory stays bounded between messages.
    sysEx.shrink_to_fit();
    sysExSize = 0;
}

void MidiByteStream::reportCutShort (bool atEnd)
{
    if (inSysEx)
    {
        endSysEx (false, atEnd);
        return;
    }

    // A status byte alone that running status repeats is no message begun.
    if (messageLength > 1 || (messageLength == 1 && statusGiven))
        if (onUnfinished)
            onUnfinished ({{message, message + messageLength}, (size_t) messageLength, !statusGiven, atEnd, false});

    messageLength = 0;
    statusGiven = false;
}
