#include "RegularFile.h"

#include <algorithm>

#if !JUCE_WINDOWS
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

// Reads the file only when it is a regular file no larger than maxBytes. Nothing else is opened:
// a FIFO would block, a device could stream forever, a folder has no content.
std::optional<juce::MemoryBlock> readRegularFile (const juce::File& file, juce::int64 maxBytes)
{
#if JUCE_WINDOWS
    if (!file.existsAsFile() || file.getSize() > maxBytes)
        return {};

    juce::FileInputStream in (file);

    if (!in.openedOk())
        return {};

    juce::MemoryBlock content;

    if (in.readIntoMemoryBlock (content, maxBytes + 1) > (size_t) maxBytes)
        return {};

    return content;
#else
    const auto path = file.getFullPathName().toRawUTF8();
    struct stat info;

    if (::stat (path, &info) != 0 || !S_ISREG (info.st_mode) || info.st_size > maxBytes)
        return {};

    // Non-blocking, so that a FIFO put in the file's place after the check cannot stall the open.
    const int fd = ::open (path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);

    if (fd < 0)
        return {};

    const juce::ScopeGuard closeFile{[fd] { ::close (fd); }};

    if (::fstat (fd, &info) != 0 || !S_ISREG (info.st_mode) || info.st_size > maxBytes)
        return {};

    // Room for the file as it is now plus one byte, which tells a file that grew since the check;
    // one that did grows the buffer, but never past one byte more than allowed.
    const auto limit = (size_t) maxBytes + 1;
    juce::MemoryBlock content ((size_t) info.st_size + 1);
    size_t total = 0;

    for (;;)
    {
        if (total == content.getSize())
        {
            if (content.getSize() >= limit)
                break;

            content.setSize (std::min (content.getSize() * 2, limit));
        }

        const auto n = ::read (fd, static_cast<char*> (content.getData()) + total, content.getSize() - total);

        if (n < 0 && errno == EINTR)
            continue;

        if (n < 0)
            return {};

        if (n == 0)
            break;

        total += (size_t) n;
    }

    if (total > (size_t) maxBytes)
        return {};

    content.setSize (total);
    return content;
#endif
}
