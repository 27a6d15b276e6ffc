#include "VaxoTopBar.h"

VaxoTopBar::VaxoTopBar (ControllerState* state, MidiOutputs& midiOutputsToUse) : midiOutputs (midiOutputsToUse)
{
    presetManager = std::make_unique<PresetManagerUI> ("vaxo");
    presetBar = std::make_unique<PresetBar> (state, presetManager.get());
    addAndMakeVisible (*presetBar);

    deviceCombo.setName ("DeviceConnectionCombo");
    addAndMakeVisible (deviceCombo);
}

VaxoTopBar::~VaxoTopBar() = default;

void VaxoTopBar::resized()
{
    presetBar->setBoundsRelative (0.0f, 0.0625f, 0.35f, 0.875f);
}

int VaxoTopBar::getChosenDevicePosition() const
{
    // Item ids are list positions plus one, so an output skipped for its empty name cannot shift
    // the choice onto its neighbour.
    return deviceCombo.getSelectedId() - 1;
}
