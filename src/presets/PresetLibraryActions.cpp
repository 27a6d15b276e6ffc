/*
 * Turns the preset menu's library commands into checked file changes on the preset the
 * configuration came from. Each command first reads the loaded preset and refuses with an error
 * message where it is a factory preset or has no file. Otherwise it acts at once (duplicate, show)
 * or asks first: a name goes through askForName, whose callback calls presetLibrary and returns
 * its result to the box, and a deletion goes through the discard guard. The callbacks hold a weak
 * reference, so an answer given after the actions are gone changes no file. After each change
 * onLibraryChanged runs, and a renamed or deleted current preset updates both the loaded preset
 * and the manager.
 */
#include "PresetLibraryActions.h"

#include "PresetException.h"
#include "PresetLibrary.h"

namespace
{
// The box that asks for a name: the proposal is selected, so that typing replaces it. OK hands
// the name on and closes the box only when it was taken; a refusal is written under the question
// and the box stays, with the name as typed, for the user to correct or cancel.
void showNameBox (const juce::String& title, const juce::String& message, const juce::String& proposed,
                  std::function<juce::Result (const juce::String&)> tryName)
{
    // Command IDs of the two buttons; the loop below finds OK among the box's children by
    // okResult, so the two values must differ.
    constexpr int okResult = 1, cancelResult = 0;
    // Entering modal state with its third argument true hands the box to JUCE to delete when
    // dismissed, so the pointer the OK handler captures is good only while the box is open.
    auto* box = new juce::AlertWindow (title, message, juce::MessageBoxIconType::NoIcon);
    box->addTextEditor ("name", proposed);
    box->addButton ("OK", okResult, juce::KeyPress (juce::KeyPress::returnKey));
    box->addButton ("Cancel", cancelResult, juce::KeyPress (juce::KeyPress::escapeKey));

    // The box's own OK would close it whatever the answer. Return presses the button too.
    for (auto* child : box->getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child);
            button != nullptr && button->getCommandID() == okResult)
            button->onClick = [box, message, tryName = std::move (tryName)]
            {
                // The text goes on as typed, untrimmed; the name checks refuse leading or trailing
                // spaces instead of dropping them.
                const auto result = tryName (box->getTextEditorContents ("name"));

                if (result.wasOk())
                {
                    // Only a success closes the box; nothing touches `box` after this, since
                    // leaving modal state is what deletes it.
                    box->exitModalState (okResult);
                    return;
                }

                // Built from the original question each time, so a second refusal replaces the
                // first instead of piling up under it.
                box->setMessage (message + "\n\n" + result.getErrorMessage());

                // Pressing OK may have taken the focus from the field; the caret goes to the end
                // so that the next keystroke edits the typed name rather than replacing it.
                if (auto* field = box->getTextEditor ("name"); field != nullptr && !field->hasKeyboardFocus (false))
                {
                    field->grabKeyboardFocus();
                    field->setCaretPosition (field->getTotalNumChars());
                }
            };

    // No callback: the result is never read, since all work happens in the OK handler and Cancel
    // only closes the box.
    box->enterModalState (true, nullptr, true);

    // The box takes the focus itself when it goes modal; the name field must have it, so that
    // typing replaces the proposal at once, without a click into the field first.
    if (auto* field = box->getTextEditor ("name"))
    {
        field->grabKeyboardFocus();
        field->selectAll();
    }
}
} // namespace

// Both hooks are public and default to the real box and the system's file manager, so tests can
// swap them before calling any action.
PresetLibraryActions::PresetLibraryActions (PresetManager& manager, LoadedPreset& loadedPreset, DiscardGuard& guard,
                                            std::function<void()> libraryChanged)
    : askForName (showNameBox), revealFile ([] (const juce::File& file) { file.revealToUser(); }),
      presetManager (manager), loaded (loadedPreset), discardGuard (guard),
      onLibraryChanged (std::move (libraryChanged))
{
}

void PresetLibraryActions::refuse (const juce::String& context, const juce::String& reason)
{
    PresetException (reason, context).showErrorMessage();
}

