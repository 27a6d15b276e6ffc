#include "FileSystem.h"

#if !JUCE_WINDOWS
#include <cerrno>
#include <climits>
#include <csignal>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

// Paths are kept as the system's bytes (std::string) from the target's name on: a link may lead
// to a name that is not UTF-8, and the write must still reach it.
namespace
{
using fileSystem::failure;

const juce::String changedMeanwhile{"The target changed while it was being written"};

std::string pathOf (const juce::File& file) { return file.getFullPathName().toStdString(); }

// A size limit (RLIMIT_FSIZE) reached would end the process with SIGXFSZ, and a reader that went
// away with SIGPIPE, before the write could report it; ignored, the write fails with EFBIG or
// EPIPE and the caller hears of it. A handler someone else installed is left alone.
void ignoreSignalIfDefault (int signalNumber)
{
    struct sigaction current
    {
    };

    if (sigaction (signalNumber, nullptr, &current) != 0 || (current.sa_flags & SA_SIGINFO) != 0 ||
        current.sa_handler != SIG_DFL)
        return;

    struct sigaction ignore
    {
    };
    ignore.sa_handler = SIG_IGN;
    sigemptyset (&ignore.sa_mask);
    sigaction (signalNumber, &ignore, nullptr);
}

atomicFile::Kind kindOfMode (mode_t mode)
{
    using atomicFile::Kind;

    if (S_ISREG (mode))
        return Kind::regularFile;

    if (S_ISDIR (mode))
        return Kind::folder;

    return S_ISFIFO (mode) || S_ISCHR (mode) ? Kind::stream : Kind::unsupported;
}

bool isSameFile (const std::string& a, const std::string& b)
{
    struct stat infoA, infoB;

    return ::stat (a.c_str(), &infoA) == 0 && ::stat (b.c_str(), &infoB) == 0 && infoA.st_dev == infoB.st_dev &&
           infoA.st_ino == infoB.st_ino;
}

std::string parentOf (const std::string& path)
{
    const auto slash = path.find_last_of ('/');

    if (slash == std::string::npos)
        return ".";

    return slash == 0 ? std::string ("/") : path.substr (0, slash);
}

std::string nameOf (const std::string& path)
{
    const auto slash = path.find_last_of ('/');
    return slash == std::string::npos ? path : path.substr (slash + 1);
}

// Follows links one at a time, the way the system does, to the path a write would reach, which
// need not exist yet. A relative link is read from the folder that holds it.
juce::Result followLinks (std::string& path)
{
    constexpr int maxLinkHops = 40; // the system's own limit

    for (int hops = 0;; ++hops)
    {
        struct stat info;

        if (::lstat (path.c_str(), &info) != 0)
            return errno == ENOENT ? juce::Result::ok() : failure (errno);

        if (!S_ISLNK (info.st_mode))
            return juce::Result::ok();

        if (hops == maxLinkHops)
            return failure (ELOOP);

        std::string link (PATH_MAX, '\0');
        ssize_t length = 0;

        while ((length = ::readlink (path.c_str(), link.data(), link.size())) == (ssize_t) link.size())
            link.resize (link.size() * 2);

        if (length < 0)
            return failure (errno);

        link.resize ((size_t) length);
        path = !link.empty() && link.front() == '/' ? link : parentOf (path) + "/" + link;
    }
}
} // namespace

namespace atomicFile
{
juce::File resolveLinks (const juce::File& file)
{
    auto path = pathOf (file);

    if (followLinks (path).failed())
        return file;

    return juce::File (juce::String::fromUTF8 (path.c_str()));
}

bool isSameFile (const juce::File& a, const juce::File& b) { return ::isSameFile (pathOf (a), pathOf (b)); }
} // namespace atomicFile

