#pragma once

#include "PresetFolders.h"
#include "PresetManager.h"

#include <functional>
#include <memory>

// The preset manager the application uses: its list is the "User Presets" menu, and it saves
// through the operating system's save dialog.
class PresetManagerUI : public PresetManager
{
public:
    explicit PresetManagerUI (const juce::String& productNameToUse);
    ~PresetManagerUI() override;

    // Lists the user preset folder into a fresh menu, keeps a copy and tells the listeners.
    void refreshPresetList() override;

    // Clears the list, restarts the item ids at 1 and adds the "User Presets" submenu to the menu.
    // Returns the number of presets listed.
    int fillPresetMenu (juce::PopupMenu& menu);

    // Adds the folder's preset files (ids from nextItemId on), then one submenu per subfolder,
    // filled the same way, depth first. A subfolder without presets still gets its submenu. The
    // folders are those listPresetFolder finds: each real folder once, whatever links lead to it.
    void addPresetsFromFolder (juce::PopupMenu& menu, const juce::File& folder);

    // Asks for a file and writes the configuration to it, then rebuilds the list and makes the
    // file current. A file without the ".preset" extension gets the "Saving Failed" box and is not
    // written. Raises PresetException when the file could not be written, saying why ("The preset
    // file could not be written: the disk is full."); the list, the current preset and the file
    // on disk are then as they were. True when the file was written.
    bool savePreset (juce::ValueTree& tree);

    // Writes the configuration over the given preset file without asking for a file, then rebuilds
    // the list and makes it current. Raises PresetException as savePreset does.
    void savePresetTo (juce::ValueTree& tree, const juce::File& file);

    // The file the save dialog proposes: "preset_name.preset" in the user preset folder; none when
    // there is no user preset folder.
    juce::File getProposedSaveFile() const;

    // Shows the save dialog and gives the file chosen, or an empty File when the user cancelled.
    // The program shows the operating system's dialog; tests answer in the user's place.
    // Where the system has no save dialog of its own, the editor shows JUCE's file browser with
    // the proposed name's part before ".preset" selected.
    std::function<juce::File (juce::FileChooser&)> runSaveDialog;

    // The file name field of a file browser.
    static juce::TextEditor* findNameField (juce::Component& browser);

    const juce::PopupMenu* getPresetMenu() const noexcept { return presetMenu.get(); }

private:
    std::unique_ptr<juce::FileChooser> fileChooser;
    std::unique_ptr<juce::PopupMenu> presetMenu;

    void addListedFolder (juce::PopupMenu& menu, const PresetFolderListing& listing);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetManagerUI)
};
