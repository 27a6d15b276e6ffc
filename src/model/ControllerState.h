#pragma once

#include <juce_data_structures/juce_data_structures.h>

// The one door to the configuration. Parameters are addressed by identifier and bank index
// (0..3 banks A..D, 4 global); the list-and-node layout of the tree stays hidden here.
class ControllerState
{
public:
    ControllerState (const juce::Identifier& rootType, juce::UndoManager* undoManagerToUse);

    // A read of a parameter that has no node creates one holding an undefined value, so that a
    // later write has somewhere to land. The result is void when even the bank's list was missing.
    juce::var getParameter (const juce::Identifier& parameter, int bank);

    // Moves the written node to the end of its list and the list to the end of the root. A write
    // to a parameter without a node is dropped. A text loses the characters a preset file cannot
    // hold (see controlRanges::savableText), here and in addParameter.
    void setParameter (const juce::Identifier& parameter, const juce::var& newValue, int bank);

    // Adds the parameter if it is missing; an existing value is kept.
    void addParameter (const juce::Identifier& parameter, const juce::var& initialValue, int bank);

    juce::ValueTree createParameterNode (const juce::Identifier& nodeType, const juce::Identifier& parameter,
                                         const juce::var& initialValue);

    juce::ValueTree tree;
    juce::UndoManager* undoManager = nullptr;

private:
    juce::ValueTree findParameter (const juce::ValueTree& list, const juce::Identifier& parameter) const;

    // Re-entrant: tree listeners run inside setParameter and read parameters again.
    juce::CriticalSection lock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ControllerState)
};
