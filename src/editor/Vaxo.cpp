#include "Vaxo.h"

Vaxo::Vaxo (int deviceCodeToUse, ControllerState* stateToUse, MidiOutputs& midiOutputsToUse)
    : deviceCode (deviceCodeToUse), state (stateToUse), midiOutputs (midiOutputsToUse),
      topBar (stateToUse, midiOutputsToUse)
{
    addAndMakeVisible (topBar);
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

void Vaxo::resized()
{
    topBar.setBoundsRelative (0.0f, 0.0f, 1.0f, 0.05f);
}
