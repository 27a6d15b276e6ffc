/*
 * Keeps the list of presets found in the user and factory folders and the preset the configuration
 * came from, and tells listeners when either changes. refreshPresetList rebuilds the list, user
 * presets first and then factory ones, so an index is valid only until the next refresh. At
 * start-up loadInitPreset writes Init.preset when it is missing and makes it current; loadPreset
 * replaces the model's tree with a file's contents and announces it.
 */
#include "PresetManager.h"

#include "PresetException.h"
#include "PresetFile.h"
#include "PresetFolders.h"
#include "model/Identifiers.h"

namespace
{
const juce::String initPresetFileName{"Init.preset"};
const juce::String noLibraryContext{"Finding the Preset Library"};
const juce::String noLibraryMessage{"There is no preset library, because HOME does not name a folder (it is unset, "
                                    "empty or not an absolute path). The factory configuration is used, and "
                                    "presets can only be saved to a file chosen in the save dialog."};
} // namespace

// An empty path gives an empty File, which hasUserPresetFolder reads as having no library.
PresetManager::PresetManager (const juce::String& productNameToUse)
    : userPresetFolder (getUserPresetFolderPath (productNameToUse)),
      factoryPresetFolder (getFactoryPresetFolderPath (productNameToUse)), productName (productNameToUse)
{
    // A failure shows later as an empty list and as saves that report they could not write.
    if (hasUserPresetFolder() && !userPresetFolder.isDirectory())
        userPresetFolder.createDirectory();
}

PresetManager::~PresetManager() = default;

void PresetManager::refreshPresetList()
{
    presets.clear();

    // With no user folder, or a missing factory one, that folder simply adds no presets.
    for (const auto* folder : {&userPresetFolder, &factoryPresetFolder})
        for (const auto& file : findPresetFilesBelow (*folder))
            presets.push_back (makePresetInfo (file));

    const auto numPresets = getNumPresets();
    call ([numPresets] (PresetManagerListener& l) { l.presetListChanged (numPresets, juce::PopupMenu()); });
}

int PresetManager::getNumPresets() const noexcept { return (int) presets.size(); }

PresetInfo PresetManager::getPreset (int index) const
{
    if (presets.empty())
        return {};

    // An index out of range yields the first preset rather than failing: getPreset (-1) with three
    // presets returns presets[0].
    if (index < 0 || index >= getNumPresets())
        return presets.front();

    return presets[(size_t) index];
}

int PresetManager::getPresetIndex (const PresetInfo& preset) const
{
    for (size_t i = 0; i < presets.size(); ++i)
        if (presets[i] == preset)
            return (int) i;

    // An unknown preset gets 0, the same index as the first one listed.
    return 0;
}

void PresetManager::loadPreset (PresetInfo preset, juce::ValueTree& tree)
{
    // Everything that can fail happens on a detached tree, before the model sees any of it.
    auto loaded = presetFile::load (preset.file, tree.getType());

    tree = loaded;

    const auto index = getPresetIndex (preset);
    // Listeners hear of the new preset before currentPreset changes, so during presetChanged it
    // still names the previous one.
    call ([&preset, index] (PresetManagerListener& l) { l.presetChanged (preset, index); });
    currentPreset = preset;

    tree.sendPropertyChangeMessage (ids::hostSetStateRequest);
}

void PresetManager::loadInitPreset (juce::ValueTree& tree)
{
    if (!hasUserPresetFolder())
    {
        // Said once, at start-up; the configuration stays the factory one the model was built with.
        PresetException (noLibraryMessage, noLibraryContext).showErrorMessage();
        refreshPresetList();
        return;
    }

    const auto file = getInitPresetFile();

    // The Init file is written from the tree as it stands only when none exists, so an edited
    // Init.preset is never overwritten.
    if (!file.existsAsFile())
        savePresetToFile (tree, file);

    refreshPresetList();

    // Set after the refresh, so the announcement finds Init's index in the new list.
    currentPreset = makePresetInfo (file);
    announceCurrentPreset();
}

void PresetManager::announceCurrentPreset()
{
    const auto preset = currentPreset;
    const auto index = getPresetIndex (preset);
    call ([&preset, index] (PresetManagerListener& l) { l.presetChanged (preset, index); });
}

PresetInfo PresetManager::makePresetInfo (const juce::File& file) const
{
    return ::makePresetInfo (file, factoryPresetFolder);
}

juce::ValueTree PresetManager::loadPresetFromFile (const PresetInfo& preset) const
{
    return presetFile::read (preset.file);
}

bool PresetManager::hasUserPresetFolder() const noexcept { return userPresetFolder != juce::File(); }

juce::File PresetManager::getInitPresetFile() const
{
    if (!hasUserPresetFolder())
        return {};

    // getFullPathName gives no trailing separator, so one is added before the file name.
    return juce::File (juce::File::addTrailingSeparator (userPresetFolder.getFullPathName()) + initPresetFileName);
}
