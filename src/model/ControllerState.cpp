/*
 * Keeps the configuration as a ValueTree holding one list per bank, each list holding nodes with
 * an id and a value property, and passes every change through the undo manager given at
 * construction. getParameter and setParameter hold a re-entrant lock; a read of an absent
 * parameter creates its node through addParameter, and each text value passes through
 * controlRanges::savableText before it is stored.
 */
#include "ControllerState.h"

#include "ControlRanges.h"
#include "Identifiers.h"

namespace
{
// Every text that reaches the model can be saved: a character a preset file cannot hold is dropped
// on the way in, rather than making the next save a file that no reader accepts.
juce::var savable (const juce::var& value)
{
    return value.isString() ? juce::var (controlRanges::savableText (value.toString())) : value;
}
} // namespace

ControllerState::ControllerState (const juce::Identifier& rootType, juce::UndoManager* undoManagerToUse)
    : tree (rootType), undoManager (undoManagerToUse)
{
}

juce::ValueTree ControllerState::findParameter (const juce::ValueTree& list, const juce::Identifier& parameter) const
{
    // The first node whose id matches is the one found, so a later duplicate is never read or
    // written; an invalid list finds nothing.
    return list.getChildWithProperty (ids::id, parameter.toString());
}

juce::ValueTree ControllerState::createParameterNode (const juce::Identifier& nodeType,
                                                      const juce::Identifier& parameter, const juce::var& initialValue)
{
    juce::ValueTree node (nodeType);
    node.setProperty (ids::id, parameter.toString(), undoManager);
    node.setProperty (ids::value, savable (initialValue), undoManager);
    return node;
}

void ControllerState::addParameter (const juce::Identifier& parameter, const juce::var& initialValue, int bank)
{
    // The bank indexes listTypes and nodeTypes directly, so it must be 0..4.
    auto list = tree.getOrCreateChildWithName (ids::listTypes[(size_t) bank], undoManager);

    if (findParameter (list, parameter).isValid())
        return;

    list.appendChild (createParameterNode (ids::nodeTypes[(size_t) bank], parameter, initialValue), undoManager);
}

juce::var ControllerState::getParameter (const juce::Identifier& parameter, int bank)
{
    const juce::ScopedLock sl (lock);

    auto list = tree.getChildWithName (ids::listTypes[(size_t) bank]);
    auto node = findParameter (list, parameter);

    if (!node.isValid())
    {
        // The list handle was taken before addParameter could create the list, so when the list
        // was missing this second lookup still finds nothing and void is returned, while the new
        // node stays in the tree.
        addParameter (parameter, juce::var::undefined(), bank);
        node = findParameter (list, parameter);
    }

    return node.getProperty (ids::value);
}

void ControllerState::setParameter (const juce::Identifier& parameter, const juce::var& newValue, int bank)
{
    const juce::ScopedLock sl (lock);

    const auto& listType = ids::listTypes[(size_t) bank];
    auto list = tree.getOrCreateChildWithName (listType, undoManager);

    // An empty list is removed and made again at the end of the root; with no nodes in it, the
    // lookup below finds nothing and the write is dropped.
    if (list.getNumChildren() == 0)
    {
        tree.removeChild (list, undoManager);
        list = tree.getOrCreateChildWithName (listType, undoManager);
    }

    auto node = findParameter (list, parameter);

    if (!node.isValid())
        return;

    node.setProperty (ids::value, savable (newValue), undoManager);

    // Moving the node, and then its list, to the end is what lets
    // ParameterTable::differsNearTheEnd find an edit first by scanning from the end.
    list.removeChild (node, undoManager);
    list.appendChild (node, undoManager);

    tree.removeChild (list, undoManager);
    tree.appendChild (list, undoManager);
}
