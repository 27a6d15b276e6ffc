/*
 * Builds the preset display's popup menu from a stored copy of the manager's presets, then adds
 * the upload history, import, print and library items after them. Each build also keeps the
 * uploads it offered, so that uploadFor can turn a chosen item id back into the entry that item
 * showed; uploadFor therefore answers for the menu built last.
 */
#include "PresetMenu.h"

namespace
{
const juce::String uploadHistoryTitle{"Upload history"};
const juce::String noUploadsText{"(no uploads yet)"};
const juce::String importText{juce::String::fromUTF8 ("Import .syx\xe2\x80\xa6")};
const juce::String printSheetText{juce::String::fromUTF8 ("Print sheet\xe2\x80\xa6")};

const juce::String renameText{juce::String::fromUTF8 ("Rename\xe2\x80\xa6")};
const juce::String duplicateText{"Duplicate"};
const juce::String deleteText{juce::String::fromUTF8 ("Delete\xe2\x80\xa6")};
const juce::String showInFolderText{"Show in folder"};
const juce::String newFolderText{juce::String::fromUTF8 ("New folder\xe2\x80\xa6")};
const juce::String refreshText{"Refresh"};

// The menu's wording of an upload: when, and what was sent.
juce::String describeUpload (const UploadHistory::Entry& entry)
{
    return entry.time.formatted ("%d %b %H:%M:%S") + "   " + entry.presetName;
}
} // namespace

PresetMenu::PresetMenu (const UploadHistory* history) : uploadHistory (history) {}

void PresetMenu::setPresets (juce::PopupMenu presets)
{
    presetMenu = std::make_unique<juce::PopupMenu> (std::move (presets));
}

juce::PopupMenu PresetMenu::build (const LibraryOffers& offers, bool offerPrintSheet)
{
    // Copies the stored presets, so each build starts from the manager's list and never from a
    // menu already extended by an earlier build.
    auto menu = presetMenu != nullptr ? *presetMenu : juce::PopupMenu();

    if (uploadHistory != nullptr)
    {
        // Kept so that uploadFor answers for exactly the entries this menu shows, even if the
        // history changes before the user picks one.
        uploads = uploadHistory->getRecent (maxUploads);

        juce::PopupMenu uploadItems;
        for (int i = 0; i < uploads.size(); ++i)
            uploadItems.addItem (firstUploadItemId + i, describeUpload (uploads.getReference (i)));

        if (uploads.isEmpty())
            uploadItems.addItem (noUploadsText, false, false, nullptr);

        menu.addSubMenu (uploadHistoryTitle, uploadItems);
    }

    menu.addItem (importItemId, importText);
    if (offerPrintSheet)
        menu.addItem (printSheetItemId, printSheetText);

    menu.addSeparator();
    menu.addItem (renameItemId, renameText, offers.userPreset);
    menu.addItem (duplicateItemId, duplicateText, offers.anyPreset);
    menu.addItem (deleteItemId, deleteText, offers.userPreset);
    menu.addItem (showInFolderItemId, showInFolderText, offers.anyPreset);
    menu.addItem (newFolderItemId, newFolderText, offers.newFolder);
    menu.addItem (refreshItemId, refreshText);

    return menu;
}

const UploadHistory::Entry* PresetMenu::uploadFor (int itemId) const
{
    const auto upload = itemId - firstUploadItemId;
    // For example firstUploadItemId + 2 gives the third upload offered; importItemId gives -1 and
    // so null, as does any id past the uploads last offered.
    return juce::isPositiveAndBelow (upload, uploads.size()) ? &uploads.getReference (upload) : nullptr;
}
