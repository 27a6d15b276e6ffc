#pragma once

// The system's MIDI library may print complaints of its own to standard error: on Linux, ALSA
// does so every time the output list is read while there is no sequencer. The editor reads that
// list once a second, so from the call on each complaint is printed as the library would print
// it, but only the first time; repeats are dropped. Elsewhere this does nothing.
namespace midiSystemComplaints
{
void printEachOnlyOnce();
} // namespace midiSystemComplaints
