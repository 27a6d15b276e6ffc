#pragma once

#include "NameField.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

// The editor's keyboard commands, each with its keys. Keys pressed anywhere in the window reach
// them, also when nothing has the keyboard focus. In a name field, the keys of undo and redo stay
// with the field while it is being typed in, and Tab moves between the name fields.
class EditorCommands final : private juce::ApplicationCommandTarget
{
public:
    enum CommandIds
    {
        saveCommand = 0x7a0001,
        saveAsCommand,
        uploadCommand,
        showBankACommand,
        showBankBCommand,
        showBankCCommand,
        showBankDCommand,
        previousPresetCommand,
        nextPresetCommand,
        undoCommand,
        redoCommand,
        overviewCommand
    };

    // What the commands do.
    struct Actions
    {
        std::function<void()> save, saveAs, upload, undo, redo;
        std::function<void (int bank)> showBank;
        std::function<void (bool next)> stepPreset;
        // Opens the overview of all banks, or closes it.
        std::function<void()> toggleOverview;
    };

    // Listens to the keys of `editor` and of the name fields, all of which outlive the commands.
    EditorCommands (juce::Component& editor, std::array<NameField, 8>& nameFields, Actions actions);
    ~EditorCommands() override;

    // Also listens to the keys of the window the editor now lies in; call when that changes.
    void followTopLevel();

    // The first key of a command as the user reads it ("Ctrl + S"); empty when it has none.
    juce::String describeKey (juce::CommandID command) const;

private:
    class ShortcutKeys final : public juce::KeyListener
    {
    public:
        explicit ShortcutKeys (EditorCommands& owner) : commands (owner) {}
        bool keyPressed (const juce::KeyPress& key, juce::Component* origin) override;

    private:
        EditorCommands& commands;
    };

    juce::ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }
    void getAllCommands (juce::Array<juce::CommandID>& commands) override;
    void getCommandInfo (juce::CommandID command, juce::ApplicationCommandInfo& result) override;
    bool perform (const InvocationInfo& info) override;

    void focusNextNameField (size_t from, bool forward);

    juce::Component& editor;
    std::array<NameField, 8>& nameFields;
    Actions actions;

    juce::ApplicationCommandManager commandManager;
    ShortcutKeys shortcutKeys{*this};
    juce::Component::SafePointer<juce::Component> keyListenerHost;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditorCommands)
};
