#include "Command.h"

#include "cli/CommandLine.h"
#include "cli/Options.h"
#include "cli/PresetArgument.h"
#include "cli/TerminalText.h"
#include "device/ConfigurationDiff.h"
#include "storage/SyxFile.h"

#include <optional>
#include <vector>

namespace commandLine
{
namespace
{
    using terminalText::escaped;

    const char* const help = "usage: vaxo-cli diff A B\n"
                             "\n"
                             "Lists what differs from A to B, one line each (\"bank B fader 2 controller (7-bit):\n"
                             "21 -> 22\"). A and B are preset files, names of presets in the library, .syx files, or\n"
                             "--defaults for the factory configuration. Between two presets every parameter\n"
                             "counts, names in full; with a .syx file on either side, what the unit receives (the\n"
                             "controllers of the resolution in use, names as the display shows them). Exit status\n"
                             "0 when they are equal, 1 when they differ, 2 on wrong usage or a file that cannot\n"
                             "be loaded.\n";

    const juce::String defaultsOption{"--defaults"};

    // What diff, like diff(1), answers when it cannot compare: 1 says "they differ".
    constexpr int trouble = usageError;

    struct Side
    {
        juce::ValueTree configuration;
        bool fromSyx = false;
    };

    // A or B: the factory configuration, a .syx file read as an import reads it, or a preset
    // loaded as the editor loads it. Says on `err` why one cannot be loaded.
    std::optional<Side> load (const juce::String& argument, bool defaults, std::ostream& err)
    {
        if (defaults)
            return Side{Configuration().state.tree};

        if (const auto configuration = loadConfiguration (argument, err))
            return Side{*configuration, argument.endsWithIgnoreCase (syxFile::extension)};

        return std::nullopt;
    }

    int diff (const juce::ArgumentList& arguments, std::istream&, std::ostream& out, std::ostream& err, MidiOutputs&)
    {
        Parsed parsed;
        if (const auto problem = parse (arguments, {{"--defaults", nullptr}}, parsed))
            return usageFailure (err, *problem);

        // --defaults stands for the side where it is given, so the sides are taken in order; after
        // "--" every argument is a file, whatever it reads like.
        struct Given
        {
            juce::String argument;
            bool defaults;
        };

        std::vector<Given> sides;
        bool optionsEnded = false;
        for (int i = 1; i < arguments.size(); ++i)
        {
            const auto& text = arguments[i].text;
            if (!optionsEnded && text == endOfOptions)
                optionsEnded = true;
            else
                sides.push_back ({text, !optionsEnded && text == defaultsOption});
        }

        if (sides.size() != 2)
            return usageFailure (err, "diff takes two PRESETs (or --defaults for one of them)");

        const auto first = load (sides[0].argument, sides[0].defaults, err);
        const auto second = first.has_value() ? load (sides[1].argument, sides[1].defaults, err) : std::nullopt;
        if (!first.has_value() || !second.has_value())
            return trouble;

        const auto terms = first->fromSyx || second->fromSyx ? configurationDiff::Terms::asTheUnitReceives
                                                             : configurationDiff::Terms::everyParameter;

        const auto differences = configurationDiff::compare (first->configuration, second->configuration, terms);
        for (const auto& difference : differences)
        {
            // Names come from files: escaped and quoted so that each line is one difference.
            const auto value = [&difference] (const juce::String& v)
            { return difference.isName ? terminalText::quoted (v) : escaped (v); };

            out << difference.what << ": " << value (difference.before) << " \xe2\x86\x92 " << value (difference.after)
                << "\n";
        }

        // Output that did not arrive is trouble, not a "differ".
        out.flush();
        return !out.good() ? trouble : differences.empty() ? success : failure;
    }
} // namespace

const Command diffCommand{"diff", help, &diff};
} // namespace commandLine
