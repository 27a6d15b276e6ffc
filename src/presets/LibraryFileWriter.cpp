/*
 * Writes into a hidden temporary beside the target, then swaps it in. An early return leaves the
 * target untouched.
 */
#include "LibraryFileWriter.h"

juce::Result writeLibraryFile (const juce::File& target, const void* data, size_t numBytes)
{
    if (target.isDirectory())
        return juce::Result::fail ("a folder is in the way: " + target.getFullPathName());

    juce::TemporaryFile temporary (target, juce::TemporaryFile::useHiddenFile);

    {
        juce::FileOutputStream stream (temporary.getFile());

        if (stream.failedToOpen())
            return stream.getStatus();

        // The flush comes before the status check, so errors from still-buffered bytes are caught
        // too.
        if (!stream.write (data, numBytes) || (stream.flush(), stream.getStatus().failed()))
            return juce::Result::fail ("could not write " + target.getFullPathName());
    }

    if (!temporary.overwriteTargetFileWithTemporary())
        return juce::Result::fail ("could not replace " + target.getFullPathName());

    return juce::Result::ok();
}
