#include "PresetFile.h"

#include "storage/AtomicFile.h"
#include "storage/XmlTree.h"

#include "model/Defaults.h"
#include "model/Identifiers.h"

#include <unordered_map>

namespace
{
[[noreturn]] void failParse() { throw PresetException (presetFile::unparsableMessage, presetFile::xmlContext); }

[[noreturn]] void failTree() { throw PresetException (presetFile::invalidMessage, presetFile::treeContext); }

juce::ValueTree treeOrFailure (const xmlTree::Reading& reading)
{
    if (reading.refusal == xmlTree::Refusal::notATree)
        failTree();

    if (reading.refusal != xmlTree::Refusal::none)
        failParse();

    return reading.tree;
}

// What the editor saves from a tree must load again. Completion adds nodes, and the writer's line
// layout and character references can make the saved file larger than the one read, so the saved
// form must pass the parser's limits before the tree is taken. (It makes the same tree: the
// written names are those read.) Measured on the tree where that tells, as it does for every
// preset plainly within the limits; else written and parsed.
void checkSavedFormLoads (const juce::ValueTree& tree)
{
    if (xmlTree::writtenFormSurelyPasses (tree))
        return;

    const auto document = presetFile::toDocument (tree);

    if (xmlTree::check (document.getData(), document.getSize()) != xmlTree::Refusal::none)
        failTree();
}
} // namespace

//==============================================================================
juce::Result savePresetToFile (juce::ValueTree tree, juce::File file) { return presetFile::save (tree, file); }

namespace presetFile
{
juce::ValueTree parse (const void* data, size_t numBytes) { return treeOrFailure (xmlTree::parse (data, numBytes)); }

juce::ValueTree read (const juce::File& file) { return treeOrFailure (xmlTree::read (file)); }

void checkType (const juce::ValueTree& tree, const juce::Identifier& expectedType)
{
    if (!tree.hasType (expectedType))
        throw PresetException (malformedMessage, presetContext);
}

void completeWithFactoryDefaults (juce::ValueTree& tree)
{
    // The parameters come list by list; each list's nodes are looked up by id, the first node of an
    // id as the model finds it, so that the node completed is the node read later. Only an id held
    // as text can equal a parameter's name: a number, binary data or nothing never does.
    int listBank = -1;
    juce::ValueTree list;
    std::unordered_map<juce::String, juce::ValueTree> nodesById;

    defaults::forEachParameter (
        [&] (const juce::Identifier& parameter, int bank)
        {
            if (bank != listBank)
            {
                listBank = bank;
                const auto& listType = ids::listTypes[(size_t) bank];
                list = tree.getChildWithName (listType);

                if (!list.isValid())
                {
                    list = juce::ValueTree (listType);
                    tree.appendChild (list, nullptr);
                }

                nodesById.clear();

                for (const auto& child : list)
                    if (const auto& id = child[ids::id]; id.isString())
                        nodesById.emplace (id.toString(), child);
            }

            const auto id = parameter.toString();
            auto& node = nodesById[id];

            if (!node.isValid())
            {
                node = juce::ValueTree (ids::nodeTypes[(size_t) bank]);
                node.setProperty (ids::id, id, nullptr);
                list.appendChild (node, nullptr);
            }

            if (!node.hasProperty (ids::value))
                node.setProperty (ids::value, defaults::valueFor (parameter, bank), nullptr);
        });
}

juce::MemoryBlock toDocument (const juce::ValueTree& tree)
{
    juce::MemoryOutputStream document;

    if (const auto xml = tree.createXml())
        xml->writeTo (document);

    return document.getMemoryBlock();
}

juce::Result checkLoads (const juce::MemoryBlock& document, const juce::Identifier& expectedType)
{
    try
    {
        load (document.getData(), document.getSize(), expectedType);
    }
    catch (const PresetException& e)
    {
        return juce::Result::fail ("the preset would not load again (" + juce::String::fromUTF8 (e.what()) + ")");
    }

    return juce::Result::ok();
}

juce::Result save (const juce::ValueTree& tree, const juce::File& file)
{
    // The same document toDocument makes, from a copy, so that writing touches neither the live
    // tree nor its listeners.
    const auto document = toDocument (tree.createCopy());

    if (document.isEmpty())
        return juce::Result::fail ("the configuration has no XML form");

    if (document.getSize() > (size_t) maxFileBytes)
        return juce::Result::fail ("the preset would take " + juce::String ((juce::int64) document.getSize()) +
                                   " bytes, more than the " + juce::String (maxFileBytes) + " a preset file may hold");

    if (const auto loads = checkLoads (document, tree.getType()); loads.failed())
        return loads;

    return atomicFile::write (file, document.getData(), document.getSize());
}

juce::ValueTree prepare (juce::ValueTree tree, const juce::Identifier& expectedType)
{
    checkType (tree, expectedType);
    completeWithFactoryDefaults (tree);
    checkSavedFormLoads (tree);
    return tree;
}

juce::ValueTree load (const void* data, size_t numBytes, const juce::Identifier& expectedType)
{
    return prepare (parse (data, numBytes), expectedType);
}

juce::ValueTree load (const juce::File& file, const juce::Identifier& expectedType)
{
    return prepare (read (file), expectedType);
}
} // namespace presetFile
