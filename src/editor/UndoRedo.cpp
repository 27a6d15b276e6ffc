#include "UndoRedo.h"

#include "model/Identifiers.h"

#include <utility>

UndoRedo::UndoRedo (ControllerState& stateToUse, std::function<void (int)> showBankToUse,
                    std::function<int()> shownBankToUse)
    : state (stateToUse), showBank (std::move (showBankToUse)), shownBank (std::move (shownBankToUse))
{
    state.tree.addListener (this);
}

UndoRedo::~UndoRedo()
{
    cancelPendingUpdate();
    state.tree.removeListener (this);
}

void UndoRedo::undo()
{
    if (state.undoManager == nullptr || !state.undoManager->canUndo())
        return;

    state.undoManager->undo();
    followBanksChanged (false);
}

void UndoRedo::redo()
{
    if (state.undoManager == nullptr || !state.undoManager->canRedo())
        return;

    state.undoManager->redo();
    followBanksChanged (true);
}

void UndoRedo::valueTreePropertyChanged (juce::ValueTree& changed, const juce::Identifier&)
{
    if (state.undoManager == nullptr || !state.undoManager->isPerformingUndoRedo())
        return;

    // A parameter node, or a list whose children moved.
    for (auto node = changed; node.isValid(); node = node.getParent())
    {
        for (int bank = 0; bank < ids::numBanks; ++bank)
        {
            if (node.getType() == ids::listTypes[(size_t) bank])
            {
                banksChanged.addIfNotAlreadyThere (bank);
                // Undo from elsewhere (the preset bar's button) is followed once it is done.
                triggerAsyncUpdate();
                return;
            }
        }
    }
}

// Only undo is reached from elsewhere (the preset bar's button).
void UndoRedo::handleAsyncUpdate() { followBanksChanged (false); }

void UndoRedo::followBanksChanged (bool wasRedo)
{
    const auto changed = std::exchange (banksChanged, {});

    // Undo takes an operation back in reverse order, so its last bank is the one the operation
    // began with: a swap of B with D shows B, whether it is undone or redone.
    if (!changed.isEmpty() && !changed.contains (shownBank()))
        showBank (wasRedo ? changed.getFirst() : changed.getLast());
}
