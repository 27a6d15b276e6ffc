#pragma once

#include <juce_core/juce_core.h>

// Tidying the preset library on disk: renaming, duplicating and deleting preset files, and making
// folders. Each checks first and changes nothing when it fails; the result says why in words a
// user can act on. Listing the library again is the caller's part.
namespace presetLibrary
{
inline const juce::String presetExtension{".preset"};

// The file a name typed by the user stands for in `folder`: the name with ".preset" added unless
// it ends so already (letter case ignored). Refused: an empty name, one with a path separator or
// a character no file system of the program's platforms allows, "." and "..", and a name taken
// by any file or folder there, whatever its letter case.
juce::Result checkPresetName (const juce::String& typed, const juce::File& folder, juce::File& target);

// The same for a folder name; nothing is added to it.
juce::Result checkFolderName (const juce::String& typed, const juce::File& folder, juce::File& target);

// Gives the preset file the new name in its folder; `renamed` is the file afterwards.
juce::Result rename (const juce::File& preset, const juce::String& typed, juce::File& renamed);

// Writes a copy of the preset file into `folder` under a name not taken there ("Bass copy",
// "Bass copy (2)", ...); `copy` is the new file.
juce::Result duplicate (const juce::File& preset, const juce::File& folder, juce::File& copy);

// Moves the preset file to the desktop's trash when there is one, else deletes it.
// `wentToTrash` says which happened.
juce::Result remove (const juce::File& preset, bool& wentToTrash);

// Whether the desktop has a trash the files can go to.
bool hasTrash();

// Makes the folder `typed` inside `parent`; `made` is the new folder.
juce::Result createFolder (const juce::File& parent, const juce::String& typed, juce::File& made);
} // namespace presetLibrary
