/*
 * Turns a PRESET argument into a file and then into a loaded configuration. locatePreset first
 * tries the argument as a path and only then as a name inside the user's preset library.
 * findPreset reports the outcome on err, and loadPreset loads the file, explaining failures
 * through failureLine and presetReport. loadConfiguration chains these steps for presets and reads
 * .syx arguments through syxFile instead.
 */
#include "PresetArgument.h"

#include "Options.h"
#include "PresetReport.h"
#include "TerminalText.h"
#include "model/Defaults.h"
#include "presets/PresetFile.h"
#include "presets/PresetFolders.h"
#include "presets/PresetLibrary.h"
#include "storage/SyxFile.h"

namespace commandLine
{
namespace
{
    using presetLibrary::presetExtension;
    using terminalText::escaped;

    const juce::String productName{"vaxo"};

    // The preset of that name in the folder: "Name.preset", the extension in any letter case.
    juce::File presetNamed (const juce::File& folder, const juce::String& name)
    {
        // Both "Pad" and "Pad.preset" give the stem "Pad".
        const auto stem =
            name.endsWithIgnoreCase (presetExtension) ? name.dropLastCharacters (presetExtension.length()) : name;

        // The exact spelling is tried first, so the folder is scanned only when that spelling is
        // missing.
        if (const auto exact = folder.getChildFile (stem + presetExtension); exact.existsAsFile())
            return exact;

        for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFiles))
        {
            const auto fileName = entry.getFile().getFileName();

            // The length test and startsWith together let only the extension differ in case: for
            // the stem "Pad", "Pad.PRESET" matches but "pad.preset" does not. The first match in
            // the iterator's order wins.
            if (fileName.length() == stem.length() + presetExtension.length() && fileName.startsWith (stem) &&
                isPresetFile (entry.getFile()))
                return entry.getFile();
        }

        return {};
    }

    // The root element's name, to say what a file of another kind is.
    juce::String rootTypeOf (const juce::File& file)
    {
        // Any PresetException gives an empty type, which reasonForFailure words as "it is not a
        // preset".
        try
        {
            return presetFile::read (file).getType().toString();
        }
        catch (const PresetException&)
        {
            return {};
        }
    }
} // namespace

PresetLocation locatePreset (const juce::String& argument)
{
    const auto asPath = fileArgument (argument);

    // Anything that exists, a dangling link, a .syx name, an absolute or "~" path or an empty
    // argument is taken as a path. The library is never searched for these, and a missing one
    // fails later when it is loaded.
    if (asPath.exists() || asPath.isSymbolicLink() || argument.endsWithIgnoreCase (syxFile::extension) ||
        juce::File::isAbsolutePath (argument) || argument.startsWithChar ('~') || argument.isEmpty())
        return {asPath, false, {}};

#if JUCE_WINDOWS
    const auto separators = juce::String ("/\\");
#else
    const auto separators = juce::String ("/");
#endif
    // For example "./Bass//Warm" gives "Bass" and "Warm": "." and empty parts are dropped.
    auto parts = juce::StringArray::fromTokens (argument, separators, "");
    parts.removeString (".");
    parts.removeEmptyStrings (false);

    if (parts.contains (".."))
        return {{}, false, "no such file, and no preset name of the library either: '..' would lead out of it"};

#if JUCE_WINDOWS
    if (argument.startsWithChar ('\\') || argument.containsChar (':'))
        return {{}, false, "no such file, and no preset name of the library either: a drive would lead out of it"};
#endif

    const auto libraryPath = getUserPresetFolderPath (productName);

    if (libraryPath.isEmpty())
        return {{},
                false,
                "no such file, and there is no preset library to look in (neither HOME nor "
                "XDG_CONFIG_HOME is an absolute path)"};

    auto folder = juce::File (libraryPath);
    // The last part is the preset's name and the parts before it are folders below the library;
    // "Bass/Warm" looks for Warm.preset in Bass.
    const auto name = parts[parts.size() - 1];
    parts.remove (parts.size() - 1);

    for (const auto& part : parts)
        folder = folder.getChildFile (part);

    if (const auto found = presetNamed (folder, name); found != juce::File())
        return {found, true, {}};

    const auto looked = folder.getChildFile (name.endsWithIgnoreCase (presetExtension) ? name : name + presetExtension);
    return {{},
            false,
            "no such file, nor a preset of that name in the library (looked for " + escaped (asPath.getFullPathName()) +
                " and " + escaped (looked.getFullPathName()) + ")"};
}

juce::File findPreset (const juce::String& argument, std::ostream& err)
{
    const auto location = locatePreset (argument);

    // Only library finds and misses are reported here; a path used as given is not mentioned.
    if (location.fromLibrary)
        err << "vaxo-cli: " << escaped (argument) << ": using " << escaped (location.file.getFullPathName())
            << " from the preset library\n";
    else if (location.file == juce::File())
        err << "vaxo-cli: " << escaped (argument) << ": " << location.notFound << "\n";

    return location.file;
}

juce::String failureLine (const juce::String& argument, const juce::File& file, const PresetException& e,
                          const juce::String& rootType)
{
    return escaped (argument) + ": Error while " + e.getContext() + ": " + juce::String::fromUTF8 (e.what()) + ": " +
           presetReport::reasonForFailure (file, e, rootType);
}

std::unique_ptr<Configuration> loadPreset (const juce::String& argument, const juce::File& file, std::ostream& err)
{
    try
    {
        return std::make_unique<Configuration> (presetFile::load (file, ids::root));
    }
    catch (const PresetException& e)
    {
        // The root element's name is read only for presetFile's preset context, the one case where
        // reasonForFailure uses it.
        const auto rootType = e.getContext() == presetFile::presetContext ? rootTypeOf (file) : juce::String();
        err << "vaxo-cli: " << failureLine (argument, file, e, rootType) << "\n";
        return {};
    }
}

std::optional<juce::ValueTree> loadConfiguration (const juce::String& argument, std::ostream& err)
{
    // A .syx argument is never looked up in the library; it is read as a file relative to the
    // working directory.
    if (argument.endsWithIgnoreCase (syxFile::extension))
    {
        juce::ValueTree configuration;
        if (const auto result = syxFile::readConfiguration (fileArgument (argument), configuration); result.failed())
        {
            err << "vaxo-cli: " << escaped (argument) << ": " << escaped (result.getErrorMessage()) << "\n";
            return std::nullopt;
        }

        return configuration;
    }

    if (const auto file = findPreset (argument, err); file != juce::File())
        if (const auto preset = loadPreset (argument, file, err))
            return preset->state.tree;

    return std::nullopt;
}
} // namespace commandLine
