/*
 * Carries out the bank and strip actions of the right-click menus, each on the shared
 * ControllerState through bankOperations. Menus are built on demand, and act gives their items
 * weak references, so a choice made after the actions are destroyed does nothing. Copies become
 * text on the system clipboard. Paste reads that text back, checks its kind, and then either
 * refuses in an asynchronous message box or applies it. Every change goes through
 * performAsOneStep, which makes it a single named undo transaction and then shows the bank it
 * touched.
 */
#include "BankActions.h"

#include "SurfaceNames.h"
#include "model/Identifiers.h"

BankActions::BankActions (ControllerState& stateToUse, std::function<void (int)> showBankToUse,
                          std::function<int()> shownBankToUse)
    : state (stateToUse), showBank (std::move (showBankToUse)), shownBank (std::move (shownBankToUse))
{
}

std::function<void()> BankActions::act (std::function<void (BankActions&)> what)
{
    // The menus are shown asynchronously: an item does nothing once the actions are gone.
    return [actions = juce::WeakReference<BankActions> (this), what]
    {
        if (actions != nullptr)
            what (*actions);
    };
}

juce::PopupMenu BankActions::makeBankMenu (int bank)
{
    // bank indexes surfaceNames::banks directly, so it must lie between 0 and numBanks - 1.
    const juce::String name = surfaceNames::banks[(size_t) bank];

    juce::PopupMenu swapMenu;
    // Every bank is listed, and the menu's own bank is disabled, so a bank cannot be swapped with
    // itself.
    for (int other = 0; other < ids::numBanks; ++other)
        swapMenu.addItem (juce::String ("Bank ") + surfaceNames::banks[(size_t) other], other != bank, false,
                          act ([bank, other] (BankActions& a) { a.swapBanks (bank, other); }));

    juce::PopupMenu menu;
    menu.addSectionHeader ("Bank " + name);
    menu.addItem ("Copy bank", act ([bank] (BankActions& a) { a.copyBank (bank); }));
    menu.addItem ("Paste bank", clipboardHolds (bankOperations::Kind::bank), false,
                  act ([bank] (BankActions& a) { a.pasteBank (bank); }));
    menu.addSubMenu ("Swap with", swapMenu);
    menu.addSeparator();
    menu.addItem ("Reset bank to factory values", act ([bank] (BankActions& a) { a.resetBank (bank); }));
    return menu;
}

juce::PopupMenu BankActions::makeStripMenu (bankOperations::Kind kind, int strip)
{
    // The strip captions hold the four faders first and the buttons after them, so button strip 2
    // uses caption index 6.
    const auto caption = surfaceNames::strips[(size_t) strip + (kind == bankOperations::Kind::button ? 4 : 0)];

    juce::PopupMenu menu;
    // The header names the bank shown when the menu is built. Copy and paste call shownBank again
    // when they are chosen.
    menu.addSectionHeader (juce::String (caption) + " in bank " + surfaceNames::banks[(size_t) shownBank()]);
    menu.addItem ("Copy", act ([kind, strip] (BankActions& a) { a.copyStrip (kind, strip); }));
    menu.addItem ("Paste", clipboardHolds (kind), false,
                  act ([kind, strip] (BankActions& a) { a.pasteStrip (kind, strip); }));
    return menu;
}

bool BankActions::clipboardHolds (bankOperations::Kind kind)
{
    // Read when the menu opens: the clipboard may have changed in another program since.
    bankOperations::Content content;
    // fromText must succeed and the parsed kind must match, so a bank copy does not enable Paste
    // on a strip menu.
    return bankOperations::fromText (juce::SystemClipboard::getTextFromClipboard(), content).wasOk() &&
           content.kind == kind;
}

void BankActions::copyBank (int bank)
{
    juce::SystemClipboard::copyTextToClipboard (
        bankOperations::toText (bankOperations::copy (state, bankOperations::Kind::bank, bank)));
}

void BankActions::copyStrip (bankOperations::Kind kind, int strip)
{
    juce::SystemClipboard::copyTextToClipboard (
        bankOperations::toText (bankOperations::copy (state, kind, shownBank(), strip)));
}

void BankActions::pasteBank (int bank)
{
    // A bank paste passes strip 0, which bankOperations::paste receives along with the bank.
    paste (bankOperations::Kind::bank, bank, 0, juce::String ("bank ") + surfaceNames::banks[(size_t) bank]);
}

void BankActions::pasteStrip (bankOperations::Kind kind, int strip)
{
    const auto caption = surfaceNames::strips[(size_t) strip + (kind == bankOperations::Kind::button ? 4 : 0)];
    paste (kind, shownBank(), strip, caption);
}

void BankActions::paste (bankOperations::Kind kind, int bank, int strip, const juce::String& what)
{
    bankOperations::Content content;
    auto result = bankOperations::fromText (juce::SystemClipboard::getTextFromClipboard(), content);

    // A valid copy of the wrong kind is turned into a failure, so both kinds of refusal reach the
    // one message box.
    if (result.wasOk() && content.kind != kind)
        result = juce::Result::fail ("it holds a " + bankOperations::kindName (content.kind) + ", not a " +
                                     bankOperations::kindName (kind));

    if (result.failed())
    {
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::NoIcon, "Error while Pasting",
                                                "Nothing was pasted into " + what + ": the clipboard does not hold a " +
                                                    bankOperations::kindName (kind) + " copied from this editor (" +
                                                    result.getErrorMessage() + ").");
        return;
    }

    // content is captured by reference. This holds only because performAsOneStep runs the
    // operation before returning, while content still exists.
    performAsOneStep ("Paste " + what, bank,
                      [this, &content, bank, strip] { bankOperations::paste (state, content, bank, strip); });
}

void BankActions::swapBanks (int bank, int otherBank)
{
    performAsOneStep (juce::String ("Swap banks ") + surfaceNames::banks[(size_t) bank] + " and " +
                          surfaceNames::banks[(size_t) otherBank],
                      bank, [this, bank, otherBank] { bankOperations::swap (state, bank, otherBank); });
}

void BankActions::resetBank (int bank)
{
    performAsOneStep (juce::String ("Reset bank ") + surfaceNames::banks[(size_t) bank], bank,
                      [this, bank] { bankOperations::reset (state, bank); });
}

void BankActions::performAsOneStep (const juce::String& name, int bank, const std::function<void()>& operation)
{
    // A step of its own, begun and closed here: no edit before or after joins it.
    if (state.undoManager != nullptr)
        state.undoManager->beginNewTransaction (name);

    // Without an undo manager the operation still runs, but it cannot be undone.
    operation();

    if (state.undoManager != nullptr)
        state.undoManager->beginNewTransaction();

    // The bank is shown after the change so that its new values are on screen. For a swap this is
    // the first bank of the pair.
    showBank (bank);
}
