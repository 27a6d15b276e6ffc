#include "CommandLine.h"

#include "device/ConfigurationMessages.h"
#include "device/Upload.h"
#include "model/ControllerState.h"
#include "model/Defaults.h"
#include "model/Identifiers.h"
#include "presets/PresetException.h"
#include "presets/PresetFile.h"

namespace commandLine
{
namespace
{
const juce::String version{JUCE_APPLICATION_VERSION_STRING};

// The device code the editor opens its first message with.
constexpr int deviceCode = 0x010100;

const char* const usage = "usage: vaxo-cli COMMAND [ARGUMENTS]\n"
                          "\n"
                          "Commands:\n"
                          "  syx PRESET [-o FILE]       write the SysEx messages UPLOAD would send for PRESET\n"
                          "  syx --defaults [-o FILE]   the same for the factory configuration\n"
                          "  check PRESET...            check preset files as the editor loads them\n"
                          "  outputs                    list the MIDI outputs (position, name, identifier)\n"
                          "  send PRESET --to OUTPUT    upload PRESET to OUTPUT (its name or position)\n"
                          "  --help                     show this text\n"
                          "  --version                  show the version\n";

int usageFailure (std::ostream& err, const juce::String& problem)
{
    err << "vaxo-cli: " << problem << "\n\n" << usage;
    return usageError;
}

std::string errorLine (const PresetException& e)
{
    return "Error while " + e.getContext().toStdString() + ": " + e.what();
}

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
    for (const auto& payload : buildConfigurationMessages (deviceCode, state))
    {
        const auto message = juce::MidiMessage::createSysExMessage (payload.data(), (int) payload.size());
        bytes.append (message.getRawData(), (size_t) message.getRawDataSize());
    }
    return bytes;
}

// Writes beside the target and moves over it, so that a failed write never leaves half a file.
bool writeAtomically (const juce::File& target, const juce::MemoryBlock& bytes)
{
    juce::TemporaryFile temporary (target, juce::TemporaryFile::useHiddenFile);
    {
        juce::FileOutputStream stream (temporary.getFile());
        if (stream.failedToOpen() || !stream.write (bytes.getData(), bytes.getSize()))
            return false;
        stream.flush();
        if (stream.getStatus().failed())
            return false;
    }
    return temporary.overwriteTargetFileWithTemporary();
}

juce::File fileArgument (const juce::String& path)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (path);
}

int syx (const juce::StringArray& arguments, std::ostream& out, std::ostream& err)
{
    juce::String source, destination;
    bool useDefaults = false;

    for (int i = 1; i < arguments.size(); ++i)
    {
        const auto& argument = arguments[i];
        if (argument == "-o" && i + 1 < arguments.size())
            destination = arguments[++i];
        else if (argument == "--defaults")
            useDefaults = true;
        else if (!argument.startsWith ("-") && source.isEmpty())
            source = argument;
        else
            return usageFailure (err, "syx: unexpected argument '" + argument + "'");
    }

    if (useDefaults == source.isNotEmpty())
        return usageFailure (err, "syx takes one PRESET or --defaults");

    std::unique_ptr<Configuration> configuration;
    try
    {
        configuration = useDefaults
                            ? std::make_unique<Configuration>()
                            : std::make_unique<Configuration> (presetFile::load (fileArgument (source), ids::root));
    }
    catch (const PresetException& e)
    {
        err << errorLine (e) << "\n";
        return failure;
    }

    const auto bytes = wireBytes (configuration->state);

    if (destination.isEmpty())
    {
        out.write (static_cast<const char*> (bytes.getData()), (std::streamsize) bytes.getSize());
        out.flush();
        return out.good() ? success : failure;
    }

    if (!writeAtomically (fileArgument (destination), bytes))
    {
        err << "vaxo-cli: could not write " << destination << "\n";
        return failure;
    }
    return success;
}

juce::String sectionName (int bank)
{
    return bank == ids::globalBank ? juce::String ("global") : juce::String ("bank ") + "ABCD"[bank];
}

