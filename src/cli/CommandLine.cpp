#include "CommandLine.h"

#include "MidiSystemNoise.h"
#include "PresetReport.h"
#include "TerminalText.h"
#include "device/ConfigurationDecoder.h"
#include "device/ConfigurationMessages.h"
#include "device/MidiByteStream.h"
#include "device/UnitMessageReader.h"
#include "device/Upload.h"
#include "model/ControlRanges.h"
#include "model/ControllerState.h"
#include "model/Defaults.h"
#include "model/Identifiers.h"
#include "presets/ApplicationSettings.h"
#include "presets/AtomicFile.h"
#include "presets/PresetException.h"
#include "presets/PresetFile.h"
#include "presets/UploadHistory.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>

namespace commandLine
{
namespace
{
    using terminalText::escaped;

    // A name in a message, between single quotes as the tool has always written them.
    juce::String named (const juce::String& text) { return "'" + escaped (text) + "'"; }

    const juce::String version{JUCE_APPLICATION_VERSION_STRING};

    const juce::String standardOutput{"-"};
    const juce::String endOfOptions{"--"};
    const juce::String presetExtension{".preset"};
    const juce::String syxExtension{".syx"};

    const char* const usage = "usage: vaxo-cli COMMAND [ARGUMENTS]\n"
                              "\n"
                              "Commands:\n"
                              "  syx PRESET [-o FILE]       write the SysEx messages UPLOAD would send for PRESET\n"
                              "  syx --defaults [-o FILE]   the same for the factory configuration\n"
                              "  check PRESET...            check preset files as the editor loads them\n"
                              "  outputs                    list the MIDI outputs (position, name, identifier)\n"
                              "  send PRESET --to OUTPUT    upload PRESET to OUTPUT (its name or position)\n"
                              "  import SYX [-o FILE]       write the preset a .syx file holds\n"
                              "  explain PRESET [FILE]      say what the unit's MIDI means in PRESET's terms\n"
                              "  explain --defaults [FILE]  the same for the factory configuration\n"
                              "  --help, -h, help           show this text\n"
                              "  --version                  show the version\n"
                              "\n"
                              "Without -o, or with -o -, the SysEx or the preset goes to standard output. -- ends\n"
                              "the options, so that the names after it may start with a dash. Every upload is kept\n"
                              "in the editor's upload history.\n"
                              "\n"
                              "explain reads MIDI from FILE, or from standard input without FILE or with a dash:\n"
                              "raw bytes (a capture file, a raw MIDI port) or bytes written in hex, as amidi\n"
                              "prints them. Running status is followed and realtime bytes (clock, active sensing)\n"
                              "are skipped. PRESET may also be a .syx file, such as one from the upload history.\n"
                              "\n"
                              "Exit status: 0 on success; 1 when a file cannot be loaded or written or an output\n"
                              "cannot be used (the reason goes to standard error); 2 on wrong usage.\n"
                              "The manual page (man vaxo-cli) says more.\n";

    int usageFailure (std::ostream& err, const juce::String& problem)
    {
        err << "vaxo-cli: " << problem << "\n\n" << usage;
        return usageError;
    }

    // Whatever went to standard output must have arrived there.
    int finishOutput (std::ostream& out, int status)
    {
        out.flush();
        return out.good() ? status : failure;
    }

    //==============================================================================
    struct Option
    {
        const char* name;
        const char* valueName; // null for an option without a value
    };

    // The arguments of one command, its options taken out.
    struct Parsed
    {
        juce::StringArray operands;
        std::map<juce::String, juce::String> values;
        juce::StringArray flags;

        bool has (const char* option) const { return values.count (option) > 0 || flags.contains (option); }
    };

