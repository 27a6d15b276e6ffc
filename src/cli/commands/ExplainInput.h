#pragma once

#include <juce_core/juce_core.h>

#include <istream>
#include <optional>
#include <vector>

namespace commandLine
{
// The bytes of explain's input: raw MIDI, or MIDI written in hex as amidi -d prints it. Hex
// text is only pairs of hex digits, separators (spaces, tabs, commas) and line ends, after a
// UTF-8 byte-order mark or not; any other input is raw, so a raw capture that starts in the
// middle of a message is raw too. The whole input decides where it can be read twice (a
// file); a pipe, a port or a terminal can be read only once, and there the input up to its
// first line end decides, so that what amidi -d prints is explained line by line as it comes.
class ExplainInput
{
public:
    enum class Format
    {
        raw,
        hexText
    };

    ExplainInput (std::istream& streamToRead, const juce::String& nameToUse) : stream (streamToRead), name (nameToUse)
    {
    }

    // The next byte of MIDI; false at the end, or with `problem` set when the hex is wrong.
    bool next (juce::uint8& byte);

    std::optional<Format> getFormat() const noexcept { return format; }
    const juce::String& getProblem() const noexcept { return problem; }

    // The bytes of input read so far (for hex text, its characters).
    juce::int64 getBytesRead() const noexcept { return position; }

    // For input read as raw bytes although it is mostly text: what kept it from being hex text.
    const juce::String& getWhyNotHexText() const noexcept { return whyNotHexText; }

    // Whether more input can be read without waiting for it.
    bool hasMoreAtHand() const;

private:
    static constexpr int eof = std::char_traits<char>::eof();

    int readFromStream();
    int get();
    void decide();
    bool nextHexByte (juce::uint8& byte);

    std::istream& stream;
    juce::String name;
    std::optional<Format> format;
    std::vector<juce::uint8> prefix;
    size_t replayed = 0;
    int pending = eof;
    juce::int64 position = 0;
    juce::String problem, whyNotHexText;
};
} // namespace commandLine
