/*
 * Serves explain's input one MIDI byte at a time, first deciding whether it is raw bytes or hex
 * text. On the first call to next, decide scans the input. Where the stream can seek, it scans and
 * then seeks back to the start. Where it cannot, every byte it reads is kept in prefix, and get
 * hands those back before reading the stream again. nextHexByte turns each word of hex text into
 * one byte and pushes back the character that ended the word, through pending.
 */
#include "ExplainInput.h"

#include "cli/TerminalText.h"

#include <iterator>
#include <string>
#include <utility>

namespace commandLine
{
namespace
{
    using terminalText::escaped;
    using terminalText::named;

    // Input that cannot be read twice is decided on at the latest after this many bytes of hex
    // text without a line end.
    constexpr size_t maxUndecidedBytes = 1 << 16;

    bool isSeparator (int c) { return c == ' ' || c == '\t' || c == ','; }
    bool isLineEnd (int c) { return c == '\n' || c == '\r'; }
    bool isHexDigit (int c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
    // Only digits, separators and line ends may appear in hex text; decide makes every other byte
    // mark the input as raw.
    bool isHexText (int c) { return isHexDigit (c) || isSeparator (c) || isLineEnd (c); }
} // namespace

bool ExplainInput::next (juce::uint8& byte)
{
    // decide always sets format, so the dereferences below are safe from the first call onward.
    if (!format.has_value())
        decide();

    if (*format == Format::raw)
    {
        // Raw bytes also come through get, so the bytes decide kept from an unseekable stream come
        // out first.
        const auto c = get();
        if (c == eof)
            return false;

        byte = (juce::uint8) c;
        return true;
    }

    return nextHexByte (byte);
}

bool ExplainInput::hasMoreAtHand() const
{
    return replayed < prefix.size() || (stream.rdbuf() != nullptr && stream.rdbuf()->in_avail() > 0);
}

int ExplainInput::readFromStream() { return stream.rdbuf() != nullptr ? stream.rdbuf()->sbumpc() : eof; }

int ExplainInput::get()
{
    // The character that ended the last hex word is given back once and not counted again, because
    // position counted it when it was first read.
    if (pending != eof)
        return std::exchange (pending, eof);

    // Kept bytes are replayed before the stream, and each byte adds to position only once.
    const auto c = replayed < prefix.size() ? (int) prefix[replayed++] : readFromStream();
    if (c != eof)
        ++position;
    return c;
}

void ExplainInput::decide()
{
    auto* buffer = stream.rdbuf();
    // pubseekoff gives -1 on a stream that cannot seek, such as a pipe or a terminal; that is what
    // makes canReadTwice false.
    const auto start =
        buffer != nullptr ? buffer->pubseekoff (0, std::ios::cur, std::ios::in) : std::streampos (std::streamoff (-1));
    const bool canReadTwice = start != std::streampos (std::streamoff (-1));

    static constexpr juce::uint8 byteOrderMark[] = {0xef, 0xbb, 0xbf};
    size_t read = 0, markLength = 0;
    bool sawHexDigit = false;
    std::string token;

    format = Format::hexText;

    for (int c; (c = readFromStream()) != eof; ++read)
    {
        if (!canReadTwice)
            prefix.push_back ((juce::uint8) c);

        // A mark byte counts only while every byte so far has been part of the mark, so EF BB BF
        // matches at the start and nowhere else.
        if (read == markLength && markLength < std::size (byteOrderMark) && c == byteOrderMark[markLength])
        {
            ++markLength;
            continue;
        }

        if (!isHexText (c))
        {
            format = Format::raw;

            // Mostly text, most likely meant as hex: the word that is not is worth naming.
            if (sawHexDigit && c < 0x80)
            {
                token += (char) c;
                // The input will be rewound anyway, so up to 20 characters are read to finish the
                // word. For "90 3c 40 note", the word is "note" and the message says near byte 10.
                if (canReadTwice)
                    for (int d; token.size() < 20 && (d = readFromStream()) != eof && d < 0x80 && !isSeparator (d) &&
                                !isLineEnd (d);)
                        token += (char) d;

                whyNotHexText = named (juce::String (token.data(), token.size())) + " (near byte " +
                                juce::String ((juce::int64) read + 1) + ") is not a byte in hex";
            }
            break;
        }

        if (isHexDigit (c))
            sawHexDigit = true;

        // token keeps the word since the last separator, so for "3g" the message names "3g" and
        // not just "g".
        token = (isSeparator (c) || isLineEnd (c)) ? std::string() : token + (char) c;

        // Once a hex digit has been seen, an unseekable stream is decided at the first line end,
        // or at the size limit. Before any hex digit, blank lines do not decide it.
        if (!canReadTwice && sawHexDigit && (isLineEnd (c) || prefix.size() >= maxUndecidedBytes))
            break;
    }

    // EF or EF BB with nothing after it is not text, so it is read as raw.
    if (markLength < std::size (byteOrderMark) && markLength > 0 && *format == Format::hexText)
        format = Format::raw; // the start of a mark and no more: no text

    if (canReadTwice)
        buffer->pubseekpos (start, std::ios::in);

    // A complete mark is consumed through get, so position counts it and the replay moves past it.
    // In raw input the mark bytes stay as data.
    if (*format == Format::hexText && markLength == std::size (byteOrderMark))
        for (size_t i = 0; i < markLength; ++i)
            get();
}

bool ExplainInput::nextHexByte (juce::uint8& byte)
{
    int c;
    // Input that is empty, or blank after the last word, ends here with no problem set.
    while ((c = get()) != eof && (isSeparator (c) || isLineEnd (c)))
    {
    }

    if (c == eof)
        return false;

    // Bytes that are no text are shown as \xNN, whatever character set they might be read in.
    juce::String token;
    for (; c != eof && !isSeparator (c) && !isLineEnd (c); c = get())
        token += c < 0x80 ? juce::String::charToString ((juce::juce_wchar) c)
                          : "\\x" + juce::String::toHexString (c).paddedLeft ('0', 2);

    // The separator or eof that ended the word is pushed back, so the next call starts from it.
    pending = c;

    // A word must be exactly two hex digits: "3", "3c4" and "0x90" all fail.
    if (token.length() != 2 || !token.containsOnly ("0123456789abcdefABCDEF"))
    {
        problem =
            escaped (name) + ": " + named (token) + " is not a byte in hex (near byte " + juce::String (position) + ")";
        return false;
    }

    // Two hex digits give 0..255; for example, "3c" gives 60.
    byte = (juce::uint8) token.getHexValue32();
    return true;
}
} // namespace commandLine
