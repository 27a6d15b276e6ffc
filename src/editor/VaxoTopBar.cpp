#include "VaxoTopBar.h"

VaxoTopBar::VaxoTopBar (ControllerState*, MidiOutputs& midiOutputsToUse) : midiOutputs (midiOutputsToUse)
{
    deviceCombo.setName ("DeviceConnectionCombo");
    addAndMakeVisible (deviceCombo);
}

VaxoTopBar::~VaxoTopBar() = default;

int VaxoTopBar::getChosenDevicePosition() const
{
    // Item ids are list positions plus one, so an output skipped for its empty name cannot shift
    // the choice onto its neighbour.
    return deviceCombo.getSelectedId() - 1;
}
