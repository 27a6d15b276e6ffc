#pragma once

#include "PresetException.h"
#include "storage/XmlTree.h"

#include <juce_data_structures/juce_data_structures.h>

#include <optional>

// Writes the settings tree to a preset file (see presetFile::save): a temporary file beside the
// target replaces it in one move, so a failed or interrupted write never leaves a damaged preset.
// Fails, with the reason, when the file would not load again or could not be written in full; the
// target is then as it was.
juce::Result savePresetToFile (juce::ValueTree tree, juce::File file);

// Reading preset files. A preset file comes from outside and may hold anything; every check runs
// before anything reaches the model, and the editor and command-line tools share this one path.
namespace presetFile
{
// A full preset is about 10 KB; anything far larger is refused before it is read.
inline constexpr juce::int64 maxFileBytes = xmlTree::maxBytes;

inline const juce::String xmlContext{"Loading XML"};
inline const juce::String treeContext{"Loading Value Tree"};
inline const juce::String presetContext{"Loading Preset"};

inline const juce::String unparsableMessage{"Could not parse preset"};
inline const juce::String invalidMessage{"Preset is invalid"};
inline const juce::String malformedMessage{"Preset seems to be malformed and cannot be loaded into plugin"};

// Preset files end so, in any letter case.
inline const juce::String extension{".preset"};
inline const juce::String pattern{"*.preset"};

// Reads one regular file and turns its XML into a tree. Raises "Could not parse preset" /
// "Loading XML" when the file is missing, not a regular file, too large, unreadable, empty, not
// strictly encoded text, not well-formed XML, holds a document type, an instruction or an entity
// reference, or more elements, attributes, nesting or distinct names than a preset may hold; and
// "Preset is invalid" / "Loading Value Tree" when the XML cannot stand for a tree (a property
// named twice). Text and CDATA between elements have no place in a tree and are read past. Every
// value is read as the text the file holds.
juce::ValueTree read (const juce::File& file);

// The same checks on the bytes of a file already in memory.
juce::ValueTree parse (const void* data, size_t numBytes);

// Raises the malformed-preset error when the tree read is not of the settings tree's type.
void checkType (const juce::ValueTree& tree, const juce::Identifier& expectedType);

// Gives every parameter the tree lacks its factory value, creating missing lists and parameter
// nodes; a node without a value gets the factory value too. What the tree holds stays as it is.
void completeWithFactoryDefaults (juce::ValueTree& tree);

// The bytes a preset file holds for the tree: the XML savePresetToFile writes.
juce::MemoryBlock toDocument (const juce::ValueTree& tree);

// Whether a preset file holding the document would load as a tree of the type: the loader's own
// verdict. Fails with the loader's message otherwise.
juce::Result checkLoads (const juce::MemoryBlock& document, const juce::Identifier& expectedType);

// Writes the tree to a preset file: its XML is written to a temporary file beside the target,
// which then replaces the target in one move, so a failed or interrupted write never leaves a
// damaged preset. A tree whose file the loader would refuse (a character XML cannot hold, more
// than a preset may hold) is not written at all: the editor never saves a preset it cannot load
// again. Fails with the reason; the target is then as it was.
juce::Result save (const juce::ValueTree& tree, const juce::File& file);

// What load does once the file is read: check the type, complete, and make sure that what is
// saved from the completed tree loads again. Raises PresetException.
juce::ValueTree prepare (juce::ValueTree tree, const juce::Identifier& expectedType);

// The whole path from file to a tree ready to replace the settings tree: read, check the type,
// complete, and make sure that what is saved from the completed tree loads again (else "Preset is
// invalid" / "Loading Value Tree"). Raises PresetException; nothing outside the returned tree is
// touched.
juce::ValueTree load (const juce::File& file, const juce::Identifier& expectedType);

// The same path for the bytes of a file already in memory.
juce::ValueTree load (const void* data, size_t numBytes, const juce::Identifier& expectedType);
} // namespace presetFile