    // Reads the arguments after the command: the options it knows, each at most once and with its
    // value where it takes one (the next argument, whatever it looks like, so "-o -" names standard
    // output), and the operands. "--" ends the options and "-" alone is an operand; any other
    // argument that starts with a dash is an unknown option, wherever it stands. Returns what is
    // wrong with the usage, if anything.
    std::optional<juce::String> parse (const juce::ArgumentList& arguments, std::initializer_list<Option> known,
                                       Parsed& parsed)
    {
        const auto& command = arguments[0].text;
        bool optionsEnded = false;

        for (int i = 1; i < arguments.size(); ++i)
        {
            const auto argument = arguments[i];

            if (optionsEnded || !argument.isOption() || argument.text == standardOutput)
            {
                parsed.operands.add (argument.text);
                continue;
            }

            if (argument.text == endOfOptions)
            {
                optionsEnded = true;
                continue;
            }

            const auto option = std::find_if (known.begin(), known.end(),
                                              [&argument] (const Option& o) { return argument.text == o.name; });

            if (option == known.end())
                return command + ": unknown option " + named (argument.text);

            if (parsed.has (option->name))
                return command + ": " + option->name + " given twice";

            if (option->valueName == nullptr)
                parsed.flags.add (option->name);
            else if (i + 1 < arguments.size())
                parsed.values[option->name] = arguments[++i].text;
            else
                return command + ": " + option->name + " needs " + option->valueName;
        }

        return std::nullopt;
    }

    juce::File fileArgument (const juce::String& path)
    {
        return juce::File::getCurrentWorkingDirectory().getChildFile (path);
    }

    //==============================================================================
    // A configuration as the editor holds it: a model of its own, with the loaded tree in place.
    struct Configuration
    {
        Configuration() { defaults::addDefaultParameters (state); }

        explicit Configuration (const juce::ValueTree& loaded) { state.tree = loaded; }

        juce::UndoManager undoManager;
        ControllerState state{ids::root, &undoManager};
    };

    juce::MemoryBlock wireBytes (ControllerState& state)
    {
        juce::MemoryBlock bytes;
        for (const auto& payload : buildConfigurationMessages (sysex::deviceCode, state))
        {
            const auto message = juce::MidiMessage::createSysExMessage (payload.data(), (int) payload.size());
            bytes.append (message.getRawData(), (size_t) message.getRawDataSize());
        }
        return bytes;
    }

    // The file as the user named it, the editor's own message and context, then why.
    juce::String failureLine (const juce::String& argument, const PresetException& e, const juce::String& rootType)
    {
        return escaped (argument) + ": Error while " + e.getContext() + ": " + juce::String::fromUTF8 (e.what()) +
               ": " + presetReport::reasonForFailure (fileArgument (argument), e, rootType);
    }

    // The root element's name, to say what a file of another kind is.
    juce::String rootTypeOf (const juce::File& file)
    {
        try
        {
            return presetFile::read (file).getType().toString();
        }
        catch (const PresetException&)
        {
            return {};
        }
    }

    // Loads a preset on the editor's own path; says on `err` which file failed and why.
    std::unique_ptr<Configuration> loadPreset (const juce::String& argument, std::ostream& err)
    {
        const auto file = fileArgument (argument);

        try
        {
            return std::make_unique<Configuration> (presetFile::load (file, ids::root));
        }
        catch (const PresetException& e)
        {
            const auto rootType = e.getContext() == presetFile::presetContext ? rootTypeOf (file) : juce::String();
            err << "vaxo-cli: " << failureLine (argument, e, rootType) << "\n";
            return {};
        }
    }

    // SysEx goes only where it destroys nothing the user keeps: never into a preset (whatever the
    // name a link to it has) and never over the preset being read. A name ending in a separator
    // names a folder, even one that does not exist yet.
    std::optional<juce::String> refusalToWrite (const juce::String& destination, const juce::File& target,
                                                const std::optional<juce::File>& source)
    {
        const auto isPreset = [] (const juce::File& f) { return f.getFileName().endsWithIgnoreCase (presetExtension); };

        if (destination.endsWithChar ('/') || destination.endsWithChar (juce::File::getSeparatorChar()))
            return juce::String ("it names a folder");

        if (isPreset (target) || isPreset (atomicFile::resolveLinks (target)))
            return juce::String ("it is a preset file, and SysEx does not belong in one");

        if (source.has_value() && atomicFile::isSameFile (*source, target))
            return juce::String ("it is the preset being read");

        return std::nullopt;
    }

