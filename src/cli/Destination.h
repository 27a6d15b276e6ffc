#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <ostream>

// Where a command's output goes, and what it may not overwrite there.
namespace commandLine
{
// What a command writes.
enum class Content
{
    sysEx, // the messages of an upload, as a .syx file holds them
    preset // a preset file
};

// Standard output, or a file, written through the atomic writer.
struct Destination
{
    juce::String name;              // as messages name it
    std::optional<juce::File> file; // none: standard output
};

// The destination -o names (`given`; "-" is standard output). A preset gets ".preset" added to the
// name unless it ends so already (in any letter case) or names a FIFO or a device, which keep their
// names. What is written goes only where it destroys nothing the user keeps: SysEx never into a
// preset (whatever the name a link to it has), a preset never into a .syx file (a name given as a
// .syx file's is taken for a slip, not extended), and neither over `source`, the file being read.
// A name ending in a separator names a folder, even one that does not exist yet. Returns nothing,
// having said why on `err`, when the destination is refused.
std::optional<Destination> destinationFor (Content content, const juce::String& given,
                                           const std::optional<juce::File>& source, std::ostream& err);

// Writes the bytes to the destination; says on `err` what failed.
int writeOut (const juce::MemoryBlock& bytes, const Destination& destination, std::ostream& out, std::ostream& err);

// Whatever went to standard output must have arrived there: `status`, or failure when it did not.
int finishOutput (std::ostream& out, int status);
} // namespace commandLine
