#include "PresetFolders.h"

#include <algorithm>
#include <vector>

namespace
{
const juce::String makerFolderName{"MorrowHale"};
const juce::String presetExtension{".preset"};

juce::File getUserApplicationDataFolder()
{
#if JUCE_LINUX || JUCE_BSD
    // JUCE takes the per-user configuration folder from HOME alone; the desktop's own setting
    // for it wins when it is an absolute path, as the desktop conventions ask.
    const auto configHome = juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {});

    if (juce::File::isAbsolutePath (configHome))
        return juce::File (configHome);
#endif

    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
}

juce::String withTrailingSeparator (const juce::File& folder)
{
    return juce::File::addTrailingSeparator (folder.getFullPathName());
}

// Sorts by name in natural order, letter case ignored. The names are taken once, not per comparison.
void sortByName (juce::Array<juce::File>& files)
{
    std::vector<std::pair<juce::String, juce::File>> named;
    named.reserve ((size_t) files.size());

    for (const auto& file : files)
        named.emplace_back (file.getFileName(), file);

    std::sort (named.begin(), named.end(),
               [] (const auto& a, const auto& b) { return a.first.compareNatural (b.first, false) < 0; });

    files.clearQuick();

    for (auto& entry : named)
        files.add (std::move (entry.second));
}
} // namespace

juce::String getUserPresetFolderPath (const juce::String& productName)
{
    return withTrailingSeparator (getUserApplicationDataFolder()
                                      .getChildFile (makerFolderName)
                                      .getChildFile (productName)
                                      .getChildFile ("Library")
                                      .getChildFile ("Presets"));
}

juce::String getFactoryPresetFolderPath (const juce::String& productName)
{
    return withTrailingSeparator (juce::File::getSpecialLocation (juce::File::commonApplicationDataDirectory)
                                      .getChildFile (makerFolderName)
                                      .getChildFile (productName)
                                      .getChildFile ("Presets")
                                      .getChildFile ("main"));
}

bool isPresetFile (const juce::File& file) { return file.getFileName().endsWithIgnoreCase (presetExtension); }

bool isInsideFolder (const juce::File& file, const juce::File& folder)
{
    const auto folderPath = withTrailingSeparator (folder);
    const auto& path = file.getFullPathName();

    return path.length() > folderPath.length() && path.startsWithIgnoreCase (folderPath);
}

PresetInfo makePresetInfo (const juce::File& file, const juce::File& factoryPresetFolder)
{
    return {file.getFileNameWithoutExtension(), isInsideFolder (file, factoryPresetFolder), file};
}

PresetFolderContent readPresetFolder (const juce::File& folder)
{
    PresetFolderContent content;

    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
    {
        const auto& file = entry.getFile();

        if (entry.isDirectory())
            content.subfolders.add (file);
        else if (isPresetFile (file))
            content.presetFiles.add (file);
    }

    sortByName (content.presetFiles);
    sortByName (content.subfolders);
    return content;
}

juce::Array<juce::File> findPresetFilesBelow (const juce::File& folder)
{
    juce::Array<juce::File> found;

    for (const auto& entry :
         juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFiles, juce::File::FollowSymlinks::noCycles))
        if (isPresetFile (entry.getFile()))
            found.add (entry.getFile());

    return found;
}
