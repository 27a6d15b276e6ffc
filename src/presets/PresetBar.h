#pragma once

#include "PresetManagerListener.h"
#include "PresetManagerUI.h"
#include "model/ControllerState.h"
#include "model/ParameterTable.h"
#include "storage/UploadHistory.h"
#include "ui/LeftLookAndFeel.h"
#include "ui/PresetDisplayLookAndFeel.h"
#include "ui/RightLookAndFeel.h"
#include "ui/SaveLookAndFeel.h"
#include "ui/UndoLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The strip with which the user works with presets: undo, previous, the preset display (whose
// pop-up is the preset menu), next and save.
//
// The display names where the configuration came from, marked "*" while it differs from that
// preset file ("Live set *"); undoing back to what the file holds clears the mark. Besides the
// presets, its menu offers the upload history and the import of a .syx file; what they load is
// marked unsaved until it is saved as a preset. Nothing unsaved is replaced without asking first.
class PresetBar : public juce::Component,
                  public juce::Button::Listener,
                  public juce::ComboBox::Listener,
                  public PresetManagerListener,
                  public juce::ValueTree::Listener,
                  private juce::AsyncUpdater
{
public:
    // The state and the manager must outlive the bar; so must the history, when there is one.
    // Makes sure "Init.preset" exists; it is loaded once the message loop runs.
    PresetBar (ControllerState* state, PresetManagerUI* manager, const UploadHistory* history = nullptr);
    ~PresetBar() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    void buttonClicked (juce::Button*) override;
    void comboBoxChanged (juce::ComboBox*) override;

    void presetChanged (PresetInfo preset, int index) override;
    void presetListChanged (int numPresets, juce::PopupMenu menu) override;

    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override;
    void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) override;
    void valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int) override;
    void valueTreeChildOrderChanged (juce::ValueTree&, int, int) override;
    void valueTreeParentChanged (juce::ValueTree&) override;
    void valueTreeRedirected (juce::ValueTree&) override;

    int getCurrentIndex() const noexcept { return currentIndex; }

    // Whether the configuration differs from the preset file it came from (always true for one
    // imported or loaded from the history, until it is saved). Brings a pending check up to date.
    bool hasUnsavedChanges();

    // The same as the display last showed it, without bringing a pending check up to date.
    bool isMarkedUnsaved() const noexcept { return unsaved; }

    // The name the configuration goes by: the preset it came from, or the file it was imported
    // from; empty for the factory configuration.
    const juce::String& getConfigurationName() const noexcept { return configurationName; }

    // Runs `proceed` at once when nothing unsaved would be lost. Otherwise asks first whether to
    // save the changes, discard them or cancel, and runs it after a save that wrote the file, or
    // after a discard. `what` completes "Save them before ...?" ("loading another preset").
    void askBeforeDiscarding (const juce::String& what, std::function<void()> proceed);

    // The same for RESET, which cannot be undone: it asks even when nothing is unsaved.
    void askBeforeReset (std::function<void()> proceed);

    // Saves over the preset the configuration came from when it is a user preset; otherwise, and
    // for the factory presets, asks for a file as saveAs does. Errors are shown in a box.
    void save();

    // Asks for a file and saves the configuration to it. Errors are shown in a box.
    void saveAs();

    // Loads the previous or next preset of the list, wrapping around, after asking about unsaved
    // changes: what the step buttons do.
    void stepPreset (bool forward);

    // Gives the buttons their tooltips, with the keys that do the same (an empty text for none).
    struct ShortcutTexts
    {
        juce::String undo, previous, next, save, saveAs;
    };
    void describeShortcuts (const ShortcutTexts& keys);

    // Whether a question of askBeforeDiscarding is waiting for an answer.
    bool isAsking() const noexcept { return asking; }

    // Loads a preset file from anywhere as if it had been chosen in the menu, asking first about
    // unsaved changes: it becomes the preset the configuration came from, so saving writes over
    // it, inside the library or not. A file that cannot be loaded is reported and changes nothing.
    void openPresetFile (const juce::File& file);

    // Reads, checks and loads a .syx file as the configuration, asking first about unsaved
    // changes. A file that is not exactly what an upload sends is refused with the reason, and
    // changes nothing.
    void importSyx (const juce::File& file);

    // Loads an upload from the history in the same way.
    void loadUpload (const UploadHistory::Entry& entry);

    // Rebuilds the display's menu: the presets, the latest uploads, the import. The display does
    // this whenever it opens, so the history is that of the moment.
    void refreshMenu();

    // Asks for the .syx file to import; an empty File when the user cancelled. The program shows
    // the operating system's dialog; tests answer in the user's place.
    std::function<juce::File()> chooseFileToImport;

    // Tidying the library from the menu. Rename, duplicate, delete and show act on the preset the
    // configuration came from; a factory preset can only be duplicated (into the user folder).
    // A new folder goes beside that preset, or into the user folder. Names are asked for, and a
    // name that cannot be used is refused inside the box that asked, which stays open with the
    // name as typed, and changes nothing. The list, the current
    // preset and the display follow: a renamed current preset stays current under its new name, a
    // deleted one leaves its configuration in the editor, unsaved.
    void renameCurrentPreset();
    void duplicateCurrentPreset();
    void deleteCurrentPreset();
    void showCurrentPresetInFolder();
    void makeNewFolder();
    void refreshLibrary();

    // The preset the configuration came from; none for the factory configuration, an import or
    // an upload from the history.
    const PresetInfo& getLoadedPreset() const noexcept { return loadedPreset; }

    // Asks for a name, proposing one, and hands each name the user confirms to `tryName`, which
    // acts on it and says whether it could. A failure is said where the name was asked for, and
    // the user may try again; nothing is handed on when the user cancels. The program shows a box;
    // tests answer in the user's place.
    std::function<void (const juce::String& title, const juce::String& message, const juce::String& proposed,
                        std::function<juce::Result (const juce::String&)> tryName)>
        askForName;

    // Shows a file in the system's file manager.
    std::function<void (const juce::File&)> revealFile;

    // The upload entries the menu offers, the newest first.
    const juce::Array<UploadHistory::Entry>& getMenuUploads() const noexcept { return menuUploads; }

    static constexpr int maxMenuUploads = 20;
    static constexpr int firstUploadItemId = 1 << 20;
    static constexpr int importItemId = firstUploadItemId - 1;
    static constexpr int renameItemId = importItemId - 1;
    static constexpr int duplicateItemId = importItemId - 2;
    static constexpr int deleteItemId = importItemId - 3;
    static constexpr int showInFolderItemId = importItemId - 4;
    static constexpr int newFolderItemId = importItemId - 5;
    static constexpr int refreshItemId = importItemId - 6;

