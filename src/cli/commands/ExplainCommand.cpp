#include "Command.h"

#include "cli/CommandLine.h"
#include "cli/Destination.h"
#include "cli/Options.h"
#include "cli/PresetArgument.h"
#include "cli/TerminalText.h"
#include "device/MidiByteStream.h"
#include "device/UnitConfiguration.h"
#include "device/UnitMessageReader.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace commandLine
{
namespace
{
    using terminalText::counted;
    using terminalText::escaped;
    using terminalText::named;

    const char* const help = "usage: vaxo-cli explain PRESET [FILE]\n"
                             "       vaxo-cli explain --defaults [FILE]\n"
                             "\n"
                             "Says what the unit's MIDI means in the terms of PRESET (a preset file, the name of\n"
                             "a preset in the library, or a .syx file) or of the factory configuration: one line\n"
                             "per message. Reads FILE, or standard input without FILE or with -, as raw MIDI\n"
                             "bytes or as hex text (pairs of hex digits, separators and line ends only).\n";

    // Input that cannot be read twice is decided on at the latest after this many bytes of hex
    // text without a line end.
    constexpr size_t maxUndecidedBytes = 1 << 16;

    bool isSeparator (int c) { return c == ' ' || c == '\t' || c == ','; }
    bool isLineEnd (int c) { return c == '\n' || c == '\r'; }
    bool isHexDigit (int c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
    bool isHexText (int c) { return isHexDigit (c) || isSeparator (c) || isLineEnd (c); }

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

        ExplainInput (std::istream& streamToRead, const juce::String& nameToUse)
            : stream (streamToRead), name (nameToUse)
        {
        }

        // The next byte of MIDI; false at the end, or with `problem` set when the hex is wrong.
        bool next (juce::uint8& byte)
        {
            if (!format.has_value())
                decide();

            if (*format == Format::raw)
            {
                const auto c = get();
                if (c == eof)
                    return false;

                byte = (juce::uint8) c;
                return true;
            }

            return nextHexByte (byte);
        }

        std::optional<Format> getFormat() const noexcept { return format; }
        const juce::String& getProblem() const noexcept { return problem; }

        // The bytes of input read so far (for hex text, its characters).
        juce::int64 getBytesRead() const noexcept { return position; }

        // For input read as raw bytes although it is mostly text: what kept it from being hex text.
        const juce::String& getWhyNotHexText() const noexcept { return whyNotHexText; }

        // Whether more input can be read without waiting for it.
        bool hasMoreAtHand() const
        {
            return replayed < prefix.size() || (stream.rdbuf() != nullptr && stream.rdbuf()->in_avail() > 0);
        }

    private:
        static constexpr int eof = std::char_traits<char>::eof();

        int readFromStream() { return stream.rdbuf() != nullptr ? stream.rdbuf()->sbumpc() : eof; }

        int get()
        {
            if (pending != eof)
                return std::exchange (pending, eof);

            const auto c = replayed < prefix.size() ? (int) prefix[replayed++] : readFromStream();
            if (c != eof)
                ++position;
            return c;
        }

        void decide()
        {
            auto* buffer = stream.rdbuf();
            const auto start = buffer != nullptr ? buffer->pubseekoff (0, std::ios::cur, std::ios::in)
                                                 : std::streampos (std::streamoff (-1));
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
                        if (canReadTwice)
                            for (int d; token.size() < 20 && (d = readFromStream()) != eof && d < 0x80 &&
                                        !isSeparator (d) && !isLineEnd (d);)
                                token += (char) d;

                        whyNotHexText = named (juce::String (token.data(), token.size())) + " (near byte " +
                                        juce::String ((juce::int64) read + 1) + ") is not a byte in hex";
                    }
                    break;
                }

                if (isHexDigit (c))
                    sawHexDigit = true;

                token = (isSeparator (c) || isLineEnd (c)) ? std::string() : token + (char) c;

                if (!canReadTwice && sawHexDigit && (isLineEnd (c) || prefix.size() >= maxUndecidedBytes))
                    break;
            }

            if (markLength < std::size (byteOrderMark) && markLength > 0 && *format == Format::hexText)
                format = Format::raw; // the start of a mark and no more: no text

            if (canReadTwice)
                buffer->pubseekpos (start, std::ios::in);

            if (*format == Format::hexText && markLength == std::size (byteOrderMark))
                for (size_t i = 0; i < markLength; ++i)
                    get();
        }

        bool nextHexByte (juce::uint8& byte)
        {
            int c;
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

            pending = c;

            if (token.length() != 2 || !token.containsOnly ("0123456789abcdefABCDEF"))
            {
                problem = escaped (name) + ": " + named (token) + " is not a byte in hex (near byte " +
                          juce::String (position) + ")";
                return false;
            }

            byte = (juce::uint8) token.getHexValue32();
            return true;
        }

        std::istream& stream;
        juce::String name;
        std::optional<Format> format;
        std::vector<juce::uint8> prefix;
        size_t replayed = 0;
        int pending = eof;
        juce::int64 position = 0;
        juce::String problem, whyNotHexText;
    };

    juce::String hexBytes (const std::vector<juce::uint8>& bytes)
    {
        return juce::String::toHexString (bytes.data(), (int) bytes.size()).toUpperCase();
    }

    // What a message that lacks bytes would have been.
    juce::String kindOfMessage (juce::uint8 status)
    {
        // By the status, 0x80 to 0xF3: the channel messages' high half, the system messages' whole byte.
        static const char* const kinds[]{"note off",       "note on",          "aftertouch", "controller",
                                         "program change", "channel pressure", "pitch bend", "time code",
                                         "song position",  "song select"};
        if (status >= 0x80 && status < 0xf0)
            return kinds[(status >> 4) - 8];

        return status >= 0xf1 && status <= 0xf3 ? kinds[status - 0xf1 + 7] : "system";
    }

    // A line for what the input held that was no whole message: "B0 10: incomplete controller
    // message", "SysEx (12 bytes so far): not finished at the end of the input".
    juce::String describeUnfinished (const MidiByteStream::Unfinished& unfinished)
    {
        if (unfinished.isSysEx())
        {
            if (unfinished.tooLong)
                return "SysEx (" + counted (unfinished.size, "byte") + "): not read, longer than the " +
                       counted (MidiByteStream::maxSysExBytes, "byte") + " explain keeps of one message";

            return "SysEx (" + counted (unfinished.size, "byte") + " so far): not finished " +
                   (unfinished.atEnd ? "at the end of the input" : "before the next status byte");
        }

        const auto status = unfinished.bytes.front();
        auto line = unfinished.statusCarriedOver ? hexBytes ({unfinished.bytes.begin() + 1, unfinished.bytes.end()}) +
                                                       " (running status " + hexBytes ({status}) + ")"
                                                 : hexBytes (unfinished.bytes);

        line << ": incomplete " << kindOfMessage (status) << " message";
        return unfinished.atEnd ? line : line + ", cut short by the next status byte";
    }

    // Why an input gave not one message.
    juce::String whyNothingToExplain (const ExplainInput& input, size_t droppedDataBytes)
    {
        if (input.getBytesRead() == 0)
            return "the input is empty";

        if (droppedDataBytes == 0)
            return "the hex text holds no bytes";

        auto why = (input.getFormat() == ExplainInput::Format::hexText ? "the hex text gives " : "its ") +
                   counted (droppedDataBytes, "data byte") + " and no status byte (80 to FF) to say what " +
                   (droppedDataBytes == 1 ? "it is" : "they are");

        if (input.getWhyNotHexText().isNotEmpty())
            why << "; read as raw MIDI since it is no hex text: " << input.getWhyNotHexText();

        return why;
    }

    int explain (const juce::ArgumentList& arguments, std::istream& in, std::ostream& out, std::ostream& err,
                 MidiOutputs&)
    {
        Parsed parsed;
        if (const auto problem = parse (arguments, {{"--defaults", nullptr}}, parsed))
            return usageFailure (err, *problem);

        const bool useDefaults = parsed.has ("--defaults");
        const auto presetCount = useDefaults ? 0 : 1;
        if (parsed.operands.size() < presetCount || parsed.operands.size() > presetCount + 1)
            return usageFailure (err, "explain takes one PRESET (or --defaults) and at most one FILE");

        // The configuration a unit holds after an upload of the preset, or of the .syx file.
        const auto settings =
            useDefaults ? std::optional (Configuration().state.tree) : loadConfiguration (parsed.operands[0], err);
        if (!settings.has_value())
            return failure;

        const auto unit = UnitConfiguration::fromSettings (*settings);

        const auto source = parsed.operands.size() > presetCount ? parsed.operands[presetCount] : standardStream;
        std::ifstream file;
        if (source != standardStream)
        {
            const auto f = fileArgument (source);
            if (f.isDirectory())
            {
                err << "vaxo-cli: " << escaped (source) << ": is a folder\n";
                return failure;
            }

#if JUCE_WINDOWS
            // By its wide path: a narrow one goes through the ANSI code page, which cannot spell
            // every name. The stream reads until a read returns nothing, so a port or a FIFO, which
            // has no length, is read to its end too.
            file.open (std::filesystem::path (f.getFullPathName().toWideCharPointer()), std::ios::binary);
#else
            file.open (f.getFullPathName().toStdString(), std::ios::binary);
#endif
            if (!file.is_open())
            {
                err << "vaxo-cli: could not read " << escaped (source) << ": " << std::strerror (errno) << "\n";
                return failure;
            }
        }

        ExplainInput input (source != standardStream ? static_cast<std::istream&> (file) : in,
                            source != standardStream ? source : juce::String ("standard input"));
        UnitMessageReader reader (unit);
        size_t messages = 0, timingBytes = 0;

        MidiByteStream stream (
            [&] (const juce::MidiMessage& message)
            {
                // Timing bytes come many times a second from some ports and say nothing about a control.
                if (message.getRawDataSize() == 1 && message.getRawData()[0] >= 0xf8)
                {
                    ++timingBytes;
                    return;
                }

                ++messages;
                out << reader.read (message).describe (unit, true) << "\n";
            },
            [&] (const MidiByteStream::Unfinished& unfinished)
            {
                ++messages;
                out << describeUnfinished (unfinished) << "\n";
            });

        juce::uint8 byte;
        while (out.good() && input.next (byte))
        {
            stream.push (&byte, 1);

            // Before waiting for more input, what was read is shown: a live port's messages
            // appear as they come, a file's in large writes.
            if (!input.hasMoreAtHand())
                out.flush();
        }

        if (input.getProblem().isNotEmpty())
        {
            err << "vaxo-cli: " << input.getProblem() << "\n";
            return failure;
        }

        if (file.is_open() && file.bad())
        {
            err << "vaxo-cli: could not read " << escaped (source) << "\n";
            return failure;
        }

        if (out.good())
            stream.finish();

        const auto inputName = source != standardStream ? escaped (source) : juce::String ("standard input");

        if (messages == 0 && timingBytes == 0)
        {
            err << "vaxo-cli: " << inputName
                << ": nothing to explain: " << whyNothingToExplain (input, stream.getDroppedDataBytes()) << "\n";
            return finishOutput (out, failure);
        }

        if (messages == 0)
            err << "vaxo-cli: " << inputName << ": nothing to explain: only timing bytes (clock, active sensing), "
                << "which no control sends\n";

        return finishOutput (out, success);
    }
} // namespace

const Command explainCommand{"explain", help, &explain};
} // namespace commandLine
