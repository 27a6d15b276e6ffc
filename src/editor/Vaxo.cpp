#include "Vaxo.h"

Vaxo::Vaxo (int deviceCodeToUse, ControllerState* stateToUse, MidiOutputs& midiOutputsToUse)
    : deviceCode (deviceCodeToUse), state (stateToUse), midiOutputs (midiOutputsToUse)
{
    state->tree.addListener (this);
    defaultState = state->tree.createCopy();
    addMouseListener (this, true);
}

Vaxo::~Vaxo()
{
    state->tree.removeListener (this);
}

void Vaxo::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
}
