#pragma once

#include <juce_data_structures/juce_data_structures.h>

// Reading an XML document from outside into a juce::ValueTree: the one reader of every document
// the program keeps (presets, the settings). Such a file may hold anything, so it is parsed by
// libxml2 under limits, with no network, no document type and no entity substitution, and only
// the shape a tree can take is accepted.
namespace xmlTree
{
// The most a document may take; a full preset, the largest the program writes, is about 10 KB.
inline constexpr juce::int64 maxBytes = 1 << 20;

// What the parser may build. A full preset, the largest document the program keeps, has 155
// elements and 298 attributes, and completing a preset adds no more than that; within these bounds
// reading and converting any file is quick. Nesting is bounded by libxml2's own limit (257 open
// elements).
inline constexpr int maxElements = 1024;
inline constexpr int maxAttributes = 8192;

// libxml2 compares each attribute of a start tag with every earlier one before the tag reaches
// us, so one tag holding 100,000 attributes takes seconds. The names within a tag differ, and
// every distinct name is kept in the parser's dictionary: limiting the dictionary to a few
// kilobytes (which also refuses any name that long) leaves a tag a few thousand attributes at
// most. A preset's dozen names take about 60 bytes, a settings file's fewer.
inline constexpr size_t maxNameBytes = 4096;

enum class Refusal
{
    none,
    // Missing, not a regular file, too large, unreadable, empty, not strictly encoded text, not
    // well-formed XML; holds a document type, an instruction or an entity reference; or more
    // elements, attributes, nesting or distinct names than a document may hold.
    notXml,
    // XML that cannot stand for a tree: a property named twice.
    notATree
};

struct Reading
{
    juce::ValueTree tree; // valid when nothing was refused
    Refusal refusal = Refusal::none;
};

// Each element becomes a node of the same name, its attributes (namespace declarations first) the
// node's properties in order, its child elements the node's children. Text and CDATA between
// elements have no place in a tree and are read past; every value is read as the text the file
// holds, but for JUCE's form of binary data ("base64:NAME").
Reading parse (const void* data, size_t numBytes);

// The same, for one regular file of at most maxBytes; nothing else (a FIFO, a device, a folder) is
// opened.
Reading read (const juce::File& file);

// Whether the bytes pass the parser's checks (those of notXml), without making a tree.
Refusal check (const void* data, size_t numBytes);

// Whether the document JUCE writes for the tree (ValueTree::createXml, then XmlElement::writeTo in
// its default format) surely passes check(), told from the tree alone: true when it is plainly
// within every limit, false when only writing and checking it can tell. For a tree parse() made,
// with nodes and properties added.
bool writtenFormSurelyPasses (const juce::ValueTree& tree);
} // namespace xmlTree
