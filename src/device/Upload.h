#pragma once

#include "MidiOutputs.h"

class ControllerState;

enum class UploadResult
{
    sent,     // the three messages were handed to the output
    noDevice, // nothing is chosen, or the position lies past the end of the current device list
    failed    // the chosen output could not be opened
};

// Sends the whole configuration to the output at the given position of a fresh device list,
// opening the output for this upload only and closing it afterwards.
UploadResult uploadConfiguration (MidiOutputs& outputs, int devicePosition, int deviceCode, ControllerState& state);
