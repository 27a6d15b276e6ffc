#include "AtomicFile.h"

#if JUCE_WINDOWS
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <initializer_list>
#include <io.h>
#include <sys/stat.h>
#else
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <initializer_list>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#endif

namespace
{
// The temporary file is named by the program, not after the target: a target name of the full
// length a file system allows must still leave room for it. It starts with a dot, so that
// listings hide it, and ends in no extension the program looks for.
constexpr int temporaryNameAttempts = 100;

juce::String temporaryName (juce::Random& random)
{
    return ".vaxo-" + juce::String::toHexString (random.nextInt()).paddedLeft ('0', 8) + ".tmp";
}

juce::String errorText (int error) { return juce::String (std::strerror (error)); }

const juce::String folderRefused{"Is a folder"};
const juce::String kindRefused{"Not a regular file, FIFO or character device"};
const juce::String changedMeanwhile{"The target changed while it was being written"};

const juce::String diskFullWords{"the disk is full"};
const juce::String permissionWords{"permission denied"};
const juce::String readOnlyWords{"the disk is read-only"};

// The system's words for the failures a user meets most, as a failed write carries them.
juce::String wordsForSystemReason (const juce::String& reason);
} // namespace

namespace atomicFile
{
juce::String reasonInWords (const juce::Result& failedWrite)
{
    const auto& reason = failedWrite.getErrorMessage();
    const auto words = wordsForSystemReason (reason);
    return words.isNotEmpty() ? words : reason;
}
} // namespace atomicFile

