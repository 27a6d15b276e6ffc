#include "AtomicFile.h"

#include "FileSystem.h"

#include <cerrno>

namespace
{
using fileSystem::failure;

// The temporary file is named by the program, not after the target: a target name of the full
// length a file system allows must still leave room for it. It starts with a dot, so that
// listings hide it, and ends in no extension the program looks for.
constexpr int temporaryNameAttempts = 100;

juce::String temporaryName (juce::Random& random)
{
    return ".vaxo-" + juce::String::toHexString (random.nextInt()).paddedLeft ('0', 8) + ".tmp";
}

const juce::String kindRefused{"Not a regular file, FIFO or character device"};

juce::Result writeAll (int fd, const void* data, size_t numBytes)
{
    const auto* p = static_cast<const char*> (data);

    while (numBytes > 0)
    {
        const auto written = fileSystem::writeSome (fd, p, numBytes);

        if (written < 0 && errno == EINTR)
            continue;

        if (written < 0)
            return failure (errno);

        if (written == 0)
            return failure (ENOSPC);

        p += written;
        numBytes -= (size_t) written;
    }

    return juce::Result::ok();
}

// A FIFO or a device takes the bytes as they come. Opening does not wait for a reader (a FIFO
// nobody reads is an error, not a hang); writing then waits for the reader as any pipe does.
juce::Result writeThrough (const juce::File& target, const void* data, size_t numBytes)
{
    fileSystem::Descriptor stream;

    if (auto opened = fileSystem::openStream (target, stream); opened.failed())
        return opened;

    if (auto written = writeAll (stream.get(), data, numBytes); written.failed())
        return written;

    return stream.close();
}

// The new content goes to a file of its own in the target's folder (created there and nowhere
// else, never through a link), is flushed to the disk, takes the old file's owner and
// permissions, and only then replaces the target by one rename in that same folder.
juce::Result replace (const juce::File& target, bool exists, const void* data, size_t numBytes, atomicFile::Flush flush)
{
    fileSystem::Place place;

    if (auto opened = place.open (target, exists); opened.failed())
        return opened;

    juce::Random random;
    random.setSeedRandomly();
    juce::String temporary;
    fileSystem::Descriptor file;

    for (int attempt = 0; attempt < temporaryNameAttempts && !file.isOpen(); ++attempt)
    {
        temporary = temporaryName (random);
        file.reset (place.create (temporary));

        if (!file.isOpen() && errno != EEXIST)
            return failure (errno);
    }

    if (!file.isOpen())
        return failure (EEXIST);

    bool inPlace = false;
    const juce::ScopeGuard cleanUp{[&]
                                   {
                                       file.closeQuietly();

                                       if (!inPlace)
                                           place.remove (temporary);
                                   }};

    if (auto kept = place.keepOwnerAndMode (file.get()); kept.failed())
        return kept;

    if (auto written = writeAll (file.get(), data, numBytes); written.failed())
        return written;

    const auto flushing = flush == atomicFile::Flush::always || place.replaces();

    if (flushing && fileSystem::flushDescriptor (file.get()) != 0)
        return failure (errno);

    if (auto closed = file.close(); closed.failed())
        return closed;

    // Only `always` waits for the rename to reach the disk: before it does, a crash leaves the old
    // file, complete, where it was, and nothing is lost that the caller cannot make again.
    if (auto moved = place.putInPlace (temporary, flush == atomicFile::Flush::always); moved.failed())
        return moved;

    inPlace = true;
    return juce::Result::ok();
}
} // namespace

namespace atomicFile
{
Kind kindOf (const juce::File& file)
{
    auto kind = Kind::missing;
    fileSystem::kindAt (file, kind);
    return kind;
}

juce::Result write (const juce::File& target, const void* data, size_t numBytes, Flush flush)
{
    fileSystem::prepareToWrite();

    // Asked through every link at once, so that links the system makes up (/dev/stdout leads to
    // a pipe that has no path) are judged by what they lead to.
    auto kind = Kind::missing;

    if (auto asked = fileSystem::kindAt (target, kind); asked.failed())
        return asked;

    switch (kind)
    {
    case Kind::folder:
        return juce::Result::fail (fileSystem::folderRefused);
    case Kind::unsupported:
        return juce::Result::fail (kindRefused);
    case Kind::stream:
        return writeThrough (target, data, numBytes);
    case Kind::missing:
    case Kind::regularFile:
        break;
    }

    return replace (target, kind == Kind::regularFile, data, numBytes, flush);
}

juce::String reasonInWords (const juce::Result& failedWrite)
{
    using fileSystem::Reason;
    const auto& reason = failedWrite.getErrorMessage();

    for (const auto& [kind, words] :
         {std::pair{Reason::diskFull, "the disk is full"}, std::pair{Reason::permission, "permission denied"},
          std::pair{Reason::readOnly, "the disk is read-only"}})
        for (const auto& systemWords : fileSystem::wordsOf (kind))
            if (reason == systemWords)
                return words;

    return reason;
}
} // namespace atomicFile
