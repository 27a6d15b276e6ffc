#pragma once

#include <juce_core/juce_core.h>

// Where the program keeps what is the user's, found without reading any file. The library folder
// holds the preset library ("Presets"), the settings and the upload history ("Uploads").

// The user's configuration folder. On Linux and BSD it is $XDG_CONFIG_HOME when that is an
// absolute path, else $HOME/.config when HOME is an absolute path; elsewhere the system's per-user
// application-data folder. An empty File when HOME is unset, empty or relative (and
// XDG_CONFIG_HOME gives no absolute path): then there is no place that belongs to the user, and
// nothing may be created relative to the working directory or at the file-system root in its stead.
juce::File getUserConfigurationFolder();

// <configuration folder>/MorrowHale/<product>/Library; an empty File when there is no
// configuration folder.
juce::File getLibraryFolder (const juce::String& productName);

// <common application data>/MorrowHale/<product>, which an installer fills for every user (on
// Windows under C:\ProgramData, on Linux under /opt). Never created by the program.
juce::File getInstalledFolder (const juce::String& productName);
