#pragma once

#include "MidiOutputs.h"

class ControllerState;

enum class UploadResult
{
    sent,     // the three messages were handed to the output
    noDevice, // no output is chosen
    failed    // the chosen output could not be opened: busy, refused, or gone from the device list
};

// Sends the whole configuration to the output at the given position of a fresh device list
// (-1 when nothing is chosen), opening the output for this upload only and closing it afterwards.
// Nothing is read from the model unless the output opened.
UploadResult uploadConfiguration (MidiOutputs& outputs, int devicePosition, int deviceCode, ControllerState& state,
                                  juce::MemoryBlock* sentBytes = nullptr);

// The same for the output with this identifier in a fresh device list. An empty identifier means
// nothing is chosen; an identifier no longer listed, or an output that does not open, fails.
// When the messages were sent and `sentBytes` is given, it receives them as they went over the wire.
UploadResult uploadConfigurationTo (MidiOutputs& outputs, const juce::String& identifier, int deviceCode,
                                    ControllerState& state, juce::MemoryBlock* sentBytes = nullptr);
