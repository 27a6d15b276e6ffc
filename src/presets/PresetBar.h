#pragma once

#include "DiscardGuard.h"
#include "LoadedPreset.h"
#include "PresetLibraryActions.h"
#include "PresetManagerListener.h"
#include "PresetManagerUI.h"
#include "PresetMenu.h"
#include "model/ControllerState.h"
#include "storage/UploadHistory.h"
#include "ui/PresetBarLookAndFeels.h"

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
                  public juce::ValueTree::Listener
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
    bool hasUnsavedChanges() { return loaded.hasUnsavedChanges(); }

    // The same as the display last showed it, without bringing a pending check up to date.
    bool isMarkedUnsaved() const noexcept { return loaded.isMarkedUnsaved(); }

    // The name the configuration goes by: the preset it came from, or the file it was imported
    // from; empty for the factory configuration.
    const juce::String& getConfigurationName() const noexcept { return loaded.getName(); }

    // The preset the configuration came from; none for the factory configuration, an import or
    // an upload from the history.
    const PresetInfo& getLoadedPreset() const noexcept { return loaded.getPreset(); }

    // Asking before unsaved changes are lost (see DiscardGuard).
    void askBeforeDiscarding (const juce::String& what, std::function<void()> proceed)
    {
        discardGuard.askBeforeDiscarding (what, std::move (proceed));
    }
    void askBeforeReset (std::function<void()> proceed) { discardGuard.askBeforeReset (std::move (proceed)); }
    bool isAsking() const noexcept { return discardGuard.isAsking(); }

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

    // What "Print sheet…" in the menu does; without it the menu offers no such item.
    std::function<void()> printSheet;

    // Rename, duplicate, delete, show and new folder, as the menu offers them.
    PresetLibraryActions& getLibraryActions() noexcept { return libraryActions; }

    // The upload entries the menu offers, the newest first.
    const juce::Array<UploadHistory::Entry>& getMenuUploads() const noexcept { return menu.getUploads(); }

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
    LoadedPreset loaded;
    DiscardGuard discardGuard;
    PresetLibraryActions libraryActions;
    PresetMenu menu;
    bool startingUp = false;

    void stepTo (int index);
    void load (const PresetInfo& preset);
    void showLoadedPreset();
    void replaceConfiguration (const juce::ValueTree& configuration, const juce::String& name);
    void loadSyx (const juce::File& file, const juce::String& name, const juce::String& what,
                  const juce::String& context);
    void chooseLibraryAction (int itemId);
    bool saveForQuestion();
    void listAgain();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetBar)
};
