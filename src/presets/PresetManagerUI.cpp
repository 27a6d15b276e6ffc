#include "PresetManagerUI.h"

#include "PresetFile.h"
#include "PresetFolders.h"

namespace
{
const juce::String userPresetsTitle{"User Presets"};
const juce::String proposedFileName{"preset_name.preset"};
const juce::String saveDialogTitle{"Choose a file to save..."};
const juce::String presetPattern{"*.preset"};
const juce::String presetExtension{".preset"};
const juce::String wrongExtensionTitle{"Saving Failed"};
const juce::String wrongExtensionMessage{"use '.preset' for file extension"};
const juce::String writeFailedMessage{"The preset file could not be written"};
const juce::String savingContext{"Saving"};

// Deeper than anyone sorts presets; it stops chains of links that lead round in circles.
constexpr size_t maxFolderDepth = 32;

juce::File showSaveDialog (juce::FileChooser& chooser)
{
    constexpr bool warnAboutOverwriting = true;
    return chooser.browseForFileToSave (warnAboutOverwriting) ? chooser.getResult() : juce::File();
}

// The folder a path finally leads to, so that a link back to a folder being listed is noticed.
juce::String identityOf (const juce::File& folder) { return folder.getLinkedTarget().getFullPathName(); }
} // namespace

PresetManagerUI::PresetManagerUI (const juce::String& productNameToUse)
    : PresetManager (productNameToUse), runSaveDialog (showSaveDialog)
{
}

PresetManagerUI::~PresetManagerUI() = default;

void PresetManagerUI::refreshPresetList()
{
    juce::PopupMenu menu;
    const auto numPresets = fillPresetMenu (menu);

    presetMenu = std::make_unique<juce::PopupMenu> (menu);
    call ([numPresets, &menu] (PresetManagerListener& l) { l.presetListChanged (numPresets, menu); });
}

int PresetManagerUI::fillPresetMenu (juce::PopupMenu& menu)
{
    presets.clear();
    nextItemId = 1;

    juce::PopupMenu userPresets;
    addPresetsFromFolder (userPresets, userPresetFolder);
    menu.addSubMenu (userPresetsTitle, userPresets);

    return getNumPresets();
}

void PresetManagerUI::addPresetsFromFolder (juce::PopupMenu& menu, const juce::File& folder)
{
    std::vector<juce::String> openFolders;
    addPresetsFromFolder (menu, folder, openFolders);
}

void PresetManagerUI::addPresetsFromFolder (juce::PopupMenu& menu, const juce::File& folder,
                                            std::vector<juce::String>& openFolders)
{
    // A link to a folder that is already being listed would lead round in a circle for ever.
    const auto identity = identityOf (folder);

    if (openFolders.size() >= maxFolderDepth ||
        std::find (openFolders.begin(), openFolders.end(), identity) != openFolders.end())
        return;

    openFolders.push_back (identity);
    const auto content = readPresetFolder (folder);

    for (const auto& file : content.presetFiles)
    {
        auto preset = makePresetInfo (file);
        menu.addItem (nextItemId++, preset.name, true, false);
        presets.push_back (std::move (preset));
    }

    for (const auto& subfolder : content.subfolders)
    {
        juce::PopupMenu submenu;
        addPresetsFromFolder (submenu, subfolder, openFolders);
        menu.addSubMenu (subfolder.getFileName(), submenu);
    }

    openFolders.pop_back();
}

juce::File PresetManagerUI::getProposedSaveFile() const
{
    return juce::File (getUserPresetFolderPath (productName)).getChildFile (proposedFileName);
}

bool PresetManagerUI::savePreset (juce::ValueTree& tree)
{
    fileChooser = std::make_unique<juce::FileChooser> (saveDialogTitle, getProposedSaveFile(), presetPattern, true);

    const auto file = runSaveDialog (*fileChooser);

    if (file == juce::File())
        return false;

    if (!file.hasFileExtension (presetExtension))
    {
        juce::NativeMessageBox::showOkCancelBox (juce::MessageBoxIconType::NoIcon, wrongExtensionTitle,
                                                 wrongExtensionMessage, nullptr, nullptr);
        return false;
    }

    if (!savePresetToFile (tree, file))
        throw PresetException (writeFailedMessage + ": " + file.getFullPathName(), savingContext);

    refreshPresetList();

    currentPreset = makePresetInfo (file);
    announceCurrentPreset();
    return true;
}
