#pragma once

#include "BackgroundWriter.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

// Every configuration handed to a MIDI output, kept as a .syx file of the exact bytes sent, in
// the "Uploads" folder beside the preset library. A file is named by the local date and time of
// the upload and the name of the preset it came from ("2026-12-17 14-03-05.120 Live set.syx"), so
// that the names sort by time; the newest `maxEntries` are kept. Files in the folder that are not
// named this way are listed nowhere and never removed.
class UploadHistory
{
public:
    static constexpr int maxEntries = 500;

    struct Entry
    {
        juce::File file;
        juce::Time time;
        juce::String presetName;
    };

    // The "Uploads" folder of a library folder; an empty File when there is no library.
    static juce::File folderIn (const juce::File& libraryFolder);

    // An empty folder keeps nothing: every keep fails at once and the list is empty.
    explicit UploadHistory (const juce::File& folder);

    const juce::File& getFolder() const noexcept { return folder; }

    // Writes the bytes as the newest entry, then removes the oldest beyond maxEntries. Fails,
    // saying why, when the folder or the file cannot be written.
    juce::Result keep (const juce::MemoryBlock& bytes, juce::Time time, const juce::String& presetName) const;

    // The same on the writer's thread; the upload that calls it never waits for the disk.
    // `whenFailed` runs on that thread, with the reason, when the entry could not be kept.
    void keepInBackground (BackgroundWriter& writer, juce::MemoryBlock bytes, juce::Time time, juce::String presetName,
                           std::function<void (const juce::Result&)> whenFailed) const;

    // The newest entries first, at most `maxCount`.
    juce::Array<Entry> getRecent (int maxCount) const;

    // The file name an entry gets (before any adjustment that keeps names apart).
    static juce::String fileNameFor (juce::Time time, const juce::String& presetName);

    // The entry a file name stands for; an entry with no file when the name is not one of ours.
    static Entry parseFileName (const juce::File& file);

private:
    juce::File folder;

    // The names of the entries in the folder, the oldest first.
    std::vector<juce::String> listOwnNames() const;
};
