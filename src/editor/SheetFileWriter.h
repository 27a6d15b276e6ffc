#pragma once

#include "sheet/SheetPaper.h"

#include <juce_data_structures/juce_data_structures.h>

// Writes the sheet for the desk of a configuration to a file, as "Print sheet…" asks: a PNG is
// drawn here, by JUCE; a PDF is left to the companion program vaxo-cli-sheet, which holds the PDF
// library, so that the editor never loads it. The companion is handed the configuration as a
// temporary preset file named after the preset, and runs with its arguments as a list, never
// through a shell, for a bounded time.
class SheetFileWriter
{
public:
    // What came of it: whether the file was written, and a sentence for the user that names the
    // file written or says why it was not (with the companion's own words, when it failed).
    struct Outcome
    {
        bool written = false;
        juce::String message;
    };

    // Where the companion is looked for, in this order: beside the program, then in the folder
    // of helper programs of an installed tree, as vaxo-cli looks for it.
    static juce::Array<juce::File> companionPlaces();

    // Whether this build can write a PDF at all (not on Windows, which has no companion).
    static bool writesPdf() noexcept;

    // Looks for the companion in the given places, the first that exists.
    explicit SheetFileWriter (juce::Array<juce::File> companionPlacesToUse = companionPlaces());

    // Writes the sheet of the configuration (only read) under the preset's name and today's date.
    // The format follows the file's extension, .pdf or .png; anything else is refused.
    Outcome write (const juce::ValueTree& configuration, const juce::String& presetName, const SheetPaper& paper,
                   const juce::File& target) const;

    // How long the companion may take before it is stopped; it needs a fraction of a second.
    static constexpr int companionTimeLimitMilliseconds = 20000;

private:
    juce::Result writePng (const juce::ValueTree& configuration, const juce::String& presetName,
                           const SheetPaper& paper, const juce::File& target) const;
    juce::Result writePdf (const juce::ValueTree& configuration, const juce::String& presetName,
                           const SheetPaper& paper, const juce::File& target) const;

    juce::Array<juce::File> places;
};
