#pragma once

#include <juce_core/juce_core.h>

// The file named on the editor's command line: what a double-click on a preset, the desktop's
// "Open with" or a user at a terminal asks the editor to open.
namespace commandLineFile
{
// The first argument that is not an option ("--virtual-unit"; everything after "--" counts as a
// file), as a file: a relative path is taken against `workingDirectory`. None when there is none.
juce::File find (const juce::StringArray& arguments, const juce::File& workingDirectory);

// Whether the argument that find takes names its file by a full path, so that another process,
// working elsewhere, finds the same file.
bool namesFileByFullPath (const juce::StringArray& arguments);

// The arguments of a command line as one text, split at spaces outside double quotes and
// unquoted: how Windows hands a running program the command line of a later start.
juce::StringArray split (const juce::String& commandLine);
} // namespace commandLineFile