namespace fileSystem
{
int closeDescriptor (int fd) { return ::close (fd); }
long long writeSome (int fd, const void* data, size_t numBytes) { return ::write (fd, data, numBytes); }
int flushDescriptor (int fd) { return ::fsync (fd); }

// Asked before every write, since anything may have set the default back since.
void prepareToWrite()
{
    ignoreSignalIfDefault (SIGXFSZ);
    ignoreSignalIfDefault (SIGPIPE);
}

juce::Result kindAt (const juce::File& file, atomicFile::Kind& kind)
{
    struct stat info;

    if (::stat (pathOf (file).c_str(), &info) != 0)
    {
        kind = atomicFile::Kind::missing;
        return errno == ENOENT ? juce::Result::ok() : failure (errno);
    }

    kind = kindOfMode (info.st_mode);
    return juce::Result::ok();
}

juce::Result openStream (const juce::File& target, Descriptor& stream)
{
    const auto path = pathOf (target);
    stream.reset (::open (path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));

    if (!stream.isOpen())
    {
        struct stat info;
        const auto error = errno;

        if (error == ENXIO && ::stat (path.c_str(), &info) == 0 && S_ISFIFO (info.st_mode))
            return juce::Result::fail ("No program is reading from the FIFO");

        return failure (error);
    }

    struct stat info;

    if (::fstat (stream.get(), &info) != 0)
        return failure (errno);

    if (kindOfMode (info.st_mode) != atomicFile::Kind::stream)
        return juce::Result::fail (changedMeanwhile);

    // Open without waiting; written as any pipe is, waiting for the reader.
    const auto flags = ::fcntl (stream.get(), F_GETFL);

    if (flags < 0 || ::fcntl (stream.get(), F_SETFL, flags & ~O_NONBLOCK) != 0)
        return failure (errno);

    return juce::Result::ok();
}

std::vector<juce::String> wordsOf (Reason reason)
{
    const auto text = [] (int error) { return juce::String (std::strerror (error)); };

    switch (reason)
    {
    case Reason::diskFull:
        return {text (ENOSPC), text (EDQUOT)};
    case Reason::permission:
        return {text (EACCES), text (EPERM)};
    case Reason::readOnly:
        return {text (EROFS)};
    }

    return {};
}

//==============================================================================
struct Place::Native
{
    Descriptor folder;
    std::string name;
    struct stat old
    {
    };
    bool replacing = false;
};

Place::Place() : native (std::make_unique<Native>()) {}
Place::~Place() = default;

juce::Result Place::open (const juce::File& target, bool exists)
{
    auto path = pathOf (target);

    if (auto followed = followLinks (path); followed.failed())
        return followed;

    // The links followed one by one must lead to the file the system found: a link the system
    // makes up for an open file (/dev/stdout, /proc/self/fd/N) may name a path that is gone.
    if (exists && !::isSameFile (pathOf (target), path))
        return juce::Result::fail (changedMeanwhile);

    auto& [folder, name, old, replacing] = *native;
    name = nameOf (path);
    folder.reset (::open (parentOf (path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));

    if (!folder.isOpen())
        return failure (errno);

    replacing = ::fstatat (folder.get(), name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0;

    if (!replacing)
        return errno == ENOENT ? juce::Result::ok() : failure (errno);

    if (S_ISDIR (old.st_mode))
        return juce::Result::fail (folderRefused);

    if (!S_ISREG (old.st_mode))
        return juce::Result::fail (changedMeanwhile);

    // Writing a file one may not write is refused, even where the folder would allow the rename:
    // the owner's read-only mark stands.
    if (::faccessat (folder.get(), name.c_str(), W_OK, AT_EACCESS) != 0)
        return failure (errno);

    return juce::Result::ok();
}

bool Place::replaces() const noexcept { return native->replacing; }

int Place::create (const juce::String& name)
{
    return ::openat (native->folder.get(), name.toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                     0666);
}

juce::Result Place::keepOwnerAndMode (int fd)
{
    if (!native->replacing)
        return juce::Result::ok();

    // The owner can be kept only by the superuser (or for a group one belongs to); the special
    // bits are kept only with the owner, so that nobody hands them on to a file of their own.
    const auto& old = native->old;
    const bool ownerKept =
        (old.st_uid == ::geteuid() && old.st_gid == ::getegid()) || ::fchown (fd, old.st_uid, old.st_gid) == 0;
    const auto mode = old.st_mode & (ownerKept ? 07777u : 0777u);

    if (::fchmod (fd, mode) != 0)
    {
        // File systems without permissions (FAT) refuse; what they report is then the same for
        // both files.
        struct stat made;

        if (::fstat (fd, &made) != 0 || (made.st_mode & 0777u) != (mode & 0777u))
            return failure (errno);
    }

    return juce::Result::ok();
}

juce::Result Place::putInPlace (const juce::String& name, bool durable)
{
    const auto folder = native->folder.get();

    if (::renameat (folder, name.toRawUTF8(), folder, native->name.c_str()) != 0)
        return failure (errno);

    // The rename itself reaches the disk with the folder; some file systems cannot flush a
    // folder, and the new content is in place either way.
    if (durable)
        ::fsync (folder);

    return juce::Result::ok();
}

void Place::remove (const juce::String& name) { ::unlinkat (native->folder.get(), name.toRawUTF8(), 0); }
} // namespace fileSystem
#endif
