/*
 * Turns a .syx file of a configuration into a preset document. The command parses its arguments
 * and picks a destination, guarded against the source file. It then reads the bytes from a file,
 * or from standard input up to the size limit, and decodes them into a configuration tree. Values
 * that the editor's controls do not offer are reported as warnings, but they are kept. The preset
 * document is then written to standard output or to the chosen file.
 */
#include "Command.h"

#include "cli/CommandLine.h"
#include "cli/Destination.h"
#include "cli/Options.h"
#include "cli/TerminalText.h"
#include "device/ConfigurationDecoder.h"
#include "model/ControlRanges.h"
#include "presets/PresetFile.h"
#include "storage/SyxFile.h"

namespace commandLine
{
namespace
{
    using terminalText::counted;
    using terminalText::escaped;

    const char* const help = "usage: vaxo-cli import SYX [-o FILE]\n"
                             "\n"
                             "Writes the preset that the .syx file SYX holds (standard input when SYX is -) to\n"
                             "standard output or to FILE, with .preset added to FILE unless it ends in .preset\n"
                             "or is a FIFO or a device. Only what an upload sends is taken.\n";

    // Reads at most `limit` bytes of standard input; more is refused rather than read whole.
    juce::Result readStandardInput (std::istream& in, juce::int64 limit, juce::MemoryBlock& bytes)
    {
        char buffer[4096];
        bytes.reset();

        // Reading goes on until the size passes the limit, so input of limit + 1 bytes or more is
        // caught without reading it whole. At most 4096 bytes beyond the limit are held.
        while (in.good() && (juce::int64) bytes.getSize() <= limit)
        {
            in.read (buffer, sizeof (buffer));
            // gcount also covers a short final read; the end of the stream that it reaches stops
            // the loop.
            bytes.append (buffer, (size_t) in.gcount());
        }

        // Only bad counts as a read error; the failbit set by a short final read at the end of the
        // stream is normal.
        if (in.bad())
            return juce::Result::fail ("could not be read");

        if ((juce::int64) bytes.getSize() > limit)
            return juce::Result::fail ("holds more than the " + counted ((size_t) limit, "byte") +
                                       " a .syx file of a configuration may hold");

        return juce::Result::ok();
    }

    int importSyx (const juce::ArgumentList& arguments, std::istream& in, std::ostream& out, std::ostream& err,
                   MidiOutputs&)
    {
        Parsed parsed;
        if (const auto problem = parse (arguments, {{"-o", "a FILE"}}, parsed))
            return usageFailure (err, *problem);

        if (parsed.operands.size() != 1)
            return usageFailure (err, "import takes one SYX file");

        const auto& argument = parsed.operands[0];
        const bool fromStandardInput = argument == standardStream;
        // With standard input there is no source file, so the destination has nothing to guard
        // against overwriting.
        const auto source = fromStandardInput ? std::nullopt : std::optional (fileArgument (argument));
        const auto sourceName = fromStandardInput ? juce::String ("standard input") : escaped (argument);

        // Without -o, the preset goes to standard output.
        const auto destination =
            destinationFor (Content::preset, parsed.has ("-o") ? parsed.value ("-o") : standardStream, source, err);
        if (!destination.has_value())
            return failure;

        // Read and checked exactly as the editor imports it: only what an upload sends is taken.
        juce::MemoryBlock bytes;
        juce::ValueTree configuration;
        auto result =
            fromStandardInput ? readStandardInput (in, syxFile::maxFileBytes, bytes) : syxFile::read (*source, bytes);
        // Decoding runs only when reading worked, so result holds the first failure of the two.
        if (result.wasOk())
            result = syxFile::decode (bytes, configuration);

        if (result.failed())
        {
            err << "vaxo-cli: " << sourceName << ": " << escaped (result.getErrorMessage()) << "\n";
            return failure;
        }

        // Kept as the unit received it, as the editor's import keeps it, but named: the editor's
        // controls do not offer these values.
        for (const auto& finding : controlRanges::valuesTheControlsDoNotOffer (configuration))
            err << "vaxo-cli: warning: " << escaped (argument) << ": " << escaped (finding.describe()) << "\n";

        // The warnings go to standard error before the document is written, so they do not mix
        // with a preset written to standard output.
        return writeOut (presetFile::toDocument (configuration), *destination, out, err);
    }
} // namespace

const Command importCommand{"import", help, &importSyx};
} // namespace commandLine
