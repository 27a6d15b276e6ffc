#pragma once

#include "model/ControllerState.h"

#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

#include <functional>

// Undo and redo through the model's undo manager. When what they change lies in banks that are not
// shown, the editor first shows the bank they change, so nothing changes out of sight; an undo
// started from elsewhere (the preset bar's button) is followed once it is done.
class UndoRedo final : private juce::ValueTree::Listener, private juce::AsyncUpdater
{
public:
    // `showBank` brings a bank (0..3) to screen; `shownBank` tells which one is.
    UndoRedo (ControllerState& state, std::function<void (int)> showBank, std::function<int()> shownBank);
    ~UndoRedo() override;

    void undo();
    void redo();

private:
    void valueTreePropertyChanged (juce::ValueTree& changed, const juce::Identifier&) override;
    void handleAsyncUpdate() override;
    void followBanksChanged (bool wasRedo);

    ControllerState& state;
    std::function<void (int)> showBank;
    std::function<int()> shownBank;

    // The banks an undo or redo changed, in the order it changed them, until the editor shows one.
    juce::Array<int> banksChanged;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UndoRedo)
};