#if JUCE_WINDOWS
//==============================================================================
namespace
{
juce::String systemMessage (DWORD code)
{
    wchar_t* text = nullptr;
    FormatMessageW (FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                    nullptr, code, 0, (LPWSTR) &text, 0, nullptr);
    const auto message = text != nullptr ? juce::String (text).trim() : "Windows error " + juce::String ((int) code);
    LocalFree (text);
    return message;
}

const wchar_t* widePath (const juce::File& file) { return file.getFullPathName().toWideCharPointer(); }

juce::String wordsForSystemReason (const juce::String& reason)
{
    const auto isOneOf = [&reason] (std::initializer_list<DWORD> codes, std::initializer_list<int> errors)
    {
        for (const auto code : codes)
            if (reason == systemMessage (code))
                return true;

        for (const auto error : errors)
            if (reason == errorText (error))
                return true;

        return false;
    };

    if (isOneOf ({ERROR_DISK_FULL, ERROR_HANDLE_DISK_FULL}, {ENOSPC}))
        return diskFullWords;

    if (isOneOf ({ERROR_ACCESS_DENIED, ERROR_SHARING_VIOLATION}, {EACCES, EPERM}))
        return permissionWords;

    if (isOneOf ({ERROR_WRITE_PROTECT}, {EROFS}))
        return readOnlyWords;

    return {};
}

// A handle that opens nothing for reading or writing, only to ask what the path is.
HANDLE queryHandle (const juce::File& file)
{
    return CreateFileW (widePath (file), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

juce::Result writeAll (int fd, const void* data, size_t numBytes)
{
    const auto* p = static_cast<const char*> (data);

    while (numBytes > 0)
    {
        const auto chunk = (unsigned int) juce::jmin (numBytes, (size_t) (1 << 30));
        const auto written = _write (fd, p, chunk);

        if (written < 0)
            return juce::Result::fail (errorText (errno));

        if (written == 0)
            return juce::Result::fail (errorText (ENOSPC));

        p += written;
        numBytes -= (size_t) written;
    }

    return juce::Result::ok();
}

juce::Result writeThrough (const juce::File& target, const void* data, size_t numBytes)
{
    const auto fd = _wopen (widePath (target), _O_WRONLY | _O_BINARY | _O_NOINHERIT);

    if (fd < 0)
        return juce::Result::fail (errorText (errno));

    auto result = writeAll (fd, data, numBytes);

    if (_close (fd) != 0 && result.wasOk())
        result = juce::Result::fail (errorText (errno));

    return result;
}
} // namespace

namespace atomicFile
{
juce::File resolveLinks (const juce::File& file)
{
    auto current = file;

    for (int hops = 0; hops < 40 && current.isSymbolicLink(); ++hops)
    {
        const auto next = current.getLinkedTarget();

        if (next == current)
            break;

        current = next;
    }

    return current;
}

Kind kindOf (const juce::File& file)
{
    const auto resolved = resolveLinks (file);
    const auto attributes = GetFileAttributesW (widePath (resolved));

    if (attributes == INVALID_FILE_ATTRIBUTES)
        return Kind::missing;

    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return Kind::folder;

    const auto handle = queryHandle (resolved);

    if (handle == INVALID_HANDLE_VALUE)
        return Kind::regularFile;

    const auto type = GetFileType (handle);
    CloseHandle (handle);

    if (type == FILE_TYPE_DISK)
        return Kind::regularFile;

    return type == FILE_TYPE_CHAR || type == FILE_TYPE_PIPE ? Kind::stream : Kind::unsupported;
}

bool isSameFile (const juce::File& a, const juce::File& b)
{
    BY_HANDLE_FILE_INFORMATION infoA{}, infoB{};

    for (auto [file, info] : {std::pair{&a, &infoA}, std::pair{&b, &infoB}})
    {
        const auto handle = queryHandle (*file);

        if (handle == INVALID_HANDLE_VALUE)
            return false;

        const auto ok = GetFileInformationByHandle (handle, info);
        CloseHandle (handle);

        if (!ok)
            return false;
    }

    return infoA.dwVolumeSerialNumber == infoB.dwVolumeSerialNumber && infoA.nFileIndexHigh == infoB.nFileIndexHigh &&
           infoA.nFileIndexLow == infoB.nFileIndexLow;
}

juce::Result write (const juce::File& target, const void* data, size_t numBytes, Flush flush)
{
    const auto resolved = resolveLinks (target);
    const auto kind = kindOf (resolved);

    switch (kind)
    {
    case Kind::folder:
        return juce::Result::fail (folderRefused);
    case Kind::unsupported:
        return juce::Result::fail (kindRefused);
    case Kind::stream:
        return writeThrough (resolved, data, numBytes);
    case Kind::missing:
    case Kind::regularFile:
        break;
    }

    // A read-only file stays as it is: replacing it would take away what its owner set.
    if (const auto attributes = GetFileAttributesW (widePath (resolved));
        attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0)
        return juce::Result::fail (systemMessage (ERROR_ACCESS_DENIED));

    juce::Random random;
    random.setSeedRandomly();
    juce::File temporary;
    int fd = -1;

    for (int attempt = 0; attempt < temporaryNameAttempts && fd < 0; ++attempt)
    {
        temporary = resolved.getSiblingFile (temporaryName (random));
        fd = _wopen (widePath (temporary), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                     _S_IREAD | _S_IWRITE);

        if (fd < 0 && errno != EEXIST)
            return juce::Result::fail (errorText (errno));
    }

    if (fd < 0)
        return juce::Result::fail (errorText (EEXIST));

    bool moved = false;
    const juce::ScopeGuard cleanUp{[&]
                                   {
                                       if (fd >= 0)
                                           _close (fd);

                                       if (!moved)
                                           _wunlink (widePath (temporary));
                                   }};

    if (auto result = writeAll (fd, data, numBytes); result.failed())
        return result;

    const auto flushing = flush == Flush::always || kind == Kind::regularFile;

    if (flushing && _commit (fd) != 0)
        return juce::Result::fail (errorText (errno));

    const auto closing = fd;
    fd = -1;

    if (_close (closing) != 0)
        return juce::Result::fail (errorText (errno));

    if (!MoveFileExW (widePath (temporary), widePath (resolved),
                      MOVEFILE_REPLACE_EXISTING | (flushing ? MOVEFILE_WRITE_THROUGH : 0)))
        return juce::Result::fail (systemMessage (GetLastError()));

    moved = true;
    return juce::Result::ok();
}
} // namespace atomicFile

#else
//==============================================================================
namespace
{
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

// Asked before every write, since anything may have set the default back since.
void ignoreWriteSignals()
{
    ignoreSignalIfDefault (SIGXFSZ);
    ignoreSignalIfDefault (SIGPIPE);
}

juce::Result failure (int error) { return juce::Result::fail (errorText (error)); }

juce::String wordsForSystemReason (const juce::String& reason)
{
    const auto isOneOf = [&reason] (std::initializer_list<int> errors)
    {
        for (const auto error : errors)
            if (reason == errorText (error))
                return true;

        return false;
    };

    if (isOneOf ({ENOSPC, EDQUOT}))
        return diskFullWords;

    if (isOneOf ({EACCES, EPERM}))
        return permissionWords;

    if (isOneOf ({EROFS}))
        return readOnlyWords;

    return {};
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

        std::vector<char> text (PATH_MAX);
        ssize_t length = 0;

        while ((length = ::readlink (path.c_str(), text.data(), text.size())) == (ssize_t) text.size())
            text.resize (text.size() * 2);

        if (length < 0)
            return failure (errno);

        const std::string link (text.data(), (size_t) length);
        path = !link.empty() && link.front() == '/' ? link : parentOf (path) + "/" + link;
    }
}

juce::Result writeAll (int fd, const void* data, size_t numBytes)
{
    const auto* p = static_cast<const char*> (data);

    while (numBytes > 0)
    {
        const auto written = ::write (fd, p, numBytes);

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

// A FIFO or a device takes the bytes as they come: it is opened for writing as it is, never
// created, truncated or replaced. Opening does not wait for a reader (a FIFO nobody reads is an
// error, not a hang); writing then waits for the reader as any pipe does.
juce::Result writeThrough (const std::string& path, const void* data, size_t numBytes)
{
    const int fd = ::open (path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);

    if (fd < 0)
    {
        struct stat info;
        const auto error = errno;

        if (error == ENXIO && ::stat (path.c_str(), &info) == 0 && S_ISFIFO (info.st_mode))
            return juce::Result::fail ("No program is reading from the FIFO");

        return failure (error);
    }

    bool closed = false;
    const juce::ScopeGuard closeFile{[&]
                                     {
                                         if (!closed)
                                             ::close (fd);
                                     }};

    struct stat info;

    if (::fstat (fd, &info) != 0)
        return failure (errno);

    if (!S_ISFIFO (info.st_mode) && !S_ISCHR (info.st_mode))
        return juce::Result::fail (changedMeanwhile);

    const auto flags = ::fcntl (fd, F_GETFL);

    if (flags < 0 || ::fcntl (fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        return failure (errno);

    if (auto result = writeAll (fd, data, numBytes); result.failed())
        return result;

    closed = true;

    if (::close (fd) != 0)
        return failure (errno);

    return juce::Result::ok();
}

// The new content goes to a file of its own in the target's folder (created there and nowhere
// else, never through a link), is flushed to the disk, takes the old file's owner and
// permissions, and only then replaces the target by one rename in that same folder.
juce::Result replace (const std::string& path, const void* data, size_t numBytes, atomicFile::Flush flush)
{
    const auto folderPath = parentOf (path);
    const auto name = nameOf (path);

    const int folder = ::open (folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);

    if (folder < 0)
        return failure (errno);

    const juce::ScopeGuard closeFolder{[folder] { ::close (folder); }};

    struct stat old;
    const bool replacing = ::fstatat (folder, name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0;

    if (!replacing && errno != ENOENT)
        return failure (errno);

    if (replacing)
    {
        if (S_ISDIR (old.st_mode))
            return juce::Result::fail (folderRefused);

        if (!S_ISREG (old.st_mode))
            return juce::Result::fail (changedMeanwhile);

        // Writing a file one may not write is refused, even where the folder would allow the
        // rename: the owner's read-only mark stands.
        if (::faccessat (folder, name.c_str(), W_OK, AT_EACCESS) != 0)
            return failure (errno);
    }

    juce::Random random;
    random.setSeedRandomly();
    std::string temporary;
    int fd = -1;

    for (int attempt = 0; attempt < temporaryNameAttempts && fd < 0; ++attempt)
    {
        temporary = temporaryName (random).toStdString();
        fd = ::openat (folder, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);

        if (fd < 0 && errno != EEXIST)
            return failure (errno);
    }

    if (fd < 0)
        return failure (EEXIST);

    bool renamed = false;
    const juce::ScopeGuard cleanUp{[&]
                                   {
                                       if (fd >= 0)
                                           ::close (fd);

                                       if (!renamed)
                                           ::unlinkat (folder, temporary.c_str(), 0);
                                   }};

    if (replacing)
    {
        // The owner can be kept only by the superuser (or for a group one belongs to); the
        // special bits are kept only with the owner, so that nobody hands them on to a file of
        // their own.
        bool ownerKept = old.st_uid == ::geteuid() && old.st_gid == ::getegid();

        if (!ownerKept)
            ownerKept = ::fchown (fd, old.st_uid, old.st_gid) == 0;

        const auto mode = old.st_mode & (ownerKept ? 07777u : 0777u);

        if (::fchmod (fd, mode) != 0)
        {
            // File systems without permissions (FAT) refuse; what they report is then the same
            // for both files.
            struct stat made;

            if (::fstat (fd, &made) != 0 || (made.st_mode & 0777u) != (mode & 0777u))
                return failure (errno);
        }
    }

    if (auto result = writeAll (fd, data, numBytes); result.failed())
        return result;

    const auto flushing = flush == atomicFile::Flush::always || replacing;

    if (flushing && ::fsync (fd) != 0)
        return failure (errno);

    const auto closing = fd;
    fd = -1;

    if (::close (closing) != 0)
        return failure (errno);

    if (::renameat (folder, temporary.c_str(), folder, name.c_str()) != 0)
        return failure (errno);

    renamed = true;

    // The rename itself reaches the disk with the folder; some file systems cannot flush a
    // folder, and the new content is in place either way.
    if (flushing)
        ::fsync (folder);

    return juce::Result::ok();
}
} // namespace

namespace atomicFile
{
juce::File resolveLinks (const juce::File& file)
{
    auto path = file.getFullPathName().toStdString();

    if (followLinks (path).failed())
        return file;

    return juce::File (juce::String::fromUTF8 (path.c_str()));
}

Kind kindOf (const juce::File& file)
{
    struct stat info;

    if (::stat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return Kind::missing;

    if (S_ISREG (info.st_mode))
        return Kind::regularFile;

    if (S_ISDIR (info.st_mode))
        return Kind::folder;

    return S_ISFIFO (info.st_mode) || S_ISCHR (info.st_mode) ? Kind::stream : Kind::unsupported;
}

bool isSameFile (const juce::File& a, const juce::File& b)
{
    struct stat infoA, infoB;

    return ::stat (a.getFullPathName().toRawUTF8(), &infoA) == 0 &&
           ::stat (b.getFullPathName().toRawUTF8(), &infoB) == 0 && infoA.st_dev == infoB.st_dev &&
           infoA.st_ino == infoB.st_ino;
}

juce::Result write (const juce::File& target, const void* data, size_t numBytes, Flush flush)
{
    ignoreWriteSignals();

    std::string path = target.getFullPathName().toStdString();
    struct stat info;
    bool exists = false;

    // Asked through every link at once, so that links the system makes up (/dev/stdout leads to
    // a pipe that has no path) are judged by what they lead to.
    if (::stat (path.c_str(), &info) == 0)
    {
        if (S_ISDIR (info.st_mode))
            return juce::Result::fail (folderRefused);

        if (S_ISFIFO (info.st_mode) || S_ISCHR (info.st_mode))
            return writeThrough (path, data, numBytes);

        if (!S_ISREG (info.st_mode))
            return juce::Result::fail (kindRefused);

        exists = true;
    }
    else if (errno != ENOENT)
    {
        return failure (errno);
    }

    if (auto result = followLinks (path); result.failed())
        return result;

    // The links followed one by one must lead to the file the system found: a link the system
    // makes up for an open file (/dev/stdout, /proc/self/fd/N) may name a path that is gone.
    if (struct stat reached; exists && (::stat (path.c_str(), &reached) != 0 || reached.st_dev != info.st_dev ||
                                        reached.st_ino != info.st_ino))
        return juce::Result::fail (changedMeanwhile);

    return replace (path, data, numBytes, flush);
}
} // namespace atomicFile
#endif
