#include "LoadedPreset.h"

LoadedPreset::LoadedPreset (juce::ValueTree& configurationTree)
    : tree (configurationTree), savedContent (std::make_unique<ParameterTable> (tree))
{
}

LoadedPreset::~LoadedPreset() { cancelPendingUpdate(); }

void LoadedPreset::loadedFrom (const PresetInfo& loaded)
{
    preset = loaded;
    name = loaded.name;
    savedContent = std::make_unique<ParameterTable> (tree);
    cancelPendingUpdate();
    unsaved = false;
}

void LoadedPreset::replacedBy (const juce::String& newName)
{
    preset = {};
    name = newName;
    savedContent.reset();
    unsaved = true;
}

void LoadedPreset::renamedTo (const PresetInfo& renamed)
{
    preset = renamed;
    name = renamed.name;
}

void LoadedPreset::fileRemoved()
{
    preset = {};
    savedContent.reset();
    unsaved = true;
}

bool LoadedPreset::hasUnsavedChanges()
{
    handleUpdateNowIfNeeded();
    return unsaved;
}

bool LoadedPreset::isUserPreset() const { return preset.file.existsAsFile() && !preset.isFactory; }

void LoadedPreset::handleAsyncUpdate()
{
    // Once per pass of the message loop however many values a gesture wrote: a comparison of
    // every value with the file's, which an edit and its undo leave equal.
    const auto nowUnsaved = savedContent == nullptr || !savedContent->holdsSameValuesAs (tree);

    if (nowUnsaved != unsaved)
    {
        unsaved = nowUnsaved;

        if (onMarkChanged != nullptr)
            onMarkChanged();
    }
}
