/*
 * Routes keyboard shortcuts to the editor's actions through a JUCE command manager in which this
 * object is the only command target. The constructor registers the commands, whose default keys
 * come from getCommandInfo, and hooks one key listener onto the editor and onto each name field;
 * followTopLevel adds the window once the editor lies in one. A key that reaches the listener is
 * looked up in the manager's key mappings and run at once through perform, which hands it to the
 * matching Actions callback. The destructor takes the listener off every component it was added
 * to.
 */
#include "EditorCommands.h"

#include "SurfaceNames.h"

#include <algorithm>

EditorCommands::EditorCommands (juce::Component& editorToUse, std::array<NameField, 8>& nameFieldsToUse,
                                Actions actionsToUse)
    : editor (editorToUse), nameFields (nameFieldsToUse), actions (std::move (actionsToUse))
{
    // Registering asks getAllCommands and getCommandInfo about each command, which is how the
    // default keys get into the key mappings that ShortcutKeys searches.
    commandManager.registerAllCommandsForTarget (this);
    commandManager.setFirstCommandTarget (this);
    // One listener serves every component, so keyPressed tells the name fields apart by the origin
    // it is given.
    editor.addKeyListener (&shortcutKeys);
    for (auto& field : nameFields)
        field.addKeyListener (&shortcutKeys);
}

EditorCommands::~EditorCommands()
{
    // The host is held by a SafePointer, so a window deleted first leaves it null and it is
    // skipped here.
    if (keyListenerHost != nullptr)
        keyListenerHost->removeKeyListener (&shortcutKeys);
    for (auto& field : nameFields)
        field.removeKeyListener (&shortcutKeys);
    editor.removeKeyListener (&shortcutKeys);
    // Once this object is being destroyed, the manager no longer has it as the target to ask
    // first.
    commandManager.setFirstCommandTarget (nullptr);
}

void EditorCommands::followTopLevel()
{
    // With nothing focused (after Return in a name field, or before the first click), keys go to
    // the window itself; the commands have to be reachable from there too.
    auto* host = editor.getTopLevelComponent();
    // An editor that is itself top-level already has the listener from the constructor; treating
    // it as no host keeps the listener from being added to it twice, or removed from it when the
    // window changes.
    if (host == &editor)
        host = nullptr;

    // Same host as before: nothing to move, and adding again would register the listener twice.
    if (host == keyListenerHost.getComponent())
        return;

    if (keyListenerHost != nullptr)
        keyListenerHost->removeKeyListener (&shortcutKeys);

    keyListenerHost = host;

    if (host != nullptr)
        host->addKeyListener (&shortcutKeys);
}

bool EditorCommands::ShortcutKeys::keyPressed (const juce::KeyPress& key, juce::Component* origin)
{
    // Only a text editor counts as a field; presses from any other component skip the Tab handling
    // and the undo exception.
    auto* field = dynamic_cast<juce::TextEditor*> (origin);

    if (field != nullptr && key.isKeyCode (juce::KeyPress::tabKey))
    {
        for (size_t i = 0; i < commands.nameFields.size(); ++i)
            if (field == &commands.nameFields[i])
            {
                // Shift+Tab steps backwards through the fields.
                commands.focusNextNameField (i, !key.getModifiers().isShiftDown());
                return true;
            }
        // Tab in a text editor that is not a name field is left to that editor.
        return false;
    }

    const auto command = commands.commandManager.getKeyMappings()->findCommandForKeyPress (key);
    // 0 means no command has this key, so the key is passed on to other listeners.
    if (command == 0)
        return false;

    // Typing in a field has its own undo until the field is left.
    if (field != nullptr && (command == undoCommand || command == redoCommand))
        return false;

    // Runs the command synchronously; its result tells the caller whether the key was used.
    return commands.commandManager.invokeDirectly (command, false);
}

void EditorCommands::focusNextNameField (size_t from, bool forward)
{
    // In the order the fields stand on screen: the button names above, the fader names below.
    static constexpr std::array<size_t, 8> screenOrder{4, 5, 6, 7, 0, 1, 2, 3};

    // For example, Tab in field 4 finds position 0 and moves to screenOrder[1], field 5; Shift+Tab
    // there gives (0 + 8 - 1) % 8 = 7, field 3. Adding the size before subtracting keeps the
    // unsigned index from going below zero.
    const auto position =
        (size_t) std::distance (screenOrder.begin(), std::find (screenOrder.begin(), screenOrder.end(), from));
    const auto next =
        forward ? (position + 1) % screenOrder.size() : (position + screenOrder.size() - 1) % screenOrder.size();
    nameFields[screenOrder[next]].grabKeyboardFocus();
}

