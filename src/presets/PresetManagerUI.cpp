#include "PresetManagerUI.h"

#include "PresetFile.h"
#include "PresetFolders.h"
#include "storage/AtomicFile.h"

namespace
{
const juce::String userPresetsTitle{"User Presets"};
const juce::String saveDialogTitle{"Choose a file to save..."};
const juce::String wrongExtensionTitle{"Saving Failed"};
const juce::String wrongExtensionMessage{"use '.preset' for file extension"};
const juce::String writeFailedMessage{"The preset file could not be written"};
const juce::String savingContext{"Saving"};

// The editor's own save dialog, for systems without a dialog of their own: the same browser
// JUCE would show, with the proposed name's part before ".preset" selected, so that typing a
// name keeps the extension.
juce::File showOwnSaveDialog (const juce::File& proposed)
{
    juce::WildcardFileFilter filter (presetFile::pattern, "*", "Presets");
    juce::FileBrowserComponent browser (
        juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles, proposed, &filter, nullptr);
    constexpr bool warnAboutOverwriting = true;
    juce::FileChooserDialogBox box (saveDialogTitle, {}, browser, warnAboutOverwriting,
                                    browser.findColour (juce::AlertWindow::backgroundColourId));

    // Once the box is on screen and its name field has taken the focus (which selects it all).
    juce::MessageManager::callAsync (
        [field = juce::Component::SafePointer<juce::TextEditor> (PresetManagerUI::findNameField (browser)),
         stem = proposed.getFileNameWithoutExtension().length()]
        {
            if (field == nullptr)
                return;

            field->setSelectAllWhenFocused (false);
            field->grabKeyboardFocus();
            field->setHighlightedRegion ({0, stem});
        });

    return box.show() ? browser.getSelectedFile (0) : juce::File();
}

juce::File showSaveDialog (juce::FileChooser& chooser, const juce::File& proposed)
{
    if (!juce::FileChooser::isPlatformDialogAvailable())
        return showOwnSaveDialog (proposed);

    constexpr bool warnAboutOverwriting = true;
    return chooser.browseForFileToSave (warnAboutOverwriting) ? chooser.getResult() : juce::File();
}
} // namespace

PresetManagerUI::PresetManagerUI (const juce::String& productNameToUse)
    : PresetManager (productNameToUse),
      runSaveDialog ([this] (juce::FileChooser& chooser) { return showSaveDialog (chooser, getProposedSaveFile()); })
{
}

juce::TextEditor* PresetManagerUI::findNameField (juce::Component& browser)
{
    // The browser's only editable text field is its file name.
    for (auto* child : browser.getChildren())
        if (auto* field = dynamic_cast<juce::TextEditor*> (child); field != nullptr && !field->isReadOnly())
            return field;
    return nullptr;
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
    addListedFolder (menu, listPresetFolder (folder));
}

void PresetManagerUI::addListedFolder (juce::PopupMenu& menu, const PresetFolderListing& listing)
{
    for (const auto& file : listing.presetFiles)
    {
        auto preset = makePresetInfo (file);
        menu.addItem (nextItemId++, preset.name, true, false);
        presets.push_back (std::move (preset));
    }

    for (const auto& subfolder : listing.subfolders)
    {
        juce::PopupMenu submenu;
        addListedFolder (submenu, subfolder);
        // Moved, not copied: a copy at every level would cost the depth of the tree over again.
        menu.addSubMenu (subfolder.name, std::move (submenu));
    }
}

juce::File PresetManagerUI::getProposedSaveFile() const
{
    const auto folderPath = getUserPresetFolderPath (productName);

    // Without a library the dialog starts where the system's dialog starts, never at the root.
    if (folderPath.isEmpty())
        return {};

    return juce::File (folderPath).getChildFile ("preset_name" + presetFile::extension);
}

bool PresetManagerUI::savePreset (juce::ValueTree& tree)
{
    fileChooser =
        std::make_unique<juce::FileChooser> (saveDialogTitle, getProposedSaveFile(), presetFile::pattern, true);

    const auto file = runSaveDialog (*fileChooser);

    if (file == juce::File())
        return false;

    if (!file.hasFileExtension (presetFile::extension))
    {
        juce::NativeMessageBox::showOkCancelBox (juce::MessageBoxIconType::NoIcon, wrongExtensionTitle,
                                                 wrongExtensionMessage, nullptr, nullptr);
        return false;
    }

    savePresetTo (tree, file);
    return true;
}

void PresetManagerUI::savePresetTo (juce::ValueTree& tree, const juce::File& file)
{
    // The reason first, in words the user can act on (a full disk, a permission), then the file.
    if (const auto written = savePresetToFile (tree, file); written.failed())
        throw PresetException (writeFailedMessage + ": " + atomicFile::reasonInWords (written) + ".\n" +
                                   file.getFullPathName(),
                               savingContext);

    refreshPresetList();

    currentPreset = makePresetInfo (file);
    announceCurrentPreset();
}
