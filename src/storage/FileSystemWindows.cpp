/*
 * Windows side of the file-system layer. Place carries out an atomic write: open resolves links in
 * the target and refuses a read-only one, create makes a uniquely named sibling, and putInPlace
 * moves that sibling over the target, while remove discards it. The descriptor functions wrap the
 * C runtime's _write, _commit and _close, and kindAt and openStream classify or open an existing
 * path after following its links. Failures carry either the system's message text or an errno, and
 * wordsOf lists both wordings for each Reason.
 */
#include "FileSystem.h"

#if JUCE_WINDOWS
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cerrno>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

namespace
{
juce::String systemMessage (DWORD code)
{
    wchar_t* text = nullptr;
    // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system allocates the text and stores its address in
    // text. On failure text stays null, so the fallback names the numeric code instead, and trim
    // drops the line break that system messages end with.
    FormatMessageW (FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                    nullptr, code, 0, (LPWSTR) &text, 0, nullptr);
    const auto message = text != nullptr ? juce::String (text).trim() : "Windows error " + juce::String ((int) code);
    LocalFree (text);
    return message;
}

const wchar_t* widePath (const juce::File& file) { return file.getFullPathName().toWideCharPointer(); }

// A handle that opens nothing for reading or writing, only to ask what the path is.
HANDLE queryHandle (const juce::File& file)
{
    return CreateFileW (widePath (file), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}
} // namespace

namespace atomicFile
{
juce::File resolveLinks (const juce::File& file)
{
    auto current = file;

    // Follows at most 40 links, so a loop of links still ends, and a link that names itself stops
    // at once; a → b → c gives c.
    for (int hops = 0; hops < 40 && current.isSymbolicLink(); ++hops)
    {
        const auto next = current.getLinkedTarget();

        if (next == current)
            break;

        current = next;
    }

    return current;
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

    // The volume serial number and the file index together identify one file, so two paths, links
    // or hard links to it compare equal. Any path that cannot be opened or queried gives false.
    return infoA.dwVolumeSerialNumber == infoB.dwVolumeSerialNumber && infoA.nFileIndexHigh == infoB.nFileIndexHigh &&
           infoA.nFileIndexLow == infoB.nFileIndexLow;
}
} // namespace atomicFile

namespace fileSystem
{
int closeDescriptor (int fd) { return _close (fd); }

long long writeSome (int fd, const void* data, size_t numBytes)
{
    // _write takes an unsigned int count, so one call writes at most 2^30 bytes, and the result
    // may be less than numBytes.
    return _write (fd, data, (unsigned int) juce::jmin (numBytes, (size_t) (1 << 30)));
}

int flushDescriptor (int fd) { return _commit (fd); }

void prepareToWrite() {}

juce::Result kindAt (const juce::File& file, atomicFile::Kind& kind)
{
    using atomicFile::Kind;
    const auto resolved = atomicFile::resolveLinks (file);
    const auto attributes = GetFileAttributesW (widePath (resolved));
    kind = attributes == INVALID_FILE_ATTRIBUTES          ? Kind::missing
           : (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? Kind::folder
                                                          : Kind::regularFile;

    if (kind != Kind::regularFile)
        return juce::Result::ok();

    // A device or pipe name looks like a file by its attributes but reports FILE_TYPE_CHAR or
    // FILE_TYPE_PIPE here, and becomes a stream. If no handle opens, the kind stays regularFile.
    if (const auto handle = queryHandle (resolved); handle != INVALID_HANDLE_VALUE)
    {
        const auto type = GetFileType (handle);
        CloseHandle (handle);

        if (type != FILE_TYPE_DISK)
            kind = type == FILE_TYPE_CHAR || type == FILE_TYPE_PIPE ? Kind::stream : Kind::unsupported;
    }

    return juce::Result::ok();
}

juce::Result openStream (const juce::File& target, Descriptor& stream)
{
    // Opens only an existing file, for writing, without creating or truncating it, and keeps the
    // descriptor from child processes.
    stream.reset (_wopen (widePath (atomicFile::resolveLinks (target)), _O_WRONLY | _O_BINARY | _O_NOINHERIT));
    return stream.isOpen() ? juce::Result::ok() : failure (errno);
}

std::vector<juce::String> wordsOf (Reason reason)
{
    const auto text = [] (int error) { return juce::String (std::strerror (error)); };

    switch (reason)
    {
    case Reason::diskFull:
        // Both the Win32 message texts and the C runtime's strerror texts are listed, since
        // failures here are reported through either systemMessage or errno.
        return {systemMessage (ERROR_DISK_FULL), systemMessage (ERROR_HANDLE_DISK_FULL), text (ENOSPC)};
    case Reason::permission:
        return {systemMessage (ERROR_ACCESS_DENIED), systemMessage (ERROR_SHARING_VIOLATION), text (EACCES),
                text (EPERM)};
    case Reason::readOnly:
        return {systemMessage (ERROR_WRITE_PROTECT), text (EROFS)};
    }

    return {};
}

//==============================================================================
struct Place::Native
{
    juce::File target;
    bool replacing = false;
};

Place::Place() : native (std::make_unique<Native>()) {}
Place::~Place() = default;

juce::Result Place::open (const juce::File& target, bool exists)
{
    // The link's final target is what gets replaced, so a link in the path survives the move.
    native->target = atomicFile::resolveLinks (target);
    native->replacing = exists;

    // A read-only file stays as it is: replacing it would take away what its owner set.
    if (const auto attributes = GetFileAttributesW (widePath (native->target));
        attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0)
        return juce::Result::fail (systemMessage (ERROR_ACCESS_DENIED));

    return juce::Result::ok();
}

bool Place::replaces() const noexcept { return native->replacing; }

int Place::create (const juce::String& name)
{
    // _O_EXCL makes the open fail when the name already exists, so no existing file is reused. The
    // sibling stays in the target's folder, on the same volume, which MoveFileExW needs without
    // MOVEFILE_COPY_ALLOWED. Returns -1 on failure.
    return _wopen (widePath (native->target.getSiblingFile (name)),
                   _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
}

juce::Result Place::keepOwnerAndMode (int) { return juce::Result::ok(); }

juce::Result Place::putInPlace (const juce::String& name, bool durable)
{
    // MOVEFILE_REPLACE_EXISTING puts the new file over the target. When durable,
    // MOVEFILE_WRITE_THROUGH makes the call return only once the move is flushed to disk.
    if (!MoveFileExW (widePath (native->target.getSiblingFile (name)), widePath (native->target),
                      MOVEFILE_REPLACE_EXISTING | (durable ? MOVEFILE_WRITE_THROUGH : 0)))
        return juce::Result::fail (systemMessage (GetLastError()));

    return juce::Result::ok();
}

// A failure to delete is ignored.
void Place::remove (const juce::String& name) { _wunlink (widePath (native->target.getSiblingFile (name))); }
} // namespace fileSystem
#endif
