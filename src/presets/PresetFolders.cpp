#include "PresetFolders.h"

#include "PresetFile.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#if !JUCE_WINDOWS
#include <sys/stat.h>
#endif

namespace
{
namespace fs = std::filesystem;

juce::String withTrailingSeparator (const juce::File& folder)
{
    return juce::File::addTrailingSeparator (folder.getFullPathName());
}

//==============================================================================
// Paths as the file system holds them. On POSIX systems a name is a string of bytes that need not
// be UTF-8. juce::String keeps such bytes when it is built from a range (a plain copy), but reads
// a terminated string character by character, which changes them, and JUCE's own directory
// search builds its names that way; so the walk below reads folders itself and copies paths into
// juce::File as ranges of bytes.
#if JUCE_WINDOWS
fs::path pathOf (const juce::File& file) { return fs::path (file.getFullPathName().toWideCharPointer()); }
juce::File fileOf (const fs::path& path) { return juce::File (juce::String (path.native().c_str())); }
juce::String nameToShow (const fs::path::string_type& name) { return juce::String (name.c_str()); }
#else
fs::path pathOf (const juce::File& file) { return fs::path (file.getFullPathName().toStdString()); }

juce::String bytesAsString (const std::string& bytes)
{
    return juce::String (juce::CharPointer_UTF8 (bytes.data()), juce::CharPointer_UTF8 (bytes.data() + bytes.size()));
}

juce::File fileOf (const fs::path& path) { return juce::File (bytesAsString (path.native())); }

// The length of the well-formed UTF-8 sequence at the start of the bytes, or 0 when they do not
// start one (a stray continuation byte, an overlong form, a surrogate, a cut-off sequence).
size_t utf8SequenceLength (const unsigned char* s, size_t available)
{
    const auto lead = s[0];

    if (lead < 0x80)
        return 1;

    size_t length = 0;
    unsigned char low = 0x80, high = 0xbf;

    if (lead >= 0xc2 && lead <= 0xdf)
        length = 2;
    else if (lead >= 0xe0 && lead <= 0xef)
    {
        length = 3;
        low = lead == 0xe0 ? 0xa0 : 0x80;
        high = lead == 0xed ? 0x9f : 0xbf;
    }
    else if (lead >= 0xf0 && lead <= 0xf4)
    {
        length = 4;
        low = lead == 0xf0 ? 0x90 : 0x80;
        high = lead == 0xf4 ? 0x8f : 0xbf;
    }
    else
        return 0;

    if (available < length || s[1] < low || s[1] > high)
        return 0;

    for (size_t i = 2; i < length; ++i)
        if (s[i] < 0x80 || s[i] > 0xbf)
            return 0;

    return length;
}

// A name made fit to show: each byte that is not part of well-formed UTF-8 becomes U+FFFD.
juce::String nameToShow (const std::string& name)
{
    static const std::string replacement{"\xef\xbf\xbd"};
    std::string shown;
    shown.reserve (name.size());

    for (size_t i = 0; i < name.size();)
    {
        const auto length =
            utf8SequenceLength (reinterpret_cast<const unsigned char*> (name.data()) + i, name.size() - i);

        if (length == 0)
        {
            shown += replacement;
            ++i;
        }
        else
        {
            shown.append (name, i, length);
            i += length;
        }
    }

    return bytesAsString (shown);
}
#endif

template <typename Name> bool hasPresetExtension (const Name& name)
{
    const auto extensionLength = (size_t) presetFile::extension.length();

    if (name.size() < extensionLength)
        return false;

    for (size_t i = 0; i < extensionLength; ++i)
    {
        const auto c = name[name.size() - extensionLength + i];
        const auto lower = (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c;

        if (lower != (decltype (c)) presetFile::extension[(int) i])
            return false;
    }

    return true;
}

//==============================================================================
// What a folder is, whatever path reached it.
#if JUCE_WINDOWS
using FolderIdentity = std::wstring;

std::optional<FolderIdentity> identityOf (const fs::path& folder)
{
    std::error_code error;
    const auto real = fs::canonical (folder, error);

    if (error || !fs::is_directory (real, error))
        return {};

    return juce::String (real.native().c_str()).toLowerCase().toWideCharPointer();
}
#else
using FolderIdentity = std::pair<dev_t, ino_t>;

std::optional<FolderIdentity> identityOf (const fs::path& folder)
{
    struct stat info;

    if (::stat (folder.c_str(), &info) != 0 || !S_ISDIR (info.st_mode))
        return {};

    return FolderIdentity{info.st_dev, info.st_ino};
}
#endif

// The folders that hold the given one, itself included: those its path names and those it
// really lies in, when links on the way lead elsewhere.
std::set<FolderIdentity> foldersHolding (const fs::path& folder)
{
    std::set<FolderIdentity> holding;
    std::error_code error;

    for (const auto& start : {folder, fs::canonical (folder, error)})
    {
        for (auto path = start; !path.empty(); path = path.parent_path())
        {
            if (const auto identity = identityOf (path))
                holding.insert (*identity);

            if (path == path.parent_path())
                break;
        }
    }

    return holding;
}

//==============================================================================
template <typename Entry> void sortByName (std::vector<Entry>& entries)
{
    std::sort (entries.begin(), entries.end(),
               [] (const auto& a, const auto& b) { return a.name.compareNatural (b.name, false) < 0; });
}

// Reads a library in two passes over one tree of folders. The first claims every folder that
// lies in the library itself; the second follows the links, depth first, each to a folder not
// claimed yet. Each folder is read once, and each link costs one look at the folders above it.
class LibraryWalk
{
public:
    explicit LibraryWalk (const fs::path& rootPath) : root (rootPath, {}, {}, false)
    {
        const auto identity = identityOf (rootPath);

        if (!identity)
            return;

        root.identity = *identity;
        holdingLibrary = foldersHolding (rootPath);
        claimed.insert (*identity);
        claimFolder (root);
        followLinks (root);
    }

    PresetFolderListing takeListing()
    {
        PresetFolderListing listing;
        toListing (root, listing);
        return listing;
    }

private:
    struct PresetEntry
    {
        juce::String name;
        fs::path path;
    };

    struct Folder
    {
        Folder (fs::path p, juce::String n, FolderIdentity i, bool link)
            : path (std::move (p)), name (std::move (n)), identity (std::move (i)), isLink (link)
        {
        }

        fs::path path;
        juce::String name;
        FolderIdentity identity;
        bool isLink;
        bool isListed = true;
        std::vector<PresetEntry> presets;
        std::vector<std::unique_ptr<Folder>> subfolders;
    };

    Folder root;
    std::set<FolderIdentity> claimed, holdingLibrary;

    // Reads what the folder holds directly. Only the kind of each entry is looked at; a preset
    // file is never opened here.
    static void readFolder (Folder& folder)
    {
        std::error_code error;
        fs::directory_iterator it (folder.path, fs::directory_options::skip_permission_denied, error);

        for (; !error && it != fs::directory_iterator(); it.increment (error))
        {
            const auto& entry = *it;
            const auto name = entry.path().filename().native();
            std::error_code kindError;
            auto kind = entry.symlink_status (kindError).type();
            const bool isLink = kind == fs::file_type::symlink;

            if (isLink)
                kind = entry.status (kindError).type();

            if (kindError)
                continue;

            if (kind == fs::file_type::regular)
            {
                if (hasPresetExtension (name))
                    folder.presets.push_back ({nameToShow (name), entry.path()});
            }
            else if (kind == fs::file_type::directory)
            {
                if (auto identity = identityOf (entry.path()))
                    folder.subfolders.push_back (
                        std::make_unique<Folder> (entry.path(), nameToShow (name), std::move (*identity), isLink));
            }
        }

        sortByName (folder.presets);
        std::sort (folder.subfolders.begin(), folder.subfolders.end(),
                   [] (const auto& a, const auto& b) { return a->name.compareNatural (b->name, false) < 0; });
    }

    // Reads the folder and, below it, every real subfolder not claimed yet (a second mount of a
    // folder would otherwise be read twice).
    void claimFolder (Folder& folder)
    {
        readFolder (folder);

        for (auto& subfolder : folder.subfolders)
        {
            if (subfolder->isLink)
                continue;

            if (claimed.insert (subfolder->identity).second)
                claimFolder (*subfolder);
            else
                subfolder->isListed = false;
        }
    }

    void followLinks (Folder& folder)
    {
        for (auto& subfolder : folder.subfolders)
        {
            if (!subfolder->isListed)
                continue;

            if (subfolder->isLink)
            {
                if (!mayFollow (*subfolder, folder))
                {
                    subfolder->isListed = false;
                    continue;
                }

                claimed.insert (subfolder->identity);
                claimFolder (*subfolder);
            }

            followLinks (*subfolder);
        }
    }

    bool mayFollow (const Folder& link, const Folder& holder) const
    {
        if (claimed.count (link.identity) != 0 || holdingLibrary.count (link.identity) != 0)
            return false;

        // A folder outside the library that holds the link would bring its whole neighbourhood.
        return foldersHolding (holder.path).count (link.identity) == 0;
    }

    static void toListing (Folder& folder, PresetFolderListing& listing)
    {
        listing.name = folder.name;
        listing.folder = fileOf (folder.path);
        listing.presetFiles.ensureStorageAllocated ((int) folder.presets.size());

        for (const auto& preset : folder.presets)
            listing.presetFiles.add (fileOf (preset.path));

        for (auto& subfolder : folder.subfolders)
        {
            if (!subfolder->isListed)
                continue;

            listing.subfolders.emplace_back();
            toListing (*subfolder, listing.subfolders.back());
        }
    }
};

void addPresetFiles (const PresetFolderListing& listing, juce::Array<juce::File>& found)
{
    found.addArray (listing.presetFiles);

    for (const auto& subfolder : listing.subfolders)
        addPresetFiles (subfolder, found);
}

} // namespace

juce::String getUserPresetFolderPath (const juce::String& productName)
{
    const auto library = getLibraryFolder (productName);
    return library == juce::File() ? juce::String() : withTrailingSeparator (library.getChildFile ("Presets"));
}

juce::String getFactoryPresetFolderPath (const juce::String& productName)
{
    return withTrailingSeparator (getInstalledFolder (productName).getChildFile ("Presets").getChildFile ("main"));
}

bool isPresetFile (const juce::File& file) { return hasPresetExtension (pathOf (file).native()); }

bool isInsideFolder (const juce::File& file, const juce::File& folder)
{
    const auto folderPath = withTrailingSeparator (folder);
    const auto& path = file.getFullPathName();

    return path.length() > folderPath.length() && path.startsWithIgnoreCase (folderPath);
}

PresetInfo makePresetInfo (const juce::File& file, const juce::File& factoryPresetFolder)
{
    // The name is cut from the path's bytes: juce::File counts characters where such a path has
    // bytes that are not characters.
    const auto path = pathOf (file).native();
    const auto nameStart = path.find_last_of (fs::path::preferred_separator) + 1;
    const auto lastDot = path.find_last_of ('.');
    const auto nameEnd = (lastDot != decltype (path)::npos && lastDot > nameStart) ? lastDot : path.size();

    return {nameToShow (path.substr (nameStart, nameEnd - nameStart)), isInsideFolder (file, factoryPresetFolder),
            file};
}

PresetFolderListing listPresetFolder (const juce::File& folder)
{
    if (folder == juce::File())
        return {};

    return LibraryWalk (pathOf (folder)).takeListing();
}

juce::Array<juce::File> findPresetFilesBelow (const juce::File& folder)
{
    juce::Array<juce::File> found;
    addPresetFiles (listPresetFolder (folder), found);
    return found;
}
