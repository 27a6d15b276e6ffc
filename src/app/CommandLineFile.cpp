/*
 * Finds the file a command line names and splits one command-line text into arguments. find and
 * namesFileByFullPath share fileArgument, which passes over options until the first "--" and
 * returns the first non-empty argument left; a lone "-" counts as a name.
 */
#include "CommandLineFile.h"

namespace
{
const juce::String endOfOptions{"--"};

// The argument naming the file, or an empty text.
juce::String fileArgument (const juce::StringArray& arguments)
{
    bool optionsEnded = false;

    for (const auto& argument : arguments)
    {
        // Only the first "--" ends the options; a second one is taken as a file name.
        if (!optionsEnded && argument == endOfOptions)
        {
            optionsEnded = true;
            continue;
        }

        // Options the editor does not know are passed over as before, never taken for a file.
        if (!optionsEnded && argument.startsWith ("-") && argument != "-")
            continue;

        if (argument.isNotEmpty())
            return argument;
    }

    return {};
}
} // namespace

juce::File commandLineFile::find (const juce::StringArray& arguments, const juce::File& workingDirectory)
{
    const auto argument = fileArgument (arguments);

    if (argument.isEmpty())
        return {};

    return juce::File::isAbsolutePath (argument) ? juce::File (argument) : workingDirectory.getChildFile (argument);
}

bool commandLineFile::namesFileByFullPath (const juce::StringArray& arguments)
{
    return juce::File::isAbsolutePath (fileArgument (arguments));
}

juce::StringArray commandLineFile::split (const juce::String& commandLine)
{
    juce::StringArray arguments;
    // Quoted text stays one argument, spaces included; unquoted then strips its quotes.
    arguments.addTokens (commandLine, " ", "\"");
    arguments.removeEmptyStrings();

    for (auto& argument : arguments)
        argument = argument.unquoted();

    return arguments;
}
