/*
 * Writes the SysEx messages that an upload would send for a preset, or for the factory
 * configuration. The arguments are checked, the source preset is found, and the destination is
 * checked against it before anything is loaded. The messages are then built from the
 * configuration's state, framed, and written out.
 */
#include "Command.h"

#include "cli/CommandLine.h"
#include "cli/Destination.h"
#include "cli/Options.h"
#include "cli/PresetArgument.h"
#include "device/ConfigurationMessages.h"

namespace commandLine
{
namespace
{
    const char* const help = "usage: vaxo-cli syx PRESET [-o FILE]\n"
                             "       vaxo-cli syx --defaults [-o FILE]\n"
                             "\n"
                             "Writes the SysEx messages UPLOAD would send for PRESET, or for the factory\n"
                             "configuration, to standard output or to FILE. FILE may not be a .preset file or the\n"
                             "preset being read. PRESET is a preset file or the name of a preset in the library.\n";

    int syx (const juce::ArgumentList& arguments, std::istream&, std::ostream& out, std::ostream& err, MidiOutputs&)
    {
        Parsed parsed;
        if (const auto problem = parse (arguments, {{"-o", "a FILE"}, {"--defaults", nullptr}}, parsed))
            return usageFailure (err, *problem);

        const bool useDefaults = parsed.has ("--defaults");
        // With --defaults there must be no operand; without it, exactly one.
        if (parsed.operands.size() != (useDefaults ? 0 : 1))
            return usageFailure (err, "syx takes one PRESET or --defaults");

        std::optional<juce::File> source;
        if (!useDefaults)
        {
            source = findPreset (parsed.operands[0], err);
            if (*source == juce::File())
                return failure;
        }

        // Without -o, the messages go to standard output. The source is given so the destination
        // cannot be the preset being read.
        const auto destination =
            destinationFor (Content::sysEx, parsed.has ("-o") ? parsed.value ("-o") : standardStream, source, err);
        if (!destination.has_value())
            return failure;

        // With --defaults a fresh configuration supplies the factory values.
        const auto configuration =
            useDefaults ? std::make_unique<Configuration>() : loadPreset (parsed.operands[0], *source, err);
        if (configuration == nullptr)
            return failure;

        // The same device code and builder give the bytes that an upload of this configuration
        // would carry.
        return writeOut (
            frameConfigurationMessages (buildConfigurationMessages (sysex::deviceCode, configuration->state)),
            *destination, out, err);
    }
} // namespace

const Command syxCommand{"syx", help, &syx};
} // namespace commandLine