void PresetLibraryActions::renameCurrentPreset()
{
    const juce::String context{"Renaming"};

    // False both for a factory preset and for a configuration with no file; isFactory picks which
    // of the two refusals is shown.
    if (!loaded.isUserPreset())
    {
        refuse (context, loaded.getPreset().isFactory ? "A factory preset cannot be renamed; duplicate it instead."
                                                      : "There is no preset file to rename.");
        return;
    }

    // Copied into the callback, so every try renames the same file even if another preset is
    // loaded while the box is open.
    const auto old = loaded.getPreset();
    askForName ("Rename", "The new name of " + presetLibrary::quoted (old.name) + ":", old.name,
                [actions = juce::WeakReference<PresetLibraryActions> (this), old] (const juce::String& typed)
                {
                    // Answers ok so the box closes, with nothing renamed.
                    if (actions == nullptr)
                        return juce::Result::ok();

                    juce::File renamed;
                    if (auto result = presetLibrary::rename (old.file, typed, renamed); result.failed())
                        return result;

                    // The configuration still is what that file holds, now under its new name.
                    if (actions->loaded.getPreset() == old)
                    {
                        // Only when the loaded preset is still the renamed file (records compare
                        // by file); the manager is then told the new record so both name the same
                        // file.
                        actions->loaded.renamedTo (actions->presetManager.makePresetInfo (renamed));
                        actions->presetManager.setCurrentPreset (actions->loaded.getPreset());
                    }
                    actions->onLibraryChanged();
                    return juce::Result::ok();
                });
}

void PresetLibraryActions::duplicateCurrentPreset()
{
    // Checks for a file rather than a user preset, which lets a factory preset be duplicated.
    if (!loaded.getPreset().file.existsAsFile())
    {
        refuse ("Duplicating", "There is no preset file to duplicate.");
        return;
    }

    // A factory preset is copied into the user's own folder, where it can be changed.
    const auto folder = loaded.getPreset().isFactory ? presetManager.getUserPresetFolder()
                                                     : loaded.getPreset().file.getParentDirectory();

    juce::File copy;
    if (const auto result = presetLibrary::duplicate (loaded.getPreset().file, folder, copy); result.failed())
    {
        refuse ("Duplicating", result.getErrorMessage());
        return;
    }

    onLibraryChanged();
}

void PresetLibraryActions::deleteCurrentPreset()
{
    const juce::String context{"Deleting"};

    if (!loaded.isUserPreset())
    {
        refuse (context, loaded.getPreset().isFactory ? "A factory preset cannot be deleted."
                                                      : "There is no preset file to delete.");
        return;
    }

    const auto doomed = loaded.getPreset();
    // Asked before confirmation only to word the message and button; remove asks again, so what
    // happens follows the state at the moment of removal.
    const auto toTrash = presetLibrary::hasTrash();
    const auto message = presetLibrary::quoted (doomed.name) + " will be " +
                         (toTrash ? "moved to the " + presetLibrary::trashName() + "."
                                  : "deleted for good: there is no trash to move it to.") +
                         " The configuration stays in the editor.";

    discardGuard.ask ("Delete", message, false,
                      toTrash ? "Move to " + presetLibrary::trashName() : juce::String ("Delete"),
                      [actions = juce::WeakReference<PresetLibraryActions> (this), doomed, context]
                      {
                          if (actions == nullptr)
                              return;

                          bool wentToTrash = false;
                          if (const auto result = presetLibrary::remove (doomed.file, wentToTrash); result.failed())
                          {
                              refuse (context, result.getErrorMessage());
                              return;
                          }

                          // The configuration stays as it is, but no file holds it any more.
                          if (actions->loaded.getPreset() == doomed)
                          {
                              // The configuration is kept but no longer tied to a file, and the
                              // manager's current preset becomes an empty record.
                              actions->loaded.fileRemoved();
                              actions->presetManager.setCurrentPreset ({});
                          }
                          actions->onLibraryChanged();
                      });
}

void PresetLibraryActions::showCurrentPresetInFolder()
{
    if (loaded.getPreset().file.existsAsFile())
        revealFile (loaded.getPreset().file);
    else
        refuse ("Showing the Preset", "There is no preset file to show.");
}

void PresetLibraryActions::makeNewFolder()
{
    // Beside the current user preset; for a factory preset or an unsaved configuration, in the
    // user folder.
    const auto parent =
        loaded.isUserPreset() ? loaded.getPreset().file.getParentDirectory() : presetManager.getUserPresetFolder();

    askForName ("New folder", "The name of the new folder in " + presetLibrary::quoted (parent.getFileName()) + ":",
                "New folder",
                [actions = juce::WeakReference<PresetLibraryActions> (this), parent] (const juce::String& typed)
                {
                    // Answers ok so the box closes, with no folder made.
                    if (actions == nullptr)
                        return juce::Result::ok();

                    juce::File made;
                    if (auto result = presetLibrary::createFolder (parent, typed, made); result.failed())
                        return result;

                    actions->onLibraryChanged();
                    return juce::Result::ok();
                });
}

// Changes no file; the callback alone rereads the library.
void PresetLibraryActions::refreshLibrary() { onLibraryChanged(); }
