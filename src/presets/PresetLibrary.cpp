#include "PresetLibrary.h"

#include "PresetFile.h"
#include "storage/AtomicFile.h"
#include "storage/RegularFile.h"

namespace presetLibrary
{
namespace
{
    const juce::String copySuffix{" copy"};
    const juce::String fallbackStem{"Preset"};

    // Characters that some file system of the program's platforms cannot hold in a name.
    const juce::String forbiddenCharacters{"/\\:*?\"<>|"};

    // Names Windows gives to devices, whatever follows a dot: "NUL.preset" would be no file at all.
    const juce::StringArray deviceNames{"CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2", "COM3", "COM4",
                                        "COM5", "COM6", "COM7", "COM8", "COM9", "LPT1", "LPT2", "LPT3",
                                        "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9"};

    // How much of a long name a message shows.
    constexpr int quotedLength = 40;

    // The rules for a name as the user typed it (`stem`), and for the file name it becomes.
    juce::Result checkName (const juce::String& stem, const juce::String& fileName, const juce::File& folder,
                            const juce::File& renaming, juce::File& target)
    {
        if (stem.trim().isEmpty())
            return juce::Result::fail ("The name is empty.");

        for (auto c : stem)
            if (c < 0x20 || c == 0x7f)
                return juce::Result::fail (quoted (stem.trim()) + " cannot be used: it holds a control character.");

        if (stem.containsAnyOf (forbiddenCharacters))
            return juce::Result::fail (quoted (stem) + " cannot be used: a name may not hold any of " +
                                       forbiddenCharacters + ".");

        if (stem.containsOnly (". "))
            return juce::Result::fail (quoted (stem) +
                                       " cannot be used: a name may not be made only of dots and spaces.");

        if (stem.startsWithChar ('.'))
            return juce::Result::fail (quoted (stem) +
                                       " cannot be used: a name beginning with a dot would be a hidden file.");

        if (stem != stem.trim() || stem.endsWithChar ('.'))
            return juce::Result::fail (quoted (stem) + " cannot be used: a name may not begin or end with a space, "
                                                       "or end with a dot.");

        if (deviceNames.contains (stem.upToFirstOccurrenceOf (".", false, false).trimEnd(), true))
            return juce::Result::fail (quoted (stem) + " cannot be used: Windows keeps that name for a device.");

        if (const auto bytes = (int) fileName.getNumBytesAsUTF8(); bytes > maxNameBytes)
            return juce::Result::fail ("The name is too long: the file name would take " + juce::String (bytes) +
                                       " bytes, and a file system holds at most " + juce::String (maxNameBytes) +
                                       ". Shorten it by " + juce::String (bytes - maxNameBytes) + " bytes.");

        // Taken in any letter case: the library must stay usable on systems that ignore it. The
        // file being renamed does not take its own name.
        for (const auto& entry : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
            if (entry.getFileName().equalsIgnoreCase (fileName) &&
                (renaming == juce::File() || !atomicFile::isSameFile (entry, renaming)))
                return juce::Result::fail (quoted (fileName) + " is already taken in " + quoted (folder.getFileName()) +
                                           ".");

        target = folder.getChildFile (fileName);
        return juce::Result::ok();
    }

    juce::String stemOf (const juce::String& typed)
    {
        return typed.endsWithIgnoreCase (presetExtension) ? typed.dropLastCharacters (presetExtension.length()) : typed;
    }

    // Moves the file to the name by way of a temporary one. A file system that ignores letter case
    // takes "bass.preset" for the "Bass.preset" it renames, and a move straight there would first
    // remove what it takes to be in the way: the file itself.
    bool moveThroughTemporaryName (const juce::File& file, const juce::File& target)
    {
        juce::Random random;
        random.setSeedRandomly();
        juce::File temporary;

        for (int attempt = 0; attempt < 100 && (temporary == juce::File() || temporary.exists()); ++attempt)
            temporary = file.getSiblingFile (".vaxo-rename-" +
                                             juce::String::toHexString (random.nextInt()).paddedLeft ('0', 8) + ".tmp");

        if (temporary.exists() || !file.moveFileTo (temporary))
            return false;

        if (temporary.moveFileTo (target))
            return true;

        temporary.moveFileTo (file);
        return false;
    }

    // The name of the n-th copy of a preset ("Bass copy", "Bass copy 2"): always one a check
    // accepts, the preset's own name cut short where the whole would grow too long.
    juce::String copyName (const juce::String& presetStem, int n)
    {
        const auto suffix = copySuffix + (n > 1 ? " " + juce::String (n) : juce::String()) + presetExtension;
        auto stem = presetStem.trimCharactersAtStart (". ");

        while (stem.isNotEmpty() && (int) (stem + suffix).getNumBytesAsUTF8() > maxNameBytes)
            stem = stem.dropLastCharacters (1);

        stem = stem.trimEnd();
        return (stem.isEmpty() ? fallbackStem : stem) + suffix;
    }
} // namespace

juce::String quoted (const juce::String& name)
{
    const auto shown = name.length() > quotedLength
                           ? name.substring (0, quotedLength).trimEnd() + juce::String::fromUTF8 ("\xe2\x80\xa6")
                           : name;
    return "\"" + shown + "\"";
}

juce::Result checkPresetName (const juce::String& typed, const juce::File& folder, juce::File& target,
                              const juce::File& renaming)
{
    const auto fileName = typed.endsWithIgnoreCase (presetExtension) ? typed : typed + presetExtension;
    return checkName (stemOf (typed), fileName, folder, renaming, target);
}

juce::Result checkFolderName (const juce::String& typed, const juce::File& folder, juce::File& target)
{
    return checkName (typed, typed, folder, {}, target);
}

juce::Result rename (const juce::File& preset, const juce::String& typed, juce::File& renamed)
{
    if (!preset.existsAsFile())
        return juce::Result::fail (quoted (preset.getFileName()) + " is no longer there.");

    juce::File target;
    if (const auto check = checkPresetName (typed, preset.getParentDirectory(), target, preset); check.failed())
        return check;

    // Compared as text: juce::File ignores letter case where the system does.
    const auto oldName = preset.getFileName();
    const auto newName = target.getFileName();

    if (newName == oldName)
    {
        renamed = preset;
        return juce::Result::ok();
    }

    const auto moved =
        newName.equalsIgnoreCase (oldName) ? moveThroughTemporaryName (preset, target) : preset.moveFileTo (target);

    if (!moved)
        return juce::Result::fail (quoted (oldName) + " could not be renamed to " + quoted (newName) + ".");

    renamed = target;
    return juce::Result::ok();
}

juce::Result duplicate (const juce::File& preset, const juce::File& folder, juce::File& copy)
{
    const auto bytes = readRegularFile (preset, presetFile::maxFileBytes);
    if (!bytes.has_value())
        return juce::Result::fail (quoted (preset.getFileName()) + " could not be read.");

    // "Bass copy", then "Bass copy 2", "Bass copy 3" ...: the first name not taken in any case.
    // The folder is read once; only a name that is merely taken is worth trying again.
    juce::StringArray taken;
    for (const auto& entry : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
        taken.add (entry.getFileName());

    const auto presetStem = preset.getFileNameWithoutExtension();
    auto name = copyName (presetStem, 1);
    for (int n = 2; taken.contains (name, true); ++n)
        name = copyName (presetStem, n);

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

juce::String trashName()
{
#if JUCE_WINDOWS
    return "Recycle Bin";
#else
    return "Trash";
#endif
}

juce::Result remove (const juce::File& preset, bool& wentToTrash)
{
    if (!preset.existsAsFile())
        return juce::Result::fail (quoted (preset.getFileName()) + " is no longer there.");

    wentToTrash = hasTrash() && preset.moveToTrash();

    if (!wentToTrash && !preset.deleteFile())
        return juce::Result::fail (quoted (preset.getFileName()) + " could not be deleted.");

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
