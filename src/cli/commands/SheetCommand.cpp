/*
 * Draws a one-page sheet of a preset, or of the factory configuration, as a PDF or PNG file. The
 * arguments are checked first: one preset or --defaults, an -o file with a known extension, and a
 * paper size. Next the command checks that a writer has been held and that it can make the format
 * asked for. Only then is the preset found and loaded and its sheet content built. The writer
 * renders the sheet to bytes, which are written to the file.
 */
#include "Command.h"

#include "cli/CommandLine.h"
#include "cli/Destination.h"
#include "cli/Options.h"
#include "cli/PresetArgument.h"
#include "cli/TerminalText.h"
#include "sheet/Sheet.h"

namespace commandLine
{
namespace
{
    using terminalText::escaped;

    const char* const help = "usage: vaxo-cli sheet PRESET -o FILE [--paper a4|letter]\n"
                             "       vaxo-cli sheet --defaults -o FILE [--paper a4|letter]\n"
                             "\n"
                             "Writes a one-page sheet of PRESET, or of the factory configuration, to put beside\n"
                             "the unit: the four banks side by side, each fader with its name as the unit's\n"
                             "display shows it, its controller (the 14-bit pair in 14-bit mode) and its range,\n"
                             "each button with its note and name, the MIDI channel, the preset's name and the\n"
                             "date. FILE ending in .pdf gets a PDF, in .png a PNG picture at 150 dpi. The paper\n"
                             "is A4 unless --paper letter is given. PRESET is a preset file or the name of a\n"
                             "preset in the library.\n";

    const char* const defaultsName = "Factory configuration";

    // Set by holdSheetWriter; it stays null until then, and sheet refuses to run. Only the address
    // is stored, so the writer must outlive every call.
    const sheet::Writer* heldWriter = nullptr;

    int writeSheet (const juce::ArgumentList& arguments, std::istream&, std::ostream& out, std::ostream& err,
                    MidiOutputs&)
    {
        Parsed parsed;
        if (const auto problem =
                parse (arguments, {{"-o", "a FILE"}, {"--paper", "a4 or letter"}, {"--defaults", nullptr}}, parsed))
            return usageFailure (err, *problem);

        const bool useDefaults = parsed.has ("--defaults");
        // With --defaults there must be no operand; without it, exactly one.
        if (parsed.operands.size() != (useDefaults ? 0 : 1))
            return usageFailure (err, "sheet takes one PRESET or --defaults");

        if (!parsed.has ("-o"))
            return usageFailure (err, "sheet needs -o FILE, a .pdf or .png file");

        const auto given = parsed.value ("-o");
        // The format comes from the file's ending. Standard output and any other ending are
        // refused.
        const auto format = sheet::formatFor (fileArgument (given));
        if (given == standardStream || !format.has_value())
            return usageFailure (err, "sheet writes a .pdf or a .png file, not " + escaped (given));

        // Without --paper, the paper is A4.
        const auto paper = sheetPaperNamed (parsed.has ("--paper") ? parsed.value ("--paper") : a4Paper.name);
        if (!paper.has_value())
            return usageFailure (err, "--paper takes a4 or letter, not " + escaped (parsed.value ("--paper")));

        if (heldWriter == nullptr)
        {
            err << "vaxo-cli: this program cannot draw sheets\n";
            return failure;
        }

        // A writer that cannot make a PDF fails as a usage error, pointing to a .png file instead.
        if (*format == sheet::Format::pdf && !heldWriter->writesPdf)
        {
            err << "vaxo-cli: this build writes sheets as PNG only; name a .png file\n";
            return usageError;
        }

        std::optional<juce::File> source;
        if (!useDefaults)
        {
            source = findPreset (parsed.operands[0], err);
            if (*source == juce::File())
                return failure;
        }

        // The sheet is checked as the other outputs are: never over the preset being read.
        const auto destination = destinationFor (Content::sysEx, given, source, err);
        if (!destination.has_value())
            return failure;

        // With --defaults the configuration is a fresh one, holding the factory values.
        const auto configuration =
            useDefaults ? std::make_unique<Configuration>() : loadPreset (parsed.operands[0], *source, err);
        if (configuration == nullptr)
            return failure;

        // The sheet is titled with the defaults' name or with the preset file's name without its
        // extension, and dated today.
        const auto content =
            sheetContentFor (configuration->state.tree,
                             useDefaults ? defaultsName : source->getFileNameWithoutExtension(), sheetDateToday());

        juce::MemoryBlock bytes;
        // The sheet is drawn in memory first, so a failure to draw leaves the destination
        // unwritten.
        if (const auto drawn = heldWriter->render (content, *paper, *format, bytes); drawn.failed())
        {
            err << "vaxo-cli: could not draw the sheet: " << drawn.getErrorMessage() << "\n";
            return failure;
        }

        return writeOut (bytes, *destination, out, err);
    }
} // namespace

// Keeps only the writer's address for later calls of sheet.
void holdSheetWriter (const sheet::Writer& writer) { heldWriter = &writer; }

const Command sheetCommand{"sheet", help, &writeSheet};
} // namespace commandLine
