#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// The bytes of one regular file no larger than maxBytes; nothing when the file is anything else
// (a FIFO, a device, a folder), larger, or unreadable. For every reader of files from outside.
std::optional<juce::MemoryBlock> readRegularFile (const juce::File& file, juce::int64 maxBytes);
