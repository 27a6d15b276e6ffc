#pragma once

#include "device/MidiOutputs.h"

#include <juce_core/juce_core.h>

#include <istream>
#include <ostream>

// vaxo-cli: the editor's main job without a window. Loads presets through the editor's own
// loader, encodes them with the editor's encoder and sends them through the same MIDI seam.
namespace commandLine
{
enum ExitStatus
{
    success = 0,
    failure = 1,
    usageError = 2
};

// What vaxo-cli prints for --help, and after a line saying what is wrong with the usage.
extern const char* const usage;

// Says what is wrong with the usage, then the usage; the exit status of wrong usage.
int usageFailure (std::ostream& err, const juce::String& problem);

// Runs one command (arguments without the program name, each as given). Raw SysEx bytes and
// listings go to `out`, diagnostics to `err`. When `out` cannot be written the result is
// failure; saying so, with the system's reason, is left to the caller, which knows what `out` is.
int run (const juce::StringArray& arguments, std::ostream& out, std::ostream& err, MidiOutputs& outputs);

// The same, with `in` as standard input (which "explain" reads when it names no file).
int run (const juce::StringArray& arguments, std::istream& in, std::ostream& out, std::ostream& err,
         MidiOutputs& outputs);
} // namespace commandLine
