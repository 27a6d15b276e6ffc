#pragma once

#include "presets/PresetException.h"

#include <juce_data_structures/juce_data_structures.h>

// What vaxo-cli tells a user about a preset file: why one could not be loaded, and what in one
// that loads is missing or will not be used as stored.
namespace presetReport
{
// Why the editor refused the file, in a user's words: a missing file, a folder, a FIFO or
// device, a file too large, empty or unreadable, XML the reader refuses, another root element.
// `rootType` is the root element's name when the XML was read; empty otherwise.
juce::String reasonForFailure (const juce::File& file, const PresetException& failure,
                               const juce::String& rootType = {});

struct Findings
{
    // Parameters the file lacks (the factory value stands in), a whole section as one line.
    juce::StringArray missing;

    // Values the editor or the unit would not take as stored: not a number, outside the range
    // the editor's controls offer, not one of its steps, control characters in a text, values
    // clamped or characters replaced on the way to the unit. A file with none is "ok".
    juce::StringArray warnings;
};

// Looks at the tree as it was read from the file, before factory values complete it.
Findings examine (const juce::ValueTree& asStored);
} // namespace presetReport
