#pragma once

#include "storage/ApplicationSettings.h"
#include "storage/BackgroundWriter.h"
#include "storage/UploadHistory.h"

#include <juce_core/juce_core.h>

namespace testing_support
{
// A library folder of its own for one test: settings and upload history that no other test sees,
// removed with everything in it at the end.
struct TemporaryLibrary
{
    TemporaryLibrary() { folder.createDirectory(); }
    ~TemporaryLibrary() { folder.deleteRecursively(); }

    const juce::File folder = juce::File::createTempFile ("vaxo-library");
};

// What an editor needs besides the model, on a temporary library.
struct EditorStorage
{
    TemporaryLibrary library;
    BackgroundWriter writer;
    ApplicationSettings settings{library.folder, &writer};
    UploadHistory history{UploadHistory::folderIn (library.folder)};
};
} // namespace testing_support
