#pragma once

#include "ConfigurationMessages.h"

#include <juce_data_structures/juce_data_structures.h>

// The encoder's inverse: reads a configuration back from the three messages an upload sends, so a
// .syx file from anywhere can become the editor's configuration again.
//
// Only what the encoder can produce is accepted; anything else fails with a message naming what
// is wrong, and the configuration is then left untouched. What the messages do not carry (the
// four button texts, and the fader controller numbers of the resolution not in use) keeps its
// factory value. Every decoded configuration encodes back to the very bytes it was read from.
//
// Several values encode to one byte (the encoder truncates and keeps every byte within 0..127), and
// each byte is read as the one among them that its control offers, else the one nearest the
// control's range: a number byte as its own value (the ranges of those controls start at 0, and
// 127 stands for 127 and above), a brightness byte as one of the control's steps where one gives
// it (see brightnessFor). A value beyond the range, such as a MIDI channel of 127, is kept as the
// unit received it; controlRanges names it.

// The three payloads, without 0xF0 and 0xF7.
juce::Result decodeConfigurationMessages (const std::array<SysExPayload, 3>& payloads, int deviceCode,
                                          juce::ValueTree& configuration);

// The messages as a .syx file holds them: each framed 0xF0 ... 0xF7, one after the other.
juce::Result decodeConfigurationMessages (const void* data, size_t numBytes, int deviceCode,
                                          juce::ValueTree& configuration);
