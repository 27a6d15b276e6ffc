#pragma once

#include <juce_data_structures/juce_data_structures.h>

// A .syx file: SysEx messages, each framed 0xF0 ... 0xF7, one after the other, as an upload sends
// them and the upload history keeps them. Such a file may come from anywhere; this is the one
// reader of it, for the editor's import, the upload history and the command-line tool alike.
namespace syxFile
{
inline const juce::String extension{".syx"};
inline const juce::String pattern{"*.syx"};

// Far more than the 190 bytes of a configuration; a .syx from elsewhere may hold more, and is
// then refused by the decoder rather than read whole.
inline constexpr juce::int64 maxFileBytes = 1 << 16;

// Reads the file's bytes: one regular file of at most maxFileBytes. Fails, saying why.
juce::Result read (const juce::File& file, juce::MemoryBlock& bytes);

// Takes the configuration from bytes read: exactly what an upload to the unit sends, nothing
// more or less. Fails with the decoder's reason.
juce::Result decode (const juce::MemoryBlock& bytes, juce::ValueTree& configuration);

// Reads the file and takes the configuration from it. Fails, saying why.
juce::Result readConfiguration (const juce::File& file, juce::ValueTree& configuration);
} // namespace syxFile
