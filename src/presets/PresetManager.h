#pragma once

#include "PresetInfo.h"
#include "PresetManagerListener.h"
#include "model/Caller.h"

#include <juce_data_structures/juce_data_structures.h>

#include <vector>

// Keeps the list of presets and the current one, loads presets into the settings tree and writes
// the start-up preset. The list is rebuilt only on request; files changed by other programs are
// seen at the next rebuild.
class PresetManager : public Caller<PresetManagerListener>
{
public:
    // Creates the user preset folder when it does not exist. Without a user configuration folder
    // (HOME unset, empty or relative) there is no user preset folder, and nothing is created.
    explicit PresetManager (const juce::String& productNameToUse);
    ~PresetManager() override;

    // Rebuilds the list and tells the listeners. This base version lists every preset file below
    // the user folder and then below the factory folder, and builds no menu.
    virtual void refreshPresetList();

    int getNumPresets() const noexcept;

    // The record at the index; an index outside the list gives the first record.
    PresetInfo getPreset (int index) const;

    // The index of the first record naming the same file, or 0 when there is none.
    int getPresetIndex (const PresetInfo& preset) const;

    // Reads and checks the preset, then replaces the settings tree with it, tells the listeners,
    // makes it current and announces the new configuration on the tree. Raises PresetException,
    // and then nothing has changed.
    void loadPreset (PresetInfo preset, juce::ValueTree& tree);

    // Writes "Init.preset" from the current configuration when it does not exist yet, rebuilds the
    // list and makes it the current preset. The file is not read here. Without a user preset folder
    // it says so in an error box, lists nothing and leaves the configuration as it is.
    void loadInitPreset (juce::ValueTree& tree);

    PresetInfo makePresetInfo (const juce::File& file) const;

    // Reads the preset's file into a tree, without judging its type. Raises PresetException.
    juce::ValueTree loadPresetFromFile (const PresetInfo& preset) const;

    const juce::File& getUserPresetFolder() const noexcept { return userPresetFolder; }
    const juce::File& getFactoryPresetFolder() const noexcept { return factoryPresetFolder; }
    const PresetInfo& getCurrentPreset() const noexcept { return currentPreset; }
    // For a current preset whose file was renamed or deleted: tells no listener.
    void setCurrentPreset (const PresetInfo& preset) { currentPreset = preset; }
    // False when there is no user configuration folder; the user preset folder is then empty.
    bool hasUserPresetFolder() const noexcept;
    // "Init.preset" in the user preset folder; an empty File when there is none.
    juce::File getInitPresetFile() const;

protected:
    std::vector<PresetInfo> presets;
    juce::File userPresetFolder;
    juce::File factoryPresetFolder;
    juce::String productName;
    PresetInfo currentPreset;
    int nextItemId = 1;

    void announceCurrentPreset();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetManager)
};
