#pragma once

#include "storage/UploadHistory.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The preset display's menu: the presets as the manager lists them, then the latest uploads, the
// import of a .syx file, "Print sheet…" and the library's tidying. Preset items come first, so
// that the n-th item of the display is still the n-th preset.
class PresetMenu
{
public:
    // The history must outlive the menu, when there is one.
    explicit PresetMenu (const UploadHistory* history);

    // Keeps a copy of the manager's latest menu of presets.
    void setPresets (juce::PopupMenu presets);

    // Which of the library's items can act on what the configuration came from.
    struct LibraryOffers
    {
        bool userPreset = false; // rename, delete
        bool anyPreset = false;  // duplicate, show in folder
        bool newFolder = false;
    };

    // The whole menu, with the uploads of the moment; "Print sheet…" only when it is offered.
    juce::PopupMenu build (const LibraryOffers& offers, bool offerPrintSheet = false);

    // The upload entries the menu last offered, the newest first.
    const juce::Array<UploadHistory::Entry>& getUploads() const noexcept { return uploads; }

    // The upload an item stands for; null when it stands for none.
    const UploadHistory::Entry* uploadFor (int itemId) const;

    static bool isLibraryItem (int itemId) noexcept { return itemId >= refreshItemId && itemId <= renameItemId; }
    static bool isUploadItem (int itemId) noexcept { return itemId >= firstUploadItemId; }

    static constexpr int maxUploads = 20;
    static constexpr int firstUploadItemId = 1 << 20;
    static constexpr int importItemId = firstUploadItemId - 1;
    static constexpr int renameItemId = importItemId - 1;
    static constexpr int duplicateItemId = importItemId - 2;
    static constexpr int deleteItemId = importItemId - 3;
    static constexpr int showInFolderItemId = importItemId - 4;
    static constexpr int newFolderItemId = importItemId - 5;
    static constexpr int refreshItemId = importItemId - 6;
    static constexpr int printSheetItemId = importItemId - 7;

private:
    const UploadHistory* uploadHistory;
    std::unique_ptr<juce::PopupMenu> presetMenu;
    juce::Array<UploadHistory::Entry> uploads;

    JUCE_DECLARE_NON_COPYABLE (PresetMenu)
};
