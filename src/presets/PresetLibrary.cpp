#include "PresetLibrary.h"

#include "AtomicFile.h"
#include "PresetFile.h"

namespace presetLibrary
{
namespace
{
    const juce::String copySuffix{" copy"};

    // Characters that some file system of the program's platforms cannot hold in a name.
    const juce::String forbiddenCharacters{"/\\:*?\"<>|"};

    juce::Result checkName (const juce::String& name, const juce::File& folder, juce::File& target)
    {
        const auto stem =
            name.endsWithIgnoreCase (presetExtension) ? name.dropLastCharacters (presetExtension.length()) : name;

        if (name.trim().isEmpty() || stem.trim().isEmpty())
            return juce::Result::fail ("The name is empty.");

        if (name.containsAnyOf (forbiddenCharacters))
            return juce::Result::fail ("\"" + name + "\" cannot be used: a name may not hold any of " +
                                       forbiddenCharacters + ".");

        for (auto c : name)
            if (c < 0x20)
                return juce::Result::fail ("\"" + name.trim() + "\" cannot be used: it holds a control character.");

        if (name == "." || name == ".." || name != name.trim() || name.endsWithChar ('.'))
            return juce::Result::fail ("\"" + name +
                                       "\" cannot be used: a name may not begin or end with a space, "
                                       "or end with a dot.");

        // Taken in any letter case: the library must stay usable on systems that ignore it.
        for (const auto& entry : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
            if (entry.getFileName().equalsIgnoreCase (name))
                return juce::Result::fail ("\"" + name + "\" is already taken in " + folder.getFileName() + ".");

        target = folder.getChildFile (name);
        return juce::Result::ok();
    }
} // namespace

juce::Result checkPresetName (const juce::String& typed, const juce::File& folder, juce::File& target)
{
    const auto name = typed.endsWithIgnoreCase (presetExtension) ? typed : typed + presetExtension;
    return checkName (name, folder, target);
}

juce::Result checkFolderName (const juce::String& typed, const juce::File& folder, juce::File& target)
{
    return checkName (typed, folder, target);
}

juce::Result rename (const juce::File& preset, const juce::String& typed, juce::File& renamed)
{
    if (!preset.existsAsFile())
        return juce::Result::fail ("\"" + preset.getFileName() + "\" is no longer there.");

    juce::File target;
    if (const auto check = checkPresetName (typed, preset.getParentDirectory(), target); check.failed())
        return check;

    if (!preset.moveFileTo (target))
        return juce::Result::fail ("\"" + preset.getFileName() + "\" could not be renamed to \"" +
                                   target.getFileName() + "\".");

    renamed = target;
    return juce::Result::ok();
}

juce::Result duplicate (const juce::File& preset, const juce::File& folder, juce::File& copy)
{
    const auto bytes = presetFile::readRegularFile (preset, presetFile::maxFileBytes);
    if (!bytes.has_value())
        return juce::Result::fail ("\"" + preset.getFileName() + "\" could not be read.");

    // "Bass copy", then "Bass copy 2", "Bass copy 3" ...: the first name not taken in any case.
    // The folder is read once; only a name that is merely taken is worth trying again.
    juce::StringArray taken;
    for (const auto& entry : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
        taken.add (entry.getFileName());

    const auto stem = preset.getFileNameWithoutExtension() + copySuffix;
    auto name = stem + presetExtension;
    for (int n = 2; taken.contains (name, true); ++n)
        name = stem + " " + juce::String (n) + presetExtension;

    juce::File target;
    if (const auto check = checkPresetName (name, folder, target); check.failed())
        return check;

    if (const auto written = atomicFile::write (target, bytes->getData(), bytes->getSize()); written.failed())
        return juce::Result::fail ("The copy could not be written: " + written.getErrorMessage());

    copy = target;
    return juce::Result::ok();
}

bool hasTrash()
{
#if JUCE_LINUX || JUCE_BSD
    // Where JUCE moves files to; without either folder it cannot.
    return juce::File ("~/.Trash").isDirectory() || juce::File ("~/.local/share/Trash/files").isDirectory();
#else
    return true;
#endif
}

juce::Result remove (const juce::File& preset, bool& wentToTrash)
{
    if (!preset.existsAsFile())
        return juce::Result::fail ("\"" + preset.getFileName() + "\" is no longer there.");

    wentToTrash = hasTrash() && preset.moveToTrash();

    if (!wentToTrash && !preset.deleteFile())
        return juce::Result::fail ("\"" + preset.getFileName() + "\" could not be deleted.");

    return juce::Result::ok();
}

juce::Result createFolder (const juce::File& parent, const juce::String& typed, juce::File& made)
{
    juce::File target;
    if (const auto check = checkFolderName (typed, parent, target); check.failed())
        return check;

    if (const auto created = target.createDirectory(); created.failed())
        return juce::Result::fail ("The folder could not be made: " + created.getErrorMessage());

    made = target;
    return juce::Result::ok();
}
} // namespace presetLibrary
