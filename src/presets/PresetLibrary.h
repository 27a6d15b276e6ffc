#pragma once

#include <juce_core/juce_core.h>

// Tidying the preset library on disk: renaming, duplicating and deleting preset files, and making
// folders. Each checks first and changes nothing when it fails; the result says why in words a
// user can act on. Listing the library again is the caller's part.
namespace presetLibrary
{
inline const juce::String presetExtension{".preset"};

// The longest file name, in bytes of UTF-8, that every file system of the program's platforms
// holds (theirs count bytes or UTF-16 units, never more of them than UTF-8 bytes).
inline constexpr int maxNameBytes = 255;

// The file a name typed by the user stands for in `folder`: the name with ".preset" added unless
// it ends so already (letter case ignored). The rules apply to the name as typed, without the
// extension. Refused, saying why: an empty name; one made only of dots and spaces ("." and ".."
// among them); one beginning with a dot, which would hide the file; one beginning or ending with a
// space or ending with a dot; a path separator, a control character or another character some
// file system of the program's platforms does not allow; a device name of Windows ("CON", "NUL",
// "COM1" ...); a file name of more than maxNameBytes; and a name taken by any file or folder there,
// whatever its letter case, other than `renaming` itself. Nothing is written.
juce::Result checkPresetName (const juce::String& typed, const juce::File& folder, juce::File& target,
                              const juce::File& renaming = {});

// The same for a folder name; nothing is added to it.
juce::Result checkFolderName (const juce::String& typed, const juce::File& folder, juce::File& target);

// Gives the preset file the new name in its folder; `renamed` is the file afterwards. The same name
// changes nothing; another letter case of it goes through a temporary name, so that a file system
// that ignores letter case never takes the new name for another file.
juce::Result rename (const juce::File& preset, const juce::String& typed, juce::File& renamed);

// Writes a copy of the preset file into `folder` under a name not taken there ("Bass copy",
// "Bass copy 2", ...), shortened where it would grow too long; `copy` is the new file.
juce::Result duplicate (const juce::File& preset, const juce::File& folder, juce::File& copy);

// A name as a message shows it: in quotes, and cut short with an ellipsis when long, so that a
// long name without spaces, which no line break can split, stays inside its box.
juce::String quoted (const juce::String& name);

// Moves the preset file to the desktop's trash when there is one, else deletes it.
// `wentToTrash` says which happened.
juce::Result remove (const juce::File& preset, bool& wentToTrash);

// Whether the desktop has a trash the files can go to.
// What the system calls the place deleted files go, as its users know it.
juce::String trashName();

bool hasTrash();

// Makes the folder `typed` inside `parent`; `made` is the new folder.
juce::Result createFolder (const juce::File& parent, const juce::String& typed, juce::File& made);
} // namespace presetLibrary
