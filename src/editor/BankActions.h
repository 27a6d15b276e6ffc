#pragma once

#include "model/BankOperations.h"
#include "model/ControllerState.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// What the menus of the bank buttons and of the captions (F1..F4, B1..B4) do: copy, paste, swap
// and reset whole banks, copy and paste one fader's or button's settings. Each is one undo step;
// the editor then shows the bank it changed. Copies go to the system clipboard as text, so that
// another editor can paste them; a paste of a text that is not a copy of that kind is refused in a
// box and changes nothing.
class BankActions
{
public:
    // `showBank` brings a bank (0..3) to screen; `shownBank` tells which one is.
    BankActions (ControllerState& state, std::function<void (int)> showBank, std::function<int()> shownBank);

    void copyBank (int bank);
    void pasteBank (int bank);
    void swapBanks (int bank, int otherBank);
    void resetBank (int bank);
    // A fader's or button's settings (strip 0..3) in the bank shown.
    void copyStrip (bankOperations::Kind kind, int strip);
    void pasteStrip (bankOperations::Kind kind, int strip);

    // The menus a right-click on a bank button or on a caption opens.
    juce::PopupMenu makeBankMenu (int bank);
    juce::PopupMenu makeStripMenu (bankOperations::Kind kind, int strip);

    // Whether the clipboard holds a bank, fader or button copied from an editor: Paste is offered
    // only then.
    static bool clipboardHolds (bankOperations::Kind kind);

private:
    // What a menu item does: `what` on these actions, while they exist.
    std::function<void()> act (std::function<void (BankActions&)> what);
    void paste (bankOperations::Kind kind, int bank, int strip, const juce::String& what);
    void performAsOneStep (const juce::String& name, int bank, const std::function<void()>& operation);

    ControllerState& state;
    std::function<void (int)> showBank;
    std::function<int()> shownBank;

    JUCE_DECLARE_WEAK_REFERENCEABLE (BankActions)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BankActions)
};
