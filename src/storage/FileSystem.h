#pragma once

#include "AtomicFile.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

// The system's file primitives the atomic writer is made of, one implementation for POSIX systems
// (FileSystemPosix.cpp) and one for Windows (FileSystemWindows.cpp). Everything the writer decides
// is in AtomicFile.cpp, once; these files only say how the system is asked.
namespace fileSystem
{
inline juce::Result failure (int error) { return juce::Result::fail (juce::String (std::strerror (error))); }

inline const juce::String folderRefused{"Is a folder"};

// The calls on an open file; each returns what the system's call does (-1 with errno set).
int closeDescriptor (int fd);
long long writeSome (int fd, const void* data, size_t numBytes);
int flushDescriptor (int fd); // to the disk

// An open file, closed when it goes; `close` reports what closing says.
class Descriptor
{
public:
    Descriptor() = default;
    explicit Descriptor (int fdToOwn) noexcept : fd (fdToOwn) {}
    ~Descriptor() { closeQuietly(); }

    int get() const noexcept { return fd; }
    bool isOpen() const noexcept { return fd >= 0; }
    void reset (int fdToOwn) noexcept
    {
        closeQuietly();
        fd = fdToOwn;
    }

    void closeQuietly() noexcept
    {
        if (fd >= 0)
            closeDescriptor (std::exchange (fd, -1));
    }

    juce::Result close()
    {
        return closeDescriptor (std::exchange (fd, -1)) == 0 ? juce::Result::ok() : failure (errno);
    }

private:
    int fd = -1;

    JUCE_DECLARE_NON_COPYABLE (Descriptor)
};

// Whatever the process must settle before it writes (a signal that would end it mid-write).
void prepareToWrite();

// What is at the path once links are followed; fails when the system cannot say (nothing being
// there is `missing`, not a failure).
juce::Result kindAt (const juce::File& file, atomicFile::Kind& kind);

// A FIFO or character device opened for writing as it is: never created, truncated or replaced.
juce::Result openStream (const juce::File& target, Descriptor& stream);

// The failures a user meets most, and every way the system words each.
enum class Reason
{
    diskFull,
    permission,
    readOnly
};

std::vector<juce::String> wordsOf (Reason reason);

// Where a replacement happens: the folder holding the target's final path (links followed), and
// the target's name in it. New files are made there and nowhere else.
class Place
{
public:
    Place();
    ~Place();

    // Follows the target's links and opens its folder; `exists` says the kind asked before found a
    // regular file there. Refuses a file one may not write, and a target that changed meanwhile.
    juce::Result open (const juce::File& target, bool exists);

    // Whether a file is there to be replaced.
    bool replaces() const noexcept;

    // A new file of that name in the folder, made exclusively; -1 with errno set when it cannot be.
    int create (const juce::String& name);

    // Gives the new file the owner and permissions of the one it replaces, as far as allowed.
    juce::Result keepOwnerAndMode (int fd);

    // Renames the file of that name onto the target; with `durable`, the rename too is on the disk
    // when it returns, as far as the system allows.
    juce::Result putInPlace (const juce::String& name, bool durable);

    void remove (const juce::String& name);

private:
    struct Native;
    std::unique_ptr<Native> native;

    JUCE_DECLARE_NON_COPYABLE (Place)
};
} // namespace fileSystem
