#include "SystemFonts.h"

#include <juce_core/juce_core.h>

#if JUCE_LINUX || JUCE_BSD
#include <dirent.h>

#include <cstdlib>

namespace
{
// The font folders JUCE searches: the <dir> entries of the system's fonts.conf.
juce::StringArray systemFontFolders()
{
    juce::StringArray folders;

    for (const auto* path : {"/etc/fonts/fonts.conf", "/usr/share/fonts/fonts.conf", "/usr/local/etc/fonts/fonts.conf",
                             "/usr/share/defaults/fonts/fonts.conf"})
    {
        const auto config = juce::parseXML (juce::File (path));
        if (config == nullptr)
            continue;

        for (auto* dir : config->getChildWithTagNameIterator ("dir"))
        {
            auto folder = dir->getAllSubText().trim();
            if (folder.isEmpty())
                continue;

            if (dir->getStringAttribute ("prefix") == "xdg")
            {
                auto dataHome = juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {}).trim();
                folder = juce::File (dataHome.isEmpty() ? "~/.local/share" : dataHome)
                             .getChildFile (folder)
                             .getFullPathName();
            }

            folders.addIfNotAlreadyThere (folder);
        }
        break;
    }

    return folders;
}

// The families JUCE prefers for its default sans-serif face, in its order of preference, with the
// file names of their regular and bold faces (lower case, as installed by the usual packages).
struct PreferredFamily
{
    const char* name;
    std::initializer_list<const char*> regular, bold;
};

const PreferredFamily preferredFamilies[] = {
    {"Verdana", {"verdana.ttf"}, {"verdanab.ttf", "verdana_bold.ttf"}},
    {"Bitstream Vera Sans", {"vera.ttf"}, {"verabd.ttf"}},
    {"Luxi Sans", {"luxisr.ttf"}, {"luxisb.ttf"}},
    {"Liberation Sans", {"liberationsans-regular.ttf"}, {"liberationsans-bold.ttf"}},
    {"DejaVu Sans", {"dejavusans.ttf"}, {"dejavusans-bold.ttf"}},
};

bool isOneOf (const juce::String& fileName, std::initializer_list<const char*> names)
{
    for (const auto* name : names)
        if (fileName.equalsIgnoreCase (name))
            return true;

    return false;
}

// Walks a folder tree by name only: a stat of every font file would cost more than the walk.
template <typename Visit> void forEachFileBelow (const juce::String& folder, int depth, Visit&& visit)
{
    constexpr int deepestFontFolder = 8;
    if (depth > deepestFontFolder)
        return;

    auto* directory = opendir (folder.toRawUTF8());
    if (directory == nullptr)
        return;

    while (const auto* entry = readdir (directory))
    {
        const juce::String name (juce::CharPointer_UTF8 (entry->d_name));
        if (name == "." || name == "..")
            continue;

        const auto path = folder + "/" + name;
        if (entry->d_type == DT_DIR || (entry->d_type == DT_UNKNOWN && juce::File (path).isDirectory()))
            forEachFileBelow (path, depth + 1, visit);
        else
            visit (folder, name);
    }

    closedir (directory);
}

} // namespace

DefaultSansSerifFiles findDefaultSansSerifFiles() { return findDefaultSansSerifFiles (systemFontFolders()); }

DefaultSansSerifFiles findDefaultSansSerifFiles (const juce::StringArray& fontFolders)
{
    constexpr auto numFamilies = std::size (preferredFamilies);
    juce::String regular[numFamilies], bold[numFamilies];

    for (const auto& root : fontFolders)
    {
        const auto rootFolder = juce::File::getCurrentWorkingDirectory().getChildFile (root).getFullPathName();

        forEachFileBelow (rootFolder, 0,
                          [&] (const juce::String& parent, const juce::String& fileName)
                          {
                              for (size_t i = 0; i < numFamilies; ++i)
                              {
                                  const auto& family = preferredFamilies[i];
                                  if (regular[i].isEmpty() && isOneOf (fileName, family.regular))
                                      regular[i] = parent + "/" + fileName;
                                  else if (bold[i].isEmpty() && isOneOf (fileName, family.bold))
                                      bold[i] = parent + "/" + fileName;
                              }
                          });
    }

    for (size_t i = 0; i < numFamilies; ++i)
        if (regular[i].isNotEmpty())
            return {preferredFamilies[i].name, juce::File (regular[i]),
                    bold[i].isNotEmpty() ? juce::File (bold[i]) : juce::File()};

    return {};
}

// On Linux, JUCE learns which typefaces exist by opening every font file below the system's font
// folders the first time it needs a typeface it was not handed: hundreds of files on a desktop
// with a full set of fonts. The editor's own faces come straight from their files (see
// DefaultLookAndFeel); for anything else, such as the faces of the About window, JUCE's search is
// narrowed through its own JUCE_FONT_PATH to the folder of the default family. A JUCE_FONT_PATH
// the user set is kept; when none of the preferred families is installed, JUCE searches
// everything as before.
void narrowTypefaceSearchTo (const DefaultSansSerifFiles& files)
{
    if (std::getenv ("JUCE_FONT_PATH") != nullptr || files.regular == juce::File())
        return;

    setenv ("JUCE_FONT_PATH", files.regular.getParentDirectory().getFullPathName().toRawUTF8(), 0);
}

#else

DefaultSansSerifFiles findDefaultSansSerifFiles() { return {}; }

DefaultSansSerifFiles findDefaultSansSerifFiles (const juce::StringArray&) { return {}; }

void narrowTypefaceSearchTo (const DefaultSansSerifFiles&) {}

#endif
