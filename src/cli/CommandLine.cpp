/*
 * Hands vaxo-cli's arguments to one command. The first argument is compared, exactly, with the
 * help and version requests and then with each command's name. The whole list, command name
 * included, goes to the command that matches. The argument list is built by hand so that every
 * argument keeps its text. Every path that prints ends through finishOutput, so a standard output
 * that could not be written gives failure.
 */
#include "CommandLine.h"

#include "Destination.h"
#include "Options.h"
#include "TerminalText.h"
#include "commands/Command.h"

#include <iostream>

namespace commandLine
{
namespace
{
    const juce::String version{JUCE_APPLICATION_VERSION_STRING};

    // Each entry is compared with the first argument in this order, and the first that matches
    // runs; a word not listed here is reported as unknown.
    const Command* const commands[] = {&syxCommand,    &checkCommand,   &outputsCommand, &sendCommand,
                                       &importCommand, &explainCommand, &diffCommand,    &sheetCommand};
} // namespace

int run (const juce::StringArray& arguments, std::ostream& out, std::ostream& err, MidiOutputs& outputs)
{
    // Uses std::cin as standard input when the caller gives no stream of its own.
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

    // A command is only ever its exact name.
    const auto& given = list[0].text;

    if (given == "--help" || given == "-h" || given == "help")
        return finishOutput (out << usage, success);

    if (given == "--version")
        return finishOutput (out << version << "\n", success);

    for (const auto* command : commands)
    {
        if (given != command->name)
            continue;

        // Help is checked only after a command matched, so "send --help" prints send's usage
        // instead of sending anything.
        if (asksForHelp (list))
            return finishOutput (out << command->help, success);

        return command->run (list, in, out, err, outputs);
    }

    // A first argument that starts with a dash is reported as an unknown option, any other as an
    // unknown command.
    return usageFailure (err,
                         (list[0].isOption() ? "unknown option " : "unknown command ") + terminalText::named (given));
}
} // namespace commandLine
