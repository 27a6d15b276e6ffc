#pragma once

#include <juce_core/juce_core.h>

// The font files of the family JUCE picks for its default sans-serif face on this system.
struct DefaultSansSerifFiles
{
    juce::String family;
    juce::File regular, bold; // a face that is not installed is a default File
};

// Found by file name in the system's font folders, without opening any font; empty where the
// platform finds its typefaces by other means, or when none of JUCE's preferred families is here.
DefaultSansSerifFiles findDefaultSansSerifFiles();

// The same, below the given folders instead of the system's.
DefaultSansSerifFiles findDefaultSansSerifFiles (const juce::StringArray& fontFolders);

// Where the platform makes JUCE look for typefaces in an unusually costly way, narrows JUCE's own
// search to the folder of those files. Call once at start-up, before any window is built.
void narrowTypefaceSearchTo (const DefaultSansSerifFiles&);
