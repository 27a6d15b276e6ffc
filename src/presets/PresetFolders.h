#pragma once

#include "PresetInfo.h"

// Where presets live and how a folder of them is read. Nothing here needs a GUI, so a
// command-line tool finds and classifies presets exactly as the editor does.

// The per-user preset folder, <application data>/MorrowHale/<product>/Library/Presets, with a
// trailing separator. It holds "Init.preset" and the user's presets, in any subfolder.
juce::String getUserPresetFolderPath (const juce::String& productName);

// The folder an installer fills with factory presets, <common application data>/MorrowHale/
// <product>/Presets/main, with a trailing separator. Never created by the program.
juce::String getFactoryPresetFolderPath (const juce::String& productName);

// "*.preset" without regard to letter case, on every platform.
bool isPresetFile (const juce::File& file);

// Whether the file lies inside the folder at any depth. Letter case is ignored so that a preset
// counts as the folder's whatever the spelling of the path that reached it.
bool isInsideFolder (const juce::File& file, const juce::File& folder);

// The record for a preset file: its name without the extension, and whether it is a factory preset.
PresetInfo makePresetInfo (const juce::File& file, const juce::File& factoryPresetFolder);

// What one folder holds directly, each list in natural order of the names, letter case ignored
// ("a2" before "A10" before "b"). Hidden entries are included. A missing or unreadable folder
// gives two empty lists.
struct PresetFolderContent
{
    juce::Array<juce::File> presetFiles;
    juce::Array<juce::File> subfolders;
};

PresetFolderContent readPresetFolder (const juce::File& folder);

// Every preset file at any depth below the folder, in the order the directory search meets them.
// Links that would lead back into a folder already searched are not followed.
juce::Array<juce::File> findPresetFilesBelow (const juce::File& folder);