// What a user should know about a preset that loads: parameters it lacks (their factory values
// are used) and values the unit cannot take (sent clamped, or with characters replaced).
void reportFindings (const juce::ValueTree& asStored, std::ostream& out)
{
    defaults::forEachParameter (
        [&] (const juce::Identifier& parameter, int bank)
        {
            const auto list = asStored.getChildWithName (ids::listTypes[(size_t) bank]);
            const auto node = list.getChildWithProperty (ids::id, parameter.toString());
            if (!node.isValid() || node[ids::value].isVoid())
                out << "  missing " << sectionName (bank) << " " << parameter.toString() << ": factory value "
                    << defaults::valueFor (parameter, bank).toString() << " used\n";
        });

    Configuration configuration (asStored.createCopy());
    presetFile::completeWithFactoryDefaults (configuration.state.tree);

    std::vector<EncodingAdjustment> adjustments;
    buildConfigurationMessages (deviceCode, configuration.state, &adjustments);

    for (const auto& adjustment : adjustments)
        out << "  " << (adjustment.kind == EncodingAdjustment::Kind::clamped ? "out of range " : "not sendable ")
            << sectionName (adjustment.bank) << " " << adjustment.parameter.toString() << ": \""
            << adjustment.storedValue.toString()
            << (adjustment.kind == EncodingAdjustment::Kind::clamped ? "\" sent clamped\n"
                                                                     : "\" sent with '?' for unshowable characters\n");
}

int check (const juce::StringArray& arguments, std::ostream& out, std::ostream& err)
{
    if (arguments.size() < 2)
        return usageFailure (err, "check needs at least one PRESET");

    int status = success;
    for (int i = 1; i < arguments.size(); ++i)
    {
        const auto file = fileArgument (arguments[i]);
        try
        {
            auto tree = presetFile::read (file);
            presetFile::checkType (tree, ids::root);
            out << "ok " << arguments[i] << "\n";
            reportFindings (tree, out);
        }
        catch (const PresetException& e)
        {
            out << "error " << arguments[i] << ": " << errorLine (e) << "\n";
            status = failure;
        }
    }
    return status;
}

int listOutputs (const juce::StringArray& arguments, std::ostream& out, std::ostream& err, MidiOutputs& outputs)
{
    if (arguments.size() != 1)
        return usageFailure (err, "outputs takes no arguments");

    const auto devices = outputs.getAvailableDevices();
    for (int i = 0; i < devices.size(); ++i)
        out << i << "\t" << devices[i].name << "\t" << devices[i].identifier << "\n";
    return success;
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

int send (const juce::StringArray& arguments, std::ostream& out, std::ostream& err, MidiOutputs& outputs)
{
    juce::String source, target;
    bool haveTarget = false;

    for (int i = 1; i < arguments.size(); ++i)
    {
        if (arguments[i] == "--to" && i + 1 < arguments.size())
        {
            target = arguments[++i];
            haveTarget = true;
        }
        else if (source.isEmpty() && !arguments[i].startsWith ("-"))
            source = arguments[i];
        else
            return usageFailure (err, "send: unexpected argument '" + arguments[i] + "'");
    }

    if (source.isEmpty() || !haveTarget)
        return usageFailure (err, "send needs PRESET and --to OUTPUT");

    std::unique_ptr<Configuration> configuration;
    try
    {
        configuration = std::make_unique<Configuration> (presetFile::load (fileArgument (source), ids::root));
    }
    catch (const PresetException& e)
    {
        err << errorLine (e) << "\n";
        return failure;
    }

    const auto devices = outputs.getAvailableDevices();
    const auto position = findOutput (devices, target);
    if (position < 0)
    {
        err << "vaxo-cli: no MIDI output named '" << target << "' (see vaxo-cli outputs)\n";
        return failure;
    }

    // Counted before the upload, from the same model, so the figure is what went out.
    const auto size = wireBytes (configuration->state).getSize();

    switch (uploadConfiguration (outputs, position, deviceCode, configuration->state))
    {
    case UploadResult::sent:
        out << "sent " << size << " bytes to " << devices[position].name << "\n";
        return success;
    case UploadResult::noDevice:
        err << "vaxo-cli: the MIDI output '" << devices[position].name << "' has gone away\n";
        return failure;
    case UploadResult::failed:
        err << "vaxo-cli: the MIDI output '" << devices[position].name << "' could not be opened\n";
        return failure;
    }
    return failure;
}
} // namespace

int run (const juce::StringArray& arguments, std::ostream& out, std::ostream& err, MidiOutputs& outputs)
{
    if (arguments.isEmpty())
        return usageFailure (err, "no command given");

    const auto& command = arguments[0];

    if (command == "--help" || command == "-h" || command == "help")
    {
        out << usage;
        return success;
    }
    if (command == "--version")
    {
        out << version << "\n";
        return success;
    }
    if (command == "syx")
        return syx (arguments, out, err);
    if (command == "check")
        return check (arguments, out, err);
    if (command == "outputs")
        return listOutputs (arguments, out, err, outputs);
    if (command == "send")
        return send (arguments, out, err, outputs);

    return usageFailure (err, "unknown command '" + command + "'");
}
} // namespace commandLine
