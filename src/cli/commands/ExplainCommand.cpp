#include "Command.h"

#include "ExplainInput.h"

#include "cli/CommandLine.h"
#include "cli/Destination.h"
#include "cli/Options.h"
#include "cli/PresetArgument.h"
#include "cli/TerminalText.h"
#include "cli/Usage.h"
#include "device/ConfigurationDecoder.h"
#include "device/MidiByteStream.h"
#include "device/UnitConfiguration.h"
#include "device/UnitMessageReader.h"
#include "storage/SyxFile.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace commandLine
{
namespace
{
    using terminalText::counted;
    using terminalText::escaped;

    const char* const help = "usage: vaxo-cli explain PRESET [FILE]\n"
                             "       vaxo-cli explain --defaults [FILE]\n"
                             "\n"
                             "Says what the unit's MIDI means in the terms of PRESET (a preset file, the name of\n"
                             "a preset in the library, or a .syx file) or of the factory configuration: one line\n"
                             "per message. Reads FILE, or standard input without FILE or with -, as raw MIDI\n"
                             "bytes or as hex text (pairs of hex digits, separators and line ends only).\n";

    juce::String hexBytes (const std::vector<juce::uint8>& bytes)
    {
        return juce::String::toHexString (bytes.data(), (int) bytes.size()).toUpperCase();
    }

    // What a message that lacks bytes would have been.
    juce::String kindOfMessage (juce::uint8 status)
    {
        switch (status < 0xf0 ? status & 0xf0 : status)
        {
        case 0x80:
            return "note off";
        case 0x90:
            return "note on";
        case 0xa0:
            return "aftertouch";
        case 0xb0:
            return "controller";
        case 0xc0:
            return "program change";
        case 0xd0:
            return "channel pressure";
        case 0xe0:
            return "pitch bend";
        case 0xf1:
            return "time code";
        case 0xf2:
            return "song position";
        case 0xf3:
            return "song select";
        default:
            return "system";
        }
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

    // The configuration a unit holds after an upload of a preset, or of a .syx file.
    std::optional<UnitConfiguration> loadUnitConfiguration (const juce::String& argument, std::ostream& err)
    {
        if (argument.endsWithIgnoreCase (syxFile::extension))
        {
            juce::ValueTree configuration;
            if (const auto result = syxFile::readConfiguration (fileArgument (argument), configuration);
                result.failed())
            {
                err << "vaxo-cli: " << escaped (argument) << ": " << escaped (result.getErrorMessage()) << "\n";
                return std::nullopt;
            }

            return UnitConfiguration::fromSettings (configuration);
        }

        if (const auto configuration = loadPreset (argument, err))
            return UnitConfiguration::fromSettings (configuration->state.tree);

        return std::nullopt;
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

        const auto unit = useDefaults ? std::optional (UnitConfiguration::fromSettings (Configuration().state.tree))
                                      : loadUnitConfiguration (parsed.operands[0], err);
        if (!unit.has_value())
            return failure;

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
        UnitMessageReader reader (*unit);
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
                out << reader.read (message).describe (*unit, true) << "\n";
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
