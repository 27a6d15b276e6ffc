/*
 * Prints the MIDI outputs as tab-separated lines on standard output, each numbered by the position
 * that send accepts as --to. An empty list is reported on standard error and still counts as
 * success. It also provides the shared sentence that gives the reason the MIDI system is
 * unavailable.
 */
#include "Command.h"

#include "cli/CommandLine.h"
#include "cli/Destination.h"
#include "cli/Options.h"
#include "cli/TerminalText.h"

namespace commandLine
{
namespace
{
    using terminalText::escaped;

    const char* const help = "usage: vaxo-cli outputs\n"
                             "\n"
                             "Lists the MIDI outputs, one a line: position, name and identifier, separated by tabs.\n"
                             "With none, says so (and why, when the MIDI system is not available) on standard error.\n";

    int listOutputs (const juce::ArgumentList& arguments, std::istream&, std::ostream& out, std::ostream& err,
                     MidiOutputs& outputs)
    {
        Parsed parsed;
        if (const auto problem = parse (arguments, {}, parsed))
            return usageFailure (err, *problem);

        if (!parsed.operands.isEmpty())
            return usageFailure (err, "outputs takes no arguments");

        const auto devices = outputs.getAvailableDevices();

        // Having no outputs is not a failure: standard output stays empty, and the reason goes to
        // standard error.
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
} // namespace

juce::String whyTheMidiSystemIsUnavailable (MidiOutputs& outputs)
{
    const auto reason = outputs.getUnavailableReason();
    // With no reason, the result is empty, and callers write their own ending, such as " found".
    return reason.isEmpty() ? juce::String() : " (the MIDI system is not available: " + escaped (reason) + ")";
}

const Command outputsCommand{"outputs", help, &listOutputs};
} // namespace commandLine
