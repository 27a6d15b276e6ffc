#pragma once

#include <juce_core/juce_core.h>

// The one way the program writes a file. What the user named is written and nothing else is
// destroyed: a missing path or a regular file gets the new content from a temporary file beside
// it, made exclusively and complete on disk before one rename puts it in place, so a full disk,
// a size limit or a crash leaves the old file as it was and no temporary file behind. A link is
// followed and its final target written; the link stays. A FIFO or a character device (a MIDI
// port, a terminal) is written straight through, since replacing it would destroy it. A folder,
// or anything else that cannot hold the content, is refused.
//
// How the system is asked differs between systems (FileSystem.h); what is done, nowhere.
namespace atomicFile
{
enum class Kind
{
    missing,     // nothing there yet (a link to nothing counts too)
    regularFile, // replaced atomically
    folder,      // refused
    stream,      // a FIFO or a character device, written straight through
    unsupported  // a block device, a socket and the like: refused
};

// What is at the path once links are followed.
Kind kindOf (const juce::File& file);

// Where a write to `file` ends up: every link followed to its final target, which need not
// exist yet. A path that is no link comes back as it is.
juce::File resolveLinks (const juce::File& file);

// True when both paths lead to the same existing file (the same device and file number), however
// they are spelt and whatever links lie between.
bool isSameFile (const juce::File& a, const juce::File& b);

// How far a write goes to outlast a crash of the machine. With `always` the new content is on the
// disk before the write returns: what the user saved is there after a crash. With
// `onlyOverOldContent` a file that takes another's place is on the disk before it does, so that a
// crash never leaves neither, but a file where there was none is not flushed, and the rename is
// not waited for (a crash before it reaches the disk leaves the old file): for output made from an
// input that stays, which can be made again.
enum class Flush
{
    always,
    onlyOverOldContent
};

// Writes the bytes to the target as described above. Fails, saying why in the system's words,
// when any byte could not be written or made durable; the target is then as it was.
juce::Result write (const juce::File& target, const void* data, size_t numBytes, Flush flush = Flush::always);

// Why a write failed, in words a user can act on where the system's reason is a common one ("the
// disk is full", "permission denied", "the disk is read-only"); otherwise the system's own words.
juce::String reasonInWords (const juce::Result& failedWrite);
} // namespace atomicFile
