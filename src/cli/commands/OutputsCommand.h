#pragma once

#include "device/MidiOutputs.h"

namespace commandLine
{
// " (the MIDI system is not available: REASON)" when the system's MIDI service could not be
// opened (no ALSA sequencer, no permission, a configuration file it would wait on for ever), in
// the system's words; empty otherwise. Send says so in the words outputs uses.
juce::String whyTheMidiSystemIsUnavailable (MidiOutputs& outputs);
} // namespace commandLine