    // A preset goes only where it destroys nothing the user keeps: never into a .syx file and never
    // over the file being read.
    std::optional<juce::String> refusalToWritePreset (const juce::String& destination, const juce::File& target,
                                                      const juce::File& source)
    {
        const auto isSyx = [] (const juce::File& f) { return f.getFileName().endsWithIgnoreCase (syxExtension); };

        if (destination.endsWithChar ('/') || destination.endsWithChar (juce::File::getSeparatorChar()))
            return juce::String ("it names a folder");

        if (isSyx (target) || isSyx (atomicFile::resolveLinks (target)))
            return juce::String ("it is a .syx file, and a preset does not belong in one");

        if (atomicFile::isSameFile (source, target))
            return juce::String ("it is the .syx file being read");

        return std::nullopt;
    }

    // Writes to standard output, or to the file through the atomic writer; says on `err` what failed.
    int writeOut (const juce::MemoryBlock& bytes, const std::optional<juce::File>& target,
                  const juce::String& destination, std::ostream& out, std::ostream& err)
    {
        if (!target.has_value())
        {
            out.write (static_cast<const char*> (bytes.getData()), (std::streamsize) bytes.getSize());
            return finishOutput (out, success);
        }

        if (const auto written = atomicFile::write (*target, bytes.getData(), bytes.getSize()); written.failed())
        {
            err << "vaxo-cli: could not write " << escaped (destination) << ": " << written.getErrorMessage() << "\n";
            return failure;
        }
        return success;
    }

    //==============================================================================
    int syx (const juce::ArgumentList& arguments, std::ostream& out, std::ostream& err)
    {
        Parsed parsed;
        if (const auto problem = parse (arguments, {{"-o", "a FILE"}, {"--defaults", nullptr}}, parsed))
            return usageFailure (err, *problem);

        const bool useDefaults = parsed.has ("--defaults");
        if (parsed.operands.size() != (useDefaults ? 0 : 1))
            return usageFailure (err, "syx takes one PRESET or --defaults");

        std::optional<juce::File> source, target;
        if (!useDefaults)
            source = fileArgument (parsed.operands[0]);

        const auto destination = parsed.has ("-o") ? parsed.values["-o"] : standardOutput;
        if (destination != standardOutput)
        {
            target = fileArgument (destination);

            if (const auto refusal = refusalToWrite (destination, *target, source))
            {
                err << "vaxo-cli: will not write " << escaped (destination) << ": " << *refusal << "\n";
                return failure;
            }
        }

        const auto configuration =
            useDefaults ? std::make_unique<Configuration>() : loadPreset (parsed.operands[0], err);
        if (configuration == nullptr)
            return failure;

        return writeOut (wireBytes (configuration->state), target, destination, out, err);
    }

    int importSyx (const juce::ArgumentList& arguments, std::ostream& out, std::ostream& err)
    {
        Parsed parsed;
        if (const auto problem = parse (arguments, {{"-o", "a FILE"}}, parsed))
            return usageFailure (err, *problem);

        if (parsed.operands.size() != 1)
            return usageFailure (err, "import takes one SYX file");

        const auto& argument = parsed.operands[0];
        const auto source = fileArgument (argument);
        std::optional<juce::File> target;

        const auto destination = parsed.has ("-o") ? parsed.values["-o"] : standardOutput;
        if (destination != standardOutput)
        {
            target = fileArgument (destination);

            if (const auto refusal = refusalToWritePreset (destination, *target, source))
            {
                err << "vaxo-cli: will not write " << escaped (destination) << ": " << *refusal << "\n";
                return failure;
            }
        }

        // Read and checked exactly as the editor imports it: only what an upload sends is taken.
        juce::MemoryBlock bytes;
        juce::ValueTree configuration;
        auto result = UploadHistory::read (source, bytes);
        if (result.wasOk())
            result = decodeConfigurationMessages (bytes.getData(), bytes.getSize(), sysex::deviceCode, configuration);

        if (result.failed())
        {
            err << "vaxo-cli: " << escaped (argument) << ": " << escaped (result.getErrorMessage()) << "\n";
            return failure;
        }

        // Kept as the unit received it, as the editor's import keeps it, but named: the editor's
        // controls do not offer these values.
        for (const auto& finding : controlRanges::valuesTheControlsDoNotOffer (configuration))
            err << "vaxo-cli: warning: " << escaped (argument) << ": " << escaped (finding.describe()) << "\n";

        return writeOut (presetFile::toDocument (configuration), target, destination, out, err);
    }

