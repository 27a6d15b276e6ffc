#pragma once

#include <juce_core/juce_core.h>

// One preset as the lists and listeners see it. Two records stand for the same preset when they
// name the same file; the name and the factory flag only describe it.
struct PresetInfo
{
    juce::String name;
    bool isFactory = false;
    juce::File file;

    bool operator== (const PresetInfo& other) const { return file == other.file; }
    bool operator!= (const PresetInfo& other) const { return !operator== (other); }
};
