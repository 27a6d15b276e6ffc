/*
 * Asks before unsaved changes are lost or a reset runs, and runs the caller's continuation only
 * when the user chooses to go on. askBeforeDiscarding and askBeforeReset pick the wording and
 * whether Save is offered. ask then shows an asynchronous box whose answer comes back through a
 * callback holding a weak reference. The asking flag blocks a second question while one is open,
 * and the answer clears it.
 */
#include "DiscardGuard.h"

namespace
{
const juce::String unsavedTitle{"Unsaved changes"};
const juce::String saveText{"Save"};
const juce::String discardText{"Discard"};
const juce::String cancelText{"Cancel"};
const juce::String resetTitle{"Reset"};
const juce::String resetText{"Reset"};
const juce::String resetWarning{"RESET returns every bank and the global section to the factory configuration. "
                                "It cannot be undone."};
} // namespace

DiscardGuard::DiscardGuard (LoadedPreset& loadedPreset, std::function<bool()> saveAs)
    : loaded (loadedPreset), save (std::move (saveAs))
{
}

juce::String DiscardGuard::unsavedQuestion (const juce::String& what) const
{
    // An empty name, as the factory configuration has, reads as "The configuration".
    const auto name =
        loaded.getName().isNotEmpty() ? "\"" + loaded.getName() + "\"" : juce::String ("The configuration");
    return name + " has changes that are not saved in a preset. Save them before " + what + "?";
}

void DiscardGuard::askBeforeDiscarding (const juce::String& what, std::function<void()> proceed)
{
    // A request made while a question is open is dropped, not queued: its proceed never runs.
    if (asking)
        return;

    if (!loaded.hasUnsavedChanges())
    {
        proceed();
        return;
    }

    ask (unsavedTitle, unsavedQuestion (what), true, discardText, std::move (proceed));
}

void DiscardGuard::askBeforeReset (std::function<void()> proceed)
{
    if (asking)
        return;

    // With unsaved changes, the reset question offers Save first and appends the warning.
    // Otherwise only the warning shows, with Reset and Cancel.
    if (loaded.hasUnsavedChanges())
        ask (unsavedTitle, unsavedQuestion ("the reset") + "\n\n" + resetWarning, true, discardText,
             std::move (proceed));
    else
        ask (resetTitle, resetWarning, false, resetText, std::move (proceed));
}

void DiscardGuard::ask (const juce::String& title, const juce::String& message, bool offerSave,
                        const juce::String& proceedText, std::function<void()> proceed)
{
    asking = true;

    auto answered =
        [guard = juce::WeakReference<DiscardGuard> (this), offerSave, proceed = std::move (proceed)] (int result)
    {
        // The guard may be destroyed before the box is answered; the answer then does nothing.
        if (guard == nullptr)
            return;

        guard->asking = false;

        // With three buttons the results are 1, 2 and 0 for Save, the other choice and Cancel;
        // with two, 1 and 0.
        const auto proceedResult = offerSave ? 2 : 1;

        if (offerSave && result == 1)
        {
            // A save that was cancelled or failed runs nothing, so the configuration and its
            // changes stay.
            if (guard->save())
                proceed();
        }
        else if (result == proceedResult)
        {
            proceed();
        }
    };

    // No owner component: the box keeps a plain pointer to it, and the editor could be gone before
    // the box is (the program's other boxes stand alone too).
    juce::Component* const owner = nullptr;

    if (offerSave)
        juce::AlertWindow::showYesNoCancelBox (juce::MessageBoxIconType::NoIcon, title, message, saveText, proceedText,
                                               cancelText, owner,
                                               juce::ModalCallbackFunction::create (std::move (answered)));
    else
        juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::NoIcon, title, message, proceedText, cancelText,
                                            owner, juce::ModalCallbackFunction::create (std::move (answered)));
}
