#pragma once

#include "model/ControllerState.h"
#include "model/Defaults.h"
#include "model/Identifiers.h"
#include "presets/PresetException.h"

#include <juce_data_structures/juce_data_structures.h>

#include <memory>
#include <optional>
#include <ostream>

// What a PRESET argument names, and the preset loaded from it on the editor's own path.
namespace commandLine
{
// A configuration as the editor holds it: a model of its own, with the loaded tree in place.
struct Configuration
{
    Configuration() { defaults::addDefaultParameters (state); }

    explicit Configuration (const juce::ValueTree& loaded) { state.tree = loaded; }

    juce::UndoManager undoManager;
    ControllerState state{ids::root, &undoManager};
};

//==============================================================================
// Where a PRESET argument leads. A path to something that exists is taken as it is. Otherwise
// the argument may name a preset of the user's library: the names of its folders and then the
// preset's, between "/", with ".preset" or without. Such a name stays inside the library: one
// with ".." or an absolute path is no library name.
struct PresetLocation
{
    juce::File file; // the preset's file; empty when there is none
    bool fromLibrary = false;
    juce::String notFound; // why there is none
};

PresetLocation locatePreset (const juce::String& argument);

// Finds the preset an argument names; says on `err` where a preset of the library is, and why none
// is found. Returns an empty File when there is none.
juce::File findPreset (const juce::String& argument, std::ostream& err);

// The file as the user named it, the editor's own message and context, then why.
juce::String failureLine (const juce::String& argument, const juce::File& file, const PresetException& e,
                          const juce::String& rootType);

// Loads a preset on the editor's own path; says on `err` which file failed and why.
std::unique_ptr<Configuration> loadPreset (const juce::String& argument, const juce::File& file, std::ostream& err);

// The configuration a PRESET argument holds, where it may also be a .syx file, read as an import
// reads it; says on `err` why there is none.
std::optional<juce::ValueTree> loadConfiguration (const juce::String& argument, std::ostream& err);
} // namespace commandLine
