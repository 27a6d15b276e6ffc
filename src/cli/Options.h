#pragma once

#include <juce_core/juce_core.h>

#include <initializer_list>
#include <map>
#include <optional>

// vaxo-cli's one reading of a command's arguments: its options, its operands, and whether it is
// asked for its usage.
namespace commandLine
{
// "-" as a FILE or SYX: standard output or standard input.
inline const juce::String standardStream{"-"};

// Ends the options: every argument after it is an operand, whatever it starts with.
inline const juce::String endOfOptions{"--"};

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

    // The value given to an option that takes one; empty when it was not given.
    juce::String value (const char* option) const
    {
        const auto found = values.find (option);
        return found != values.end() ? found->second : juce::String();
    }
};

// Reads the arguments after the command: the options it knows, each at most once and with its
// value where it takes one (the next argument, whatever it looks like, so "-o -" names standard
// output), and the operands. "--" ends the options and "-" alone is an operand; any other
// argument that starts with a dash is an unknown option, wherever it stands. Returns what is
// wrong with the usage, if anything.
std::optional<juce::String> parse (const juce::ArgumentList& arguments, std::initializer_list<Option> known,
                                   Parsed& parsed);

// A request for a command's usage: --help or -h among its options (not as the value of one, as in
// "-o -h", nor after "--").
bool asksForHelp (const juce::ArgumentList& arguments);

// A file argument, relative to the working directory unless it is absolute.
juce::File fileArgument (const juce::String& path);
} // namespace commandLine
