#include "CommandLine.h"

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
#include "presets/PresetFolders.h"
#include "presets/UploadHistory.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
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

    // "1 byte", "2 bytes".
    juce::String counted (size_t count, const juce::String& thing)
    {
        return juce::String ((juce::int64) count) + " " + thing + (count == 1 ? "" : "s");
    }

    const juce::String version{JUCE_APPLICATION_VERSION_STRING};

    const juce::String standardOutput{"-"};
    const juce::String endOfOptions{"--"};
    const juce::String presetExtension{".preset"};
    const juce::String syxExtension{".syx"};
    const juce::String productName{"vaxo"};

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
                              "  --help, -h, help           show this text (COMMAND --help: that command's)\n"
                              "  --version                  show the version\n"
                              "\n"
                              "PRESET is a preset file or, when there is no such file, the name of a preset in\n"
                              "the editor's library, with or without .preset (\"Club night\", \"Live/Club night\").\n"
                              "Without -o, or with -o -, the SysEx or the preset goes to standard output; import\n"
                              "adds .preset to the FILE it names. -- ends the options, so that the names after it\n"
                              "may start with a dash. Every upload is kept in the editor's upload history.\n"
                              "\n"
                              "explain reads MIDI from FILE, or from standard input without FILE or with a dash\n"
                              "(import reads SYX there when SYX is a dash): raw bytes (a capture file, a raw MIDI\n"
                              "port) or bytes written in hex, as amidi prints them. Running status is followed\n"
                              "and realtime bytes (clock, active sensing) are skipped. PRESET may also be a .syx\n"
                              "file, such as one from the upload history.\n"
                              "\n"
                              "Exit status: 0 on success; 1 when a file cannot be loaded or written or an output\n"
                              "cannot be used (the reason goes to standard error); 2 on wrong usage.\n"
                              "The manual page (man vaxo-cli) says more.\n";

    // What COMMAND --help prints.
    struct CommandHelp
    {
        const char* command;
        const char* text;
    };

    const CommandHelp commandHelp[] = {
        {"syx", "usage: vaxo-cli syx PRESET [-o FILE]\n"
                "       vaxo-cli syx --defaults [-o FILE]\n"
                "\n"
                "Writes the SysEx messages UPLOAD would send for PRESET, or for the factory\n"
                "configuration, to standard output or to FILE. FILE may not be a .preset file or the\n"
                "preset being read. PRESET is a preset file or the name of a preset in the library.\n"},
        {"check", "usage: vaxo-cli check PRESET...\n"
                  "\n"
                  "Checks preset files as the editor loads them: ok, warning or error for each, with\n"
                  "what is missing and which values would not be used as stored. PRESET is a preset\n"
                  "file or the name of a preset in the library. Exit status 1 when a file has an error.\n"},
        {"outputs", "usage: vaxo-cli outputs\n"
                    "\n"
                    "Lists the MIDI outputs, one a line: position, name and identifier, separated by tabs.\n"
                    "With none, says so (and why, when the MIDI system is not available) on standard error.\n"},
        {"send", "usage: vaxo-cli send PRESET --to OUTPUT\n"
                 "\n"
                 "Uploads PRESET to OUTPUT, given by its name or its position in vaxo-cli outputs,\n"
                 "and keeps the upload in the editor's upload history. PRESET is a preset file or\n"
                 "the name of a preset in the library.\n"},
        {"import", "usage: vaxo-cli import SYX [-o FILE]\n"
                   "\n"
                   "Writes the preset that the .syx file SYX holds (standard input when SYX is -) to\n"
                   "standard output or to FILE, with .preset added to FILE unless it ends in .preset\n"
                   "or is a FIFO or a device. Only what an upload sends is taken.\n"},
        {"explain", "usage: vaxo-cli explain PRESET [FILE]\n"
                    "       vaxo-cli explain --defaults [FILE]\n"
                    "\n"
                    "Says what the unit's MIDI means in the terms of PRESET (a preset file, the name of\n"
                    "a preset in the library, or a .syx file) or of the factory configuration: one line\n"
                    "per message. Reads FILE, or standard input without FILE or with -, as raw MIDI\n"
                    "bytes or as hex text (pairs of hex digits, separators and line ends only).\n"},
    };

    // A request for a command's usage: --help or -h among its options (not as the value of one,
    // as in "-o -h", nor after "--").
    bool asksForHelp (const juce::ArgumentList& arguments)
    {
        for (int i = 1; i < arguments.size(); ++i)
        {
            const auto& text = arguments[i].text;

            if (text == endOfOptions)
                return false;

            if (text == "--help" || text == "-h")
                return true;

            if (text == "-o" || text == "--to")
                ++i;
        }

        return false;
    }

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

    //==============================================================================
    // Where a PRESET argument leads. A path to something that exists is taken as it is. Otherwise
    // the argument may name a preset of the user's library: the names of its folders and then the
    // preset's, between "/", with ".preset" or without. Such a name stays inside the library: one
    // with ".." or an absolute path is no library name.
    struct PresetLocation
    {
        juce::File file; // the preset's file; empty when there is none
        bool fromLibrary = false;
        juce::String notFound; // why there is none
    };

    // The preset of that name in the folder: "Name.preset", the extension in any letter case.
    juce::File presetNamed (const juce::File& folder, const juce::String& name)
    {
        const auto stem =
            name.endsWithIgnoreCase (presetExtension) ? name.dropLastCharacters (presetExtension.length()) : name;

        if (const auto exact = folder.getChildFile (stem + presetExtension); exact.existsAsFile())
            return exact;

        for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFiles))
        {
            const auto fileName = entry.getFile().getFileName();

            if (fileName.length() == stem.length() + presetExtension.length() && fileName.startsWith (stem) &&
                isPresetFile (entry.getFile()))
                return entry.getFile();
        }

        return {};
    }

    PresetLocation locatePreset (const juce::String& argument)
    {
        const auto asPath = fileArgument (argument);

        if (asPath.exists() || asPath.isSymbolicLink() || argument.endsWithIgnoreCase (syxExtension) ||
            juce::File::isAbsolutePath (argument) || argument.startsWithChar ('~') || argument.isEmpty())
            return {asPath};

#if JUCE_WINDOWS
        const auto separators = juce::String ("/\\");
#else
        const auto separators = juce::String ("/");
#endif
        auto parts = juce::StringArray::fromTokens (argument, separators, "");
        parts.removeString (".");
        parts.removeEmptyStrings (false);

        if (parts.contains (".."))
            return {{}, false, "no such file, and no preset name of the library either: '..' would lead out of it"};

#if JUCE_WINDOWS
        if (argument.startsWithChar ('\\') || argument.containsChar (':'))
            return {{}, false, "no such file, and no preset name of the library either: a drive would lead out of it"};
#endif

        const auto libraryPath = getUserPresetFolderPath (productName);

        if (libraryPath.isEmpty())
            return {{},
                    false,
                    "no such file, and there is no preset library to look in (neither HOME nor "
                    "XDG_CONFIG_HOME is an absolute path)"};

        auto folder = juce::File (libraryPath);
        const auto name = parts[parts.size() - 1];
        parts.remove (parts.size() - 1);

        for (const auto& part : parts)
            folder = folder.getChildFile (part);

        if (const auto found = presetNamed (folder, name); found != juce::File())
            return {found, true};

        const auto looked =
            folder.getChildFile (name.endsWithIgnoreCase (presetExtension) ? name : name + presetExtension);
        return {{},
                false,
                "no such file, nor a preset of that name in the library (looked for " +
                    escaped (asPath.getFullPathName()) + " and " + escaped (looked.getFullPathName()) + ")"};
    }

    // Finds the preset an argument names; says on `err` where a preset of the library is, and
    // why none is found. Returns an empty File when there is none.
    juce::File findPreset (const juce::String& argument, std::ostream& err)
    {
        const auto location = locatePreset (argument);

        if (location.fromLibrary)
            err << "vaxo-cli: " << escaped (argument) << ": using " << escaped (location.file.getFullPathName())
                << " from the preset library\n";
        else if (location.file == juce::File())
            err << "vaxo-cli: " << escaped (argument) << ": " << location.notFound << "\n";

        return location.file;
    }

    // The file as the user named it, the editor's own message and context, then why.
    juce::String failureLine (const juce::String& argument, const juce::File& file, const PresetException& e,
                              const juce::String& rootType)
    {
        return escaped (argument) + ": Error while " + e.getContext() + ": " + juce::String::fromUTF8 (e.what()) +
               ": " + presetReport::reasonForFailure (file, e, rootType);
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
    std::unique_ptr<Configuration> loadPreset (const juce::String& argument, const juce::File& file, std::ostream& err)
    {
        try
        {
            return std::make_unique<Configuration> (presetFile::load (file, ids::root));
        }
        catch (const PresetException& e)
        {
            const auto rootType = e.getContext() == presetFile::presetContext ? rootTypeOf (file) : juce::String();
            err << "vaxo-cli: " << failureLine (argument, file, e, rootType) << "\n";
            return {};
        }
    }

    // Finds the preset an argument names and loads it; says on `err` what went wrong.
    std::unique_ptr<Configuration> loadPreset (const juce::String& argument, std::ostream& err)
    {
        const auto file = findPreset (argument, err);
        return file == juce::File() ? nullptr : loadPreset (argument, file, err);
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

    // Where import writes the preset that -o names: the name with ".preset" added, unless it has it
    // already (in any letter case) or names a FIFO or a device, which keep their names.
    juce::String presetDestination (const juce::String& destination)
    {
        if (destination.endsWithIgnoreCase (presetExtension) ||
            atomicFile::kindOf (fileArgument (destination)) == atomicFile::Kind::stream)
            return destination;

        return destination + presetExtension;
    }

    // A preset goes only where it destroys nothing the user keeps: never into a .syx file and never
    // over the file being read. A name given as a .syx file's is taken for a slip, not extended.
    std::optional<juce::String> refusalOfName (const juce::String& given)
    {
        if (given.endsWithChar ('/') || given.endsWithChar (juce::File::getSeparatorChar()))
            return juce::String ("it names a folder");

        if (given.endsWithIgnoreCase (syxExtension))
            return juce::String ("it is a .syx file's name, and a preset does not belong in one");

        return std::nullopt;
    }

    std::optional<juce::String> refusalToWritePreset (const juce::File& target, const std::optional<juce::File>& source)
    {
        if (atomicFile::resolveLinks (target).getFileName().endsWithIgnoreCase (syxExtension))
            return juce::String ("it leads to a .syx file, and a preset does not belong in one");

        if (source.has_value() && atomicFile::isSameFile (*source, target))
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
        {
            source = findPreset (parsed.operands[0], err);
            if (*source == juce::File())
                return failure;
        }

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
            useDefaults ? std::make_unique<Configuration>() : loadPreset (parsed.operands[0], *source, err);
        if (configuration == nullptr)
            return failure;

        return writeOut (wireBytes (configuration->state), target, destination, out, err);
    }

    // Reads at most `limit` bytes of standard input; more is refused rather than read whole.
    juce::Result readStandardInput (std::istream& in, juce::int64 limit, juce::MemoryBlock& bytes)
    {
        char buffer[4096];
        bytes.reset();

        while (in.good() && (juce::int64) bytes.getSize() <= limit)
        {
            in.read (buffer, sizeof (buffer));
            bytes.append (buffer, (size_t) in.gcount());
        }

        if (in.bad())
            return juce::Result::fail ("could not be read");

        if ((juce::int64) bytes.getSize() > limit)
            return juce::Result::fail ("holds more than the " + counted ((size_t) limit, "byte") +
                                       " a .syx file of a configuration may hold");

        return juce::Result::ok();
    }

    int importSyx (const juce::ArgumentList& arguments, std::istream& in, std::ostream& out, std::ostream& err)
    {
        Parsed parsed;
        if (const auto problem = parse (arguments, {{"-o", "a FILE"}}, parsed))
            return usageFailure (err, *problem);

        if (parsed.operands.size() != 1)
            return usageFailure (err, "import takes one SYX file");

        const auto& argument = parsed.operands[0];
        const bool fromStandardInput = argument == standardOutput;
        const auto source = fromStandardInput ? std::nullopt : std::optional (fileArgument (argument));
        const auto sourceName = fromStandardInput ? juce::String ("standard input") : escaped (argument);

        std::optional<juce::File> target;
        auto destination = parsed.has ("-o") ? parsed.values["-o"] : standardOutput;
        if (destination != standardOutput)
        {
            if (const auto refusal = refusalOfName (destination))
            {
                err << "vaxo-cli: will not write " << escaped (destination) << ": " << *refusal << "\n";
                return failure;
            }

            destination = presetDestination (destination);
            target = fileArgument (destination);

            if (const auto refusal = refusalToWritePreset (*target, source))
            {
                err << "vaxo-cli: will not write " << escaped (destination) << ": " << *refusal << "\n";
                return failure;
            }
        }

        // Read and checked exactly as the editor imports it: only what an upload sends is taken.
        juce::MemoryBlock bytes;
        juce::ValueTree configuration;
        auto result = fromStandardInput ? readStandardInput (in, UploadHistory::maxFileBytes, bytes)
                                        : UploadHistory::read (*source, bytes);
        if (result.wasOk())
            result = decodeConfigurationMessages (bytes.getData(), bytes.getSize(), sysex::deviceCode, configuration);

        if (result.failed())
        {
            err << "vaxo-cli: " << sourceName << ": " << escaped (result.getErrorMessage()) << "\n";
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

            const auto location = locatePreset (argument);
            if (location.file == juce::File())
            {
                out << "error " << escaped (argument) << ": " << location.notFound << "\n";
                status = failure;
                continue;
            }

            if (location.fromLibrary)
                err << "vaxo-cli: " << escaped (argument) << ": using " << escaped (location.file.getFullPathName())
                    << " from the preset library\n";

            juce::ValueTree asStored;
            try
            {
                asStored = presetFile::read (location.file);
                // The editor's verdict, not a lighter one: what it would refuse is an error here.
                presetFile::prepare (asStored.createCopy(), ids::root);
            }
            catch (const PresetException& e)
            {
                const auto rootType = asStored.isValid() ? asStored.getType().toString() : juce::String();
                out << "error " << failureLine (argument, location.file, e, rootType) << "\n";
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

    // " (the MIDI system is not available: REASON)" when the system's MIDI service could not be
    // opened (no ALSA sequencer, no permission, a configuration file it would wait on for ever),
    // in the system's words; empty otherwise.
    juce::String whyTheMidiSystemIsUnavailable (MidiOutputs& outputs)
    {
        const auto reason = outputs.getUnavailableReason();
        return reason.isEmpty() ? juce::String() : " (the MIDI system is not available: " + escaped (reason) + ")";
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
            const auto unavailable = whyTheMidiSystemIsUnavailable (outputs);
            err << "vaxo-cli: no MIDI outputs" << (unavailable.isEmpty() ? juce::String (" found") : unavailable)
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

        const auto preset = findPreset (parsed.operands[0], err);
        if (preset == juce::File())
            return failure;

        const auto configuration = loadPreset (parsed.operands[0], preset, err);
        if (configuration == nullptr)
            return failure;

        const auto& target = parsed.values["--to"];
        const auto devices = outputs.getAvailableDevices();
        const auto position = findOutput (devices, target);
        if (position < 0)
        {
            const auto unavailable = devices.isEmpty() ? whyTheMidiSystemIsUnavailable (outputs) : juce::String();
            err << "vaxo-cli: no MIDI output named " << named (target)
                << (unavailable.isEmpty() ? juce::String (" (see vaxo-cli outputs)") : unavailable) << "\n";
            return failure;
        }

        const auto name = named (devices[position].name);
        juce::MemoryBlock sent;

        switch (uploadConfiguration (outputs, position, sysex::deviceCode, configuration->state, &sent))
        {
        case UploadResult::sent:
            out << "sent " << counted (sent.getSize(), "byte") << " to " << escaped (devices[position].name) << "\n";
            keepInHistory (sent, preset.getFileNameWithoutExtension(), err);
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

        // Input that cannot be read twice is decided on at the latest after this many bytes of hex
        // text without a line end.
        static constexpr size_t maxUndecidedBytes = 1 << 16;

        static bool isSeparator (int c) { return c == ' ' || c == '\t' || c == ','; }
        static bool isLineEnd (int c) { return c == '\n' || c == '\r'; }
        static bool isHexDigit (int c)
        {
            return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        }
        static bool isHexText (int c) { return isHexDigit (c) || isSeparator (c) || isLineEnd (c); }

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

        ExplainInput input (source != standardOutput ? static_cast<std::istream&> (file) : in,
                            source != standardOutput ? source : juce::String ("standard input"));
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

        const auto inputName = source != standardOutput ? escaped (source) : juce::String ("standard input");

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
                             [&] (const juce::ArgumentList& a) { status = importSyx (a, in, out, err); }});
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

    for (const auto& help : commandHelp)
        if (given == help.command && asksForHelp (list))
            return finishOutput (out << help.text, success);

    command->command (list);
    return status;
}
} // namespace commandLine
