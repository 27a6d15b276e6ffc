#pragma once

#include "device/MidiOutputs.h"

#include <juce_core/juce_core.h>

#include <istream>
#include <ostream>

namespace sheet
{
struct Writer;
}

namespace commandLine
{
// One of vaxo-cli's commands.
struct Command
{
    const char* name;
    const char* help; // what COMMAND --help prints

    // Runs it with its arguments (its own name first), the standard streams and the MIDI outputs;
    // returns the exit status.
    int (*run) (const juce::ArgumentList& arguments, std::istream& in, std::ostream& out, std::ostream& err,
                MidiOutputs& outputs);
};

// Each in a file of its own, in the order the usage lists them.
extern const Command syxCommand;
extern const Command checkCommand;
extern const Command outputsCommand;
extern const Command sendCommand;
extern const Command importCommand;
extern const Command explainCommand;
extern const Command diffCommand;
extern const Command sheetCommand;

// " (the MIDI system is not available: REASON)" when the system's MIDI service could not be
// opened (no ALSA sequencer, no permission, a configuration file it would wait on for ever), in
// the system's words; empty otherwise. Send says so in the words outputs uses.
juce::String whyTheMidiSystemIsUnavailable (MidiOutputs& outputs);

// Hands the sheet command what draws sheets: only a program that holds the drawing has it (see the
// build), and without it the command says so.
void holdSheetWriter (const sheet::Writer& writer);
} // namespace commandLine
