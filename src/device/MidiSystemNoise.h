#pragma once

#include <juce_core/juce_core.h>

// The system's MIDI library may print complaints of its own to standard error (on Linux, ALSA
// does every time a device list is read while there is no sequencer). Neither the editor nor
// vaxo-cli lets it: the complaints are caught instead, and the first one is the reason told to the
// user, on screen or in the tool's words, when the MIDI system cannot be opened.
namespace midiSystemNoise
{
// From now on the MIDI library's complaints are kept, not printed.
void silence();

// Why the MIDI system cannot be opened: the configuration that would block (below), else the first
// complaint kept since silence(); empty when there is neither.
juce::String unavailableReason();

// The MIDI library reads configuration files of the user's before it opens anything (on Linux,
// ALSA reads ~/.asoundrc and $XDG_CONFIG_HOME/alsa/asoundrc). One that is there but is no regular
// file, a FIFO say, would hold the program at that read for ever: the reason not to open the MIDI
// system at all, in words for the user; empty when nothing stands in the way.
juce::String configurationThatWouldBlock();
} // namespace midiSystemNoise