juce::String EditorCommands::describeKey (juce::CommandID command) const
{
    const auto keys = commandManager.getKeyMappings()->getKeyPressesAssignedToCommand (command);
    // Only the first key is described, so redo, which has two, shows just its first.
    return keys.isEmpty() ? juce::String() : keys.getFirst().getTextDescription();
}

void EditorCommands::getAllCommands (juce::Array<juce::CommandID>& commands)
{
    // getCommandInfo and perform derive the bank from the distance to showBankACommand, so the
    // four bank commands must keep their consecutive ids.
    commands.addArray ({saveCommand, saveAsCommand, uploadCommand, showBankACommand, showBankBCommand, showBankCCommand,
                        showBankDCommand, previousPresetCommand, nextPresetCommand, undoCommand, redoCommand,
                        overviewCommand});
}

void EditorCommands::getCommandInfo (juce::CommandID command, juce::ApplicationCommandInfo& result)
{
    const auto ctrl = juce::ModifierKeys::commandModifier;
    const auto ctrlShift = juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier;
    const auto describe = [&result] (const juce::String& name, const juce::String& description,
                                     std::initializer_list<juce::KeyPress> keys)
    {
        // Every command goes under the category "Editor", with no flags.
        result.setInfo (name, description, "Editor", 0);
        for (const auto& key : keys)
            result.addDefaultKeypress (key.getKeyCode(), key.getModifiers());
    };

    switch (command)
    {
    case saveCommand:
        return describe ("Save", "Saves over the current user preset, or asks for a file", {{'s', ctrl, 0}});
    case saveAsCommand:
        return describe ("Save as", "Saves the configuration to a file chosen in the save dialog",
                         {{'s', ctrlShift, 0}});
    case uploadCommand:
        return describe ("Upload", "Sends the configuration to the chosen MIDI output", {{'u', ctrl, 0}});
    case showBankACommand:
    case showBankBCommand:
    case showBankCCommand:
    case showBankDCommand:
    {
        // showBankCCommand gives 2, so its name takes surfaceNames::banks[2] and its key is Ctrl
        // with '1' + 2, the 3 key.
        const auto bank = command - showBankACommand;
        return describe (juce::String ("Bank ") + surfaceNames::banks[(size_t) bank], "Shows the bank",
                         {{'1' + bank, ctrl, 0}});
    }
    case previousPresetCommand:
        return describe ("Previous preset", "Loads the previous preset of the list",
                         {{juce::KeyPress::pageUpKey, ctrl, 0}});
    case nextPresetCommand:
        return describe ("Next preset", "Loads the next preset of the list", {{juce::KeyPress::pageDownKey, ctrl, 0}});
    case undoCommand:
        return describe ("Undo", "Takes back the last edit", {{'z', ctrl, 0}});
    case redoCommand:
        return describe ("Redo", "Makes the last edit taken back again", {{'z', ctrlShift, 0}, {'y', ctrl, 0}});
    case overviewCommand:
        // Beside the keys of the four banks: all of them at once.
        return describe ("Overview", "Shows all banks and the global section on one screen, or closes it",
                         {{'0', ctrl, 0}});
    // An id that is not one of these leaves result untouched.
    default:
        break;
    }
}

bool EditorCommands::perform (const InvocationInfo& info)
{
    // Runs a plain action and reports the command as handled.
    const auto run = [] (const std::function<void()>& action)
    {
        action();
        return true;
    };

    switch (info.commandID)
    {
    case saveCommand:
        return run (actions.save);
    case saveAsCommand:
        return run (actions.saveAs);
    case uploadCommand:
        return run (actions.upload);
    case showBankACommand:
    case showBankBCommand:
    case showBankCCommand:
    case showBankDCommand:
        // The same 0 to 3 bank index as in getCommandInfo.
        actions.showBank (info.commandID - showBankACommand);
        return true;
    case previousPresetCommand:
    case nextPresetCommand:
        // true steps to the next preset, false to the previous one.
        actions.stepPreset (info.commandID == nextPresetCommand);
        return true;
    case undoCommand:
        return run (actions.undo);
    case redoCommand:
        return run (actions.redo);
    case overviewCommand:
        return run (actions.toggleOverview);
    default:
        // Ids this target does not own are reported as not handled.
        return false;
    }
}