    int check (const juce::ArgumentList& arguments, std::ostream& out, std::ostream& err)
    {
        Parsed parsed;
        if (const auto problem = parse (arguments, {}, parsed))
            return usageFailure (err, *problem);

        if (parsed.operands.isEmpty())
            return usageFailure (err, "check needs at least one PRESET");

        int status = success;
        for (const auto& argument : parsed.operands)
        {
            // Once standard output is gone nobody hears the rest.
            if (!out.good())
                break;

            juce::ValueTree asStored;
            try
            {
                asStored = presetFile::read (fileArgument (argument));
                // The editor's verdict, not a lighter one: what it would refuse is an error here.
                presetFile::prepare (asStored.createCopy(), ids::root);
            }
            catch (const PresetException& e)
            {
                const auto rootType = asStored.isValid() ? asStored.getType().toString() : juce::String();
                out << "error " << failureLine (argument, e, rootType) << "\n";
                status = failure;
                continue;
            }

            const auto findings = presetReport::examine (asStored);
            out << (findings.warnings.isEmpty() ? "ok " : "warning ") << escaped (argument) << "\n";
            for (const auto& line : findings.warnings)
                out << "  warning " << line << "\n";
            for (const auto& line : findings.missing)
                out << "  missing " << line << "\n";
        }
        return finishOutput (out, status);
    }

    int listOutputs (const juce::ArgumentList& arguments, std::ostream& out, std::ostream& err, MidiOutputs& outputs)
    {
        Parsed parsed;
        if (const auto problem = parse (arguments, {}, parsed))
            return usageFailure (err, *problem);

        if (!parsed.operands.isEmpty())
            return usageFailure (err, "outputs takes no arguments");

        const auto devices = outputs.getAvailableDevices();

        if (devices.isEmpty())
        {
            const auto complaint = midiSystemNoise::firstComplaint();
            err << "vaxo-cli: no MIDI outputs"
                << (complaint.isEmpty() ? juce::String (" found")
                                        : " (the MIDI system is not available: " + escaped (complaint) + ")")
                << "\n";
            return success;
        }

        for (int i = 0; i < devices.size(); ++i)
            out << i << "\t" << escaped (devices[i].name) << "\t" << escaped (devices[i].identifier) << "\n";
        return finishOutput (out, success);
    }

    // An output named exactly, or given by its position in the listing.
    int findOutput (const juce::Array<juce::MidiDeviceInfo>& devices, const juce::String& wanted)
    {
        for (int i = 0; i < devices.size(); ++i)
            if (devices[i].name == wanted)
                return i;

        if (wanted.containsOnly ("0123456789") && wanted.isNotEmpty() && wanted.length() < 9)
            if (const auto position = wanted.getIntValue(); position < devices.size())
                return position;

        return -1;
    }

    // Kept as the editor keeps its uploads, in the history beside the preset library. The upload
    // has happened whatever becomes of this: a history that cannot be written is a warning.
    void keepInHistory (const juce::MemoryBlock& sent, const juce::String& presetName, std::ostream& err)
    {
        const UploadHistory history (UploadHistory::folderIn (ApplicationSettings::getLibraryFolder ("vaxo")));

        if (const auto kept = history.keep (sent, juce::Time::getCurrentTime(), presetName); kept.failed())
            err << "vaxo-cli: warning: the upload is not kept in the history: " << escaped (kept.getErrorMessage())
                << "\n";
    }

