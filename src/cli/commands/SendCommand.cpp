/*
 * Uploads a preset to a MIDI output and keeps the upload in the editor's history. The steps run in
 * order: parse the arguments, find and load the preset, match --to against the current device
 * list, then upload. Only after a successful upload are the bytes sent reported and kept. Every
 * failure before the upload ends the command with nothing sent.
 */
#include "Command.h"

#include "cli/CommandLine.h"
#include "cli/Destination.h"
#include "cli/Options.h"
#include "cli/PresetArgument.h"
#include "cli/TerminalText.h"
#include "device/ConfigurationMessages.h"
#include "device/Upload.h"
#include "storage/ApplicationSettings.h"
#include "storage/LibraryFolder.h"
#include "storage/UploadHistory.h"

namespace commandLine
{
namespace
{
    using terminalText::counted;
    using terminalText::escaped;
    using terminalText::named;

    const char* const help = "usage: vaxo-cli send PRESET --to OUTPUT\n"
                             "\n"
                             "Uploads PRESET to OUTPUT, given by its name or its position in vaxo-cli outputs,\n"
                             "and keeps the upload in the editor's upload history. PRESET is a preset file or\n"
                             "the name of a preset in the library.\n";

    // An output named exactly, or given by its position in the listing.
    int findOutput (const juce::Array<juce::MidiDeviceInfo>& devices, const juce::String& wanted)
    {
        // A name match is tried first, so an output named "1" is chosen over the output at
        // position 1.
        for (int i = 0; i < devices.size(); ++i)
            if (devices[i].name == wanted)
                return i;

        // Only digits are accepted, and fewer than nine of them, so getIntValue cannot overflow or
        // go negative. The position must also lie within the list.
        if (wanted.containsOnly ("0123456789") && wanted.isNotEmpty() && wanted.length() < 9)
            if (const auto position = wanted.getIntValue(); position < devices.size())
                return position;

        return -1;
    }

    // Kept as the editor keeps its uploads, in the history beside the preset library. The upload
    // has happened whatever becomes of this: a history that cannot be written is a warning.
    void keepInHistory (const juce::MemoryBlock& sent, const juce::String& presetName, std::ostream& err)
    {
        const UploadHistory history (UploadHistory::folderIn (getLibraryFolder ("vaxo")));

        if (const auto kept = history.keep (sent, juce::Time::getCurrentTime(), presetName); kept.failed())
            err << "vaxo-cli: warning: the upload is not kept in the history: " << escaped (kept.getErrorMessage())
                << "\n";
    }

    int send (const juce::ArgumentList& arguments, std::istream&, std::ostream& out, std::ostream& err,
              MidiOutputs& outputs)
    {
        Parsed parsed;
        if (const auto problem = parse (arguments, {{"--to", "an OUTPUT"}}, parsed))
            return usageFailure (err, *problem);

        if (parsed.operands.size() != 1 || !parsed.has ("--to"))
            return usageFailure (err, "send needs PRESET and --to OUTPUT");

        // An empty File means no preset was found under that argument.
        const auto preset = findPreset (parsed.operands[0], err);
        if (preset == juce::File())
            return failure;

        const auto configuration = loadPreset (parsed.operands[0], preset, err);
        if (configuration == nullptr)
            return failure;

        const auto& target = parsed.value ("--to");
        const auto devices = outputs.getAvailableDevices();
        const auto position = findOutput (devices, target);
        if (position < 0)
        {
            // The system's reason is given only when there are no outputs at all; otherwise the
            // listing is suggested.
            const auto unavailable = devices.isEmpty() ? whyTheMidiSystemIsUnavailable (outputs) : juce::String();
            err << "vaxo-cli: no MIDI output named " << named (target)
                << (unavailable.isEmpty() ? juce::String (" (see vaxo-cli outputs)") : unavailable) << "\n";
            return failure;
        }

        const auto name = named (devices[position].name);
        juce::MemoryBlock sent;

        // sent receives the bytes the upload sent; their count is reported and the same bytes are
        // kept in the history.
        switch (uploadConfiguration (outputs, position, sysex::deviceCode, configuration->state, &sent))
        {
        case UploadResult::sent:
            out << "sent " << counted (sent.getSize(), "byte") << " to " << escaped (devices[position].name) << "\n";
            // The history is written after success has been reported, and its failure is only a
            // warning, so the result stays success.
            keepInHistory (sent, preset.getFileNameWithoutExtension(), err);
            return finishOutput (out, success);
        case UploadResult::noDevice:
            err << "vaxo-cli: the MIDI output " << name << " has gone away\n";
            return failure;
        case UploadResult::failed:
            err << "vaxo-cli: the MIDI output " << name << " could not be opened\n";
            return failure;
        }
        // Reached only for a result that is none of the three cases above.
        return failure;
    }
} // namespace

const Command sendCommand{"send", help, &send};
} // namespace commandLine
