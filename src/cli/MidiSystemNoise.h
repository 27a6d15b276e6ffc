#pragma once

#include <juce_core/juce_core.h>

// The system's MIDI library may print complaints of its own to standard error (on Linux, ALSA
// does when there is no sequencer). vaxo-cli keeps its standard error for its own messages: the
// complaints are caught instead, and the first one can be told to the user in the tool's words.
namespace midiSystemNoise
{
// From now on the MIDI library's complaints are kept, not printed.
void silence();

// The first complaint kept since silence(), empty when there was none.
juce::String firstComplaint();
} // namespace midiSystemNoise
