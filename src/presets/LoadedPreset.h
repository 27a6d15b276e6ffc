#pragma once

#include "PresetInfo.h"
#include "model/ParameterTable.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <memory>

// Which preset the configuration came from, and whether it still holds what that file holds. A
// configuration imported or loaded from the upload history came from no preset file and stays
// unsaved until it is saved as one; undoing back to what the file holds clears the mark.
class LoadedPreset : private juce::AsyncUpdater
{
public:
    // Until a preset has been read, the tree holds the factory configuration, which loses nothing
    // when it is replaced. The tree must outlive this; what it is compared with is whatever the
    // variable holds at the time, since a load may put another tree in its place.
    explicit LoadedPreset (juce::ValueTree& configurationTree);
    ~LoadedPreset() override;

    // Called when the unsaved mark comes or goes, after a comparison that follows edits.
    std::function<void()> onMarkChanged;

    // The configuration now is what the preset's file holds: it was loaded from it or saved to it.
    void loadedFrom (const PresetInfo& preset);

    // The configuration was replaced by one from no preset file (an import, an upload).
    void replacedBy (const juce::String& name);

    // The preset's file now has another name; the configuration still is what it holds.
    void renamedTo (const PresetInfo& preset);

    // The preset's file is gone; the configuration stays, but no file holds it any more.
    void fileRemoved();

    // An edit may have changed the configuration: compared once the message loop runs again.
    void contentMayHaveChanged() { triggerAsyncUpdate(); }

    // The preset the configuration came from; none for the factory configuration, an import or
    // an upload from the history.
    const PresetInfo& getPreset() const noexcept { return preset; }

    // The name the configuration goes by: the preset it came from, or the file it was imported
    // from; empty for the factory configuration.
    const juce::String& getName() const noexcept { return name; }

    // Whether the configuration differs from the preset file it came from. Brings a pending
    // comparison up to date.
    bool hasUnsavedChanges();

    // The same as last compared, without bringing a pending comparison up to date.
    bool isMarkedUnsaved() const noexcept { return unsaved; }

    // Whether the configuration came from a user preset whose file is still there.
    bool isUserPreset() const;

private:
    juce::ValueTree& tree;
    PresetInfo preset;
    juce::String name;
    // What the configuration held when it was last loaded from or saved to a preset file; null
    // when it never was (an import, an upload from the history).
    std::unique_ptr<ParameterTable> savedContent;
    bool unsaved = false;

    void handleAsyncUpdate() override;

    JUCE_DECLARE_NON_COPYABLE (LoadedPreset)
};
