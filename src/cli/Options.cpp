/*
 * Splits one command's arguments into its options, their values and its operands. asksForHelp
 * scans the same arguments separately for a help request. fileArgument resolves each path against
 * the working directory.
 */
#include "Options.h"

#include "TerminalText.h"

#include <algorithm>

namespace commandLine
{
std::optional<juce::String> parse (const juce::ArgumentList& arguments, std::initializer_list<Option> known,
                                   Parsed& parsed)
{
    // Index 0 is the command's name; it starts each message, so the user sees which command
    // complained.
    const auto& command = arguments[0].text;
    bool optionsEnded = false;

    for (int i = 1; i < arguments.size(); ++i)
    {
        const auto argument = arguments[i];

        // After "--" everything is an operand. "-" passes isOption but names a stream, so it is
        // taken as an operand here.
        if (optionsEnded || !argument.isOption() || argument.text == standardStream)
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
            return command + ": unknown option " + terminalText::named (argument.text);

        // Checked against both values and flags, so "-o a -o b" is refused as well as a repeated
        // flag.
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

bool asksForHelp (const juce::ArgumentList& arguments)
{
    for (int i = 1; i < arguments.size(); ++i)
    {
        const auto& text = arguments[i].text;

        if (text == endOfOptions)
            return false;

        if (text == "--help" || text == "-h")
            return true;

        // The options that take a value, whichever command is given them: their value is no request.
        if (text == "-o" || text == "--to")
            ++i;
    }

    return false;
}

juce::File fileArgument (const juce::String& path)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (path);
}
} // namespace commandLine