    int send (const juce::ArgumentList& arguments, std::ostream& out, std::ostream& err, MidiOutputs& outputs)
    {
        Parsed parsed;
        if (const auto problem = parse (arguments, {{"--to", "an OUTPUT"}}, parsed))
            return usageFailure (err, *problem);

        if (parsed.operands.size() != 1 || !parsed.has ("--to"))
            return usageFailure (err, "send needs PRESET and --to OUTPUT");

        const auto configuration = loadPreset (parsed.operands[0], err);
        if (configuration == nullptr)
            return failure;

        const auto& target = parsed.values["--to"];
        const auto devices = outputs.getAvailableDevices();
        const auto position = findOutput (devices, target);
        if (position < 0)
        {
            err << "vaxo-cli: no MIDI output named " << named (target) << " (see vaxo-cli outputs)\n";
            return failure;
        }

        const auto name = named (devices[position].name);
        juce::MemoryBlock sent;

        switch (uploadConfiguration (outputs, position, sysex::deviceCode, configuration->state, &sent))
        {
        case UploadResult::sent:
            out << "sent " << sent.getSize() << " bytes to " << escaped (devices[position].name) << "\n";
            keepInHistory (sent, fileArgument (parsed.operands[0]).getFileNameWithoutExtension(), err);
            return finishOutput (out, success);
        case UploadResult::noDevice:
            err << "vaxo-cli: the MIDI output " << name << " has gone away\n";
            return failure;
        case UploadResult::failed:
            err << "vaxo-cli: the MIDI output " << name << " could not be opened\n";
            return failure;
        }
        return failure;
    }

    //==============================================================================
    // The bytes of explain's input: raw MIDI, or MIDI written in hex as amidi -d prints it. Which
    // one is told by the first byte that is not white space: raw MIDI starts with a status byte
    // (0x80 and above), hex text with a digit.
    class ExplainInput
    {
    public:
        ExplainInput (std::istream& streamToRead, const juce::String& nameToUse)
            : stream (streamToRead), name (nameToUse)
        {
        }

        // The next byte of MIDI; false at the end, or with `problem` set when the hex is wrong.
        bool next (juce::uint8& byte)
        {
            if (!text.has_value())
            {
                int c;
                while ((c = get()) != eof && isSpace (c))
                {
                }

                if (c == eof)
                    return false;

                text = juce::CharacterFunctions::isLetterOrDigit ((juce::juce_wchar) c) && c < 0x80;
                pending = c;
            }

            if (!*text)
            {
                const auto c = get();
                if (c == eof)
                    return false;

                byte = (juce::uint8) c;
                return true;
            }

            return nextHexByte (byte);
        }

        const juce::String& getProblem() const noexcept { return problem; }

        // Whether more input can be read without waiting for it.
        bool hasMoreAtHand() const { return stream.rdbuf() != nullptr && stream.rdbuf()->in_avail() > 0; }

    private:
        static constexpr int eof = std::char_traits<char>::eof();

        static bool isSpace (int c)
        {
            return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
        }

        int get()
        {
            if (pending != eof)
                return std::exchange (pending, eof);

            const auto c = stream.rdbuf() != nullptr ? stream.rdbuf()->sbumpc() : eof;
            if (c != eof)
                ++position;
            return c;
        }

        bool nextHexByte (juce::uint8& byte)
        {
            int c;
            while ((c = get()) != eof && isSpace (c))
            {
            }

            if (c == eof)
                return false;

            juce::String token;
            for (; c != eof && !isSpace (c); c = get())
                token += juce::String::charToString ((juce::juce_wchar) (juce::uint8) c);

            if (token.length() > 2 || !token.containsOnly ("0123456789abcdefABCDEF"))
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
        std::optional<bool> text;
        int pending = eof;
        juce::int64 position = 0;
        juce::String problem;
    };

