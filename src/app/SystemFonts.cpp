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

    for (const auto* path : { "/etc/fonts/fonts.conf", "/usr/share/fonts/fonts.conf", "/usr/local/etc/fonts/fonts.conf",
                              "/usr/share/defaults/fonts/fonts.conf" })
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
                folder = juce::File (dataHome.isEmpty() ? "~/.local/share" : dataHome).getChildFile (folder)
                             .getFullPathName();
            }

            folders.addIfNotAlreadyThere (folder);
        }
        break;
    }

    return folders;
}

// The files of the families JUCE prefers for its default sans-serif face, in JUCE's order of
// preference: Verdana, Bitstream Vera Sans, Luxi Sans, Liberation Sans, DejaVu Sans.
constexpr const char* preferredSansSerifFiles[] = { "verdana.ttf", "vera.ttf", "luxisr.ttf",
                                                    "liberationsans-regular.ttf", "dejavusans.ttf" };

// Walks a folder tree by name only: a stat of every font file would cost more than the walk.
template <typename Visit>
void forEachFileBelow (const juce::String& folder, int depth, Visit&& visit)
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

// The folder holding the most preferred of those files, or an empty string when none is installed.
juce::String preferredSansSerifFolder()
{
    constexpr int notFound = (int) std::size (preferredSansSerifFiles);
    int best = notFound;
    juce::String folder;

    for (const auto& root : systemFontFolders())
    {
        const auto rootFolder = juce::File::getCurrentWorkingDirectory().getChildFile (root).getFullPathName();

        forEachFileBelow (rootFolder, 0, [&] (const juce::String& parent, const juce::String& fileName)
                          {
                              for (int i = 0; i < best; ++i)
                              {
                                  if (fileName.equalsIgnoreCase (preferredSansSerifFiles[i]))
                                  {
                                      best = i;
                                      folder = parent;
                                      return;
                                  }
                              }
                          });
    }

    return folder;
}
} // namespace

// On Linux, JUCE learns which typefaces exist by opening every font file below the system's font
// folders the first time any text is measured: hundreds of files on a desktop with a full set of
// fonts, which doubled the editor's start-up. Every text of the editor is drawn in JUCE's default
// sans-serif face (the About window brings its own fonts), so the search is narrowed, through
// JUCE's own JUCE_FONT_PATH, to the folder of the family JUCE would pick for that face. Only file
// names are compared here, which costs a directory listing. A JUCE_FONT_PATH the user set is kept;
// when none of those families is installed, JUCE searches everything as before.
void narrowTypefaceSearchToDefaultSansSerif()
{
    if (std::getenv ("JUCE_FONT_PATH") != nullptr)
        return;

    if (const auto folder = preferredSansSerifFolder(); folder.isNotEmpty())
        setenv ("JUCE_FONT_PATH", folder.toRawUTF8(), 0);
}

#else

void narrowTypefaceSearchToDefaultSansSerif() {}

#endif
