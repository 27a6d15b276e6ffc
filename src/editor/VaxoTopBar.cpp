#include "VaxoTopBar.h"

VaxoTopBar::VaxoTopBar (ControllerState*, MidiOutputs& midiOutputsToUse) : midiOutputs (midiOutputsToUse)
{
    deviceCombo.setName ("DeviceConnectionCombo");
    addAndMakeVisible (deviceCombo);
}

VaxoTopBar::~VaxoTopBar() = default;