private:
    // A combo box that lets the bar refresh its menu just before the menu opens.
    class Display final : public juce::ComboBox
    {
    public:
        std::function<void()> beforeShowingMenu;
        void showPopup() override;
    };

    ControllerState* controllerState;
    PresetManagerUI* presetManager;
    const UploadHistory* uploadHistory;

    UndoLookAndFeel undoLookAndFeel;
    juce::DrawableButton undoButton{"undo", juce::DrawableButton::ImageFitted};
    LeftLookAndFeel leftLookAndFeel;
    juce::DrawableButton leftButton{"left", juce::DrawableButton::ImageFitted};
    RightLookAndFeel rightLookAndFeel;
    juce::DrawableButton rightButton{"right", juce::DrawableButton::ImageFitted};
    SaveLookAndFeel saveLookAndFeel;
    juce::DrawableButton saveButton{"save", juce::DrawableButton::ImageFitted};
    PresetDisplayLookAndFeel presetDisplayLookAndFeel;
    Display presetDisplay;

    // The list index the step buttons go on from: the preset last chosen or stepped to, even when
    // it failed to load, so that stepping walks past a broken file. -1 after the display reported
    // no selection.
    int currentIndex = 0;
    // The preset whose configuration the model holds; none while the factory configuration, an
    // import or an upload from the history is there.
    PresetInfo loadedPreset;
    juce::String configurationName;
    // What the configuration held when it was last loaded from or saved to a preset file; null
    // when it never was (an import, an upload from the history).
    std::unique_ptr<ParameterTable> savedContent;
    bool unsaved = false;
    bool startingUp = false;
    bool asking = false;
    std::unique_ptr<juce::PopupMenu> presetMenu;
    juce::Array<UploadHistory::Entry> menuUploads;

    void stepTo (int index);
    void load (const PresetInfo& preset);
    void showLoadedPreset();
    void replaceConfiguration (const juce::ValueTree& configuration, const juce::String& name);
    void loadSyx (const juce::File& file, const juce::String& name, const juce::String& what,
                  const juce::String& context);
    void ask (const juce::String& title, const juce::String& message, bool offerSave, const juce::String& proceedText,
              std::function<void()> proceed);
    bool saveForQuestion();
    bool hasUserPresetLoaded() const;
    void refuse (const juce::String& context, const juce::String& reason);
    void listAgain();

    void handleAsyncUpdate() override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetBar)
};
