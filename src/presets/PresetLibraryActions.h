#pragma once

#include "DiscardGuard.h"
#include "LoadedPreset.h"
#include "PresetManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// Tidying the library from the preset menu. Rename, duplicate, delete and show act on the preset
// the configuration came from; a factory preset can only be duplicated (into the user folder). A
// new folder goes beside that preset, or into the user folder. Names are asked for, and a name that
// cannot be used is refused inside the box that asked, which stays open with the name as typed, and
// changes nothing. A renamed current preset stays current under its new name, a deleted one leaves
// its configuration in the editor, unsaved.
class PresetLibraryActions
{
public:
    // All three must outlive the actions. `libraryChanged` runs after every change to the files,
    // so that the list, the current preset and the display follow.
    PresetLibraryActions (PresetManager& manager, LoadedPreset& loadedPreset, DiscardGuard& guard,
                          std::function<void()> libraryChanged);

    void renameCurrentPreset();
    void duplicateCurrentPreset();
    void deleteCurrentPreset();
    void showCurrentPresetInFolder();
    void makeNewFolder();
    void refreshLibrary();

    // Asks for a name, proposing one, and hands each name the user confirms to `tryName`, which
    // acts on it and says whether it could. A failure is said where the name was asked for, and
    // the user may try again; nothing is handed on when the user cancels. The program shows a box;
    // tests answer in the user's place.
    std::function<void (const juce::String& title, const juce::String& message, const juce::String& proposed,
                        std::function<juce::Result (const juce::String&)> tryName)>
        askForName;

    // Shows a file in the system's file manager.
    std::function<void (const juce::File&)> revealFile;

private:
    PresetManager& presetManager;
    LoadedPreset& loaded;
    DiscardGuard& discardGuard;
    std::function<void()> onLibraryChanged;

    static void refuse (const juce::String& context, const juce::String& reason);

    JUCE_DECLARE_WEAK_REFERENCEABLE (PresetLibraryActions)
    JUCE_DECLARE_NON_COPYABLE (PresetLibraryActions)
};