    // The configuration a unit holds after an upload of a preset, or of a .syx file.
    std::optional<UnitConfiguration> loadUnitConfiguration (const juce::String& argument, std::ostream& err)
    {
        if (argument.endsWithIgnoreCase (syxExtension))
        {
            juce::MemoryBlock bytes;
            juce::ValueTree configuration;
            auto result = UploadHistory::read (fileArgument (argument), bytes);
            if (result.wasOk())
                result =
                    decodeConfigurationMessages (bytes.getData(), bytes.getSize(), sysex::deviceCode, configuration);

            if (result.failed())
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

    int explain (const juce::ArgumentList& arguments, std::istream& in, std::ostream& out, std::ostream& err)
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

        const auto source = parsed.operands.size() > presetCount ? parsed.operands[presetCount] : standardOutput;
        std::ifstream file;
        if (source != standardOutput)
        {
            const auto f = fileArgument (source);
            if (f.isDirectory())
            {
                err << "vaxo-cli: " << escaped (source) << ": is a folder\n";
                return failure;
            }

            file.open (f.getFullPathName().toStdString(), std::ios::binary);
            if (!file.is_open())
            {
                err << "vaxo-cli: could not read " << escaped (source) << ": " << std::strerror (errno) << "\n";
                return failure;
            }
        }

        ExplainInput input (source != standardOutput ? static_cast<std::istream&> (file) : in,
                            source != standardOutput ? source : juce::String ("standard input"));
        UnitMessageReader reader (*unit);

        MidiByteStream stream (
            [&] (const juce::MidiMessage& message)
            {
                // Timing bytes come many times a second from some ports and say nothing about a control.
                if (message.getRawDataSize() == 1 && message.getRawData()[0] >= 0xf8)
                    return;

                out << reader.read (message).describe (*unit, true) << "\n";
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

        if (const auto unfinished = stream.getUnfinishedSysExSize(); unfinished > 0)
            out << "SysEx (" << (int) unfinished << " bytes so far): not finished at the end of the input\n";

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

        return finishOutput (out, success);
    }
} // namespace

int run (const juce::StringArray& arguments, std::ostream& out, std::ostream& err, MidiOutputs& outputs)
{
    return run (arguments, std::cin, out, err, outputs);
}

int run (const juce::StringArray& arguments, std::istream& in, std::ostream& out, std::ostream& err,
         MidiOutputs& outputs)
{
    // Each argument exactly as given: ArgumentList's own constructors trim, unquote and drop empty
    // arguments, which would change file names.
    juce::ArgumentList list ("vaxo-cli", juce::StringArray());
    for (const auto& argument : arguments)
        list.arguments.add ({argument});

    if (list.size() == 0)
        return usageFailure (err, "no command given");

    int status = usageError;
    const auto showText = [&] (const juce::String& text) { status = finishOutput (out << text, success); };

    juce::ConsoleApplication application;
    application.addCommand (
        {"syx", "syx PRESET [-o FILE]", "", "", [&] (const juce::ArgumentList& a) { status = syx (a, out, err); }});
    application.addCommand (
        {"check", "check PRESET...", "", "", [&] (const juce::ArgumentList& a) { status = check (a, out, err); }});
    application.addCommand ({"outputs", "outputs", "", "",
                             [&] (const juce::ArgumentList& a) { status = listOutputs (a, out, err, outputs); }});
    application.addCommand ({"send", "send PRESET --to OUTPUT", "", "",
                             [&] (const juce::ArgumentList& a) { status = send (a, out, err, outputs); }});
    application.addCommand ({"import", "import SYX [-o FILE]", "", "",
                             [&] (const juce::ArgumentList& a) { status = importSyx (a, out, err); }});
    application.addCommand ({"explain", "explain PRESET [FILE]", "", "",
                             [&] (const juce::ArgumentList& a) { status = explain (a, in, out, err); }});
    application.addCommand (
        {"--help|-h|help", "--help", "", "", [&] (const juce::ArgumentList&) { showText (usage); }});
    application.addCommand (
        {"--version", "--version", "", "", [&] (const juce::ArgumentList&) { showText (version + "\n"); }});

    // ArgumentList also matches "-h" inside any short option and "--version=x" as "--version";
    // a command is only ever its exact name.
    const auto* command = application.findCommand (list, true);
    const auto& given = list[0].text;

    if (command == nullptr || !juce::StringArray::fromTokens (command->commandOption, "|", "").contains (given))
        return usageFailure (err, (list[0].isOption() ? "unknown option " : "unknown command ") + named (given));

    command->command (list);
    return status;
}
} // namespace commandLine
