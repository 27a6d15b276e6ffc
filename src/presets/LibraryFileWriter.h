#pragma once

#include <juce_core/juce_core.h>

// Writes a whole file of the library (settings, upload history) so that a failed write leaves
// the old file as it was: the bytes go to a temporary file beside the target, which then
// replaces it. Fails, saying why, when any byte could not be written.
juce::Result writeLibraryFile (const juce::File& target, const void* data, size_t numBytes);
