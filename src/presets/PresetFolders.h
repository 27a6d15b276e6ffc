#pragma once

#include "PresetInfo.h"
#include "storage/LibraryFolder.h"

#include <vector>

// Where presets live and how a folder of them is read. Nothing here needs a GUI, so a
// command-line tool finds and classifies presets exactly as the editor does.

// The per-user preset folder, <library folder>/Presets (see storage/LibraryFolder.h), with a
// trailing separator. It holds "Init.preset" and the user's presets, in any subfolder. Empty when
// there is no configuration folder.
juce::String getUserPresetFolderPath (const juce::String& productName);

// The folder an installer fills with factory presets, <installed folder>/Presets/main, with a
// trailing separator. Never created by the program.
juce::String getFactoryPresetFolderPath (const juce::String& productName);

// "*.preset" without regard to letter case, on every platform.
bool isPresetFile (const juce::File& file);

// Whether the file lies inside the folder at any depth. Letter case is ignored so that a preset
// counts as the folder's whatever the spelling of the path that reached it.
bool isInsideFolder (const juce::File& file, const juce::File& folder);

// The record for a preset file: its name without the extension, and whether it is a factory preset.
// The name is taken from the path's bytes, so that a name that is not valid UTF-8 shows with
// U+FFFD in place of each byte that cannot be read.
PresetInfo makePresetInfo (const juce::File& file, const juce::File& factoryPresetFolder);

// One folder of a preset library as it is listed: the preset files it holds directly and its
// subfolders, each list in natural order of the names, letter case ignored ("a2" before "A10"
// before "b"). Hidden entries are included; only regular files (or links to them) count as
// presets, so a FIFO or a device named like a preset is never offered to the loader.
//
// A path found here keeps the bytes the file system gave, also where they are not valid UTF-8,
// so that opening it reaches the file; take names for showing from `name` and from
// makePresetInfo, never from juce::File's own name functions, which read such paths wrongly.
struct PresetFolderListing
{
    juce::String name; // the folder's name as shown
    juce::File folder;
    juce::Array<juce::File> presetFiles;
    std::vector<PresetFolderListing> subfolders;
};

// Lists the folder and everything below it. Every real folder is listed once, however many
// links lead to it: folders are told apart by what they are (device and inode), not by their
// paths. The library's own folders come first; a link to a folder is followed where it stands
// unless that folder has been listed already or holds the library or the link itself (a link to
// a parent, to the home folder or to the file-system root). So the walk ends, and takes time in
// proportion to the folders and files it lists. A missing or unreadable folder lists nothing.
PresetFolderListing listPresetFolder (const juce::File& folder);

// Every preset file at any depth below the folder, found by the same walk, depth first.
juce::Array<juce::File> findPresetFilesBelow (const juce::File& folder);
