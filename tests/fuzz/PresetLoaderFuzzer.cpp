// Feeds arbitrary bytes to the preset loader, the path every preset file takes before it reaches
// the model. Built and run by run_preset_fuzzer.sh, never by the main build.
#include "model/Defaults.h"
#include "model/Identifiers.h"
#include "presets/PresetException.h"
#include "presets/PresetFile.h"

#include <cstdint>
#include <cstdlib>

namespace
{
[[noreturn]] void finding (const char* what)
{
    fprintf (stderr, "finding: %s\n", what);
    abort();
}

bool isValidText (const juce::String& text)
{
    return juce::CharPointer_UTF8::isValidString (text.toRawUTF8(), (int) text.getNumBytesAsUTF8());
}

// Everything an accepted file puts into a tree must be text the rest of the program can handle.
void checkTextIn (const juce::ValueTree& tree)
{
    if (!isValidText (tree.getType().toString()))
        finding ("a node type that is not valid text");

    for (int i = 0; i < tree.getNumProperties(); ++i)
    {
        const auto name = tree.getPropertyName (i);

        if (!isValidText (name.toString()) || !isValidText (tree[name].toString()))
            finding ("a property that is not valid text");
    }

    for (const auto& child : tree)
        checkTextIn (child);
}

void checkFailure (const PresetException& e)
{
    const auto message = juce::String::fromUTF8 (e.what());
    const auto& context = e.getContext();

    if (!((message == presetFile::unparsableMessage && context == presetFile::xmlContext) ||
          (message == presetFile::invalidMessage && context == presetFile::treeContext)))
        finding ("a failure with an unexpected message or context");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    juce::ValueTree tree;

    try
    {
        tree = presetFile::parse (data, size);
    }
    catch (const PresetException& e)
    {
        checkFailure (e);
        return 0;
    }

    if (!tree.isValid())
        finding ("an accepted file gave no tree");

    checkTextIn (tree);

    // What was accepted is written and read back unchanged, as a save and a load would, unless
    // the writer's references and layout make it larger than a preset file may be.
    if (const auto written = presetFile::toDocument (tree); written.getSize() <= (size_t) presetFile::maxFileBytes)
    {
        try
        {
            if (!presetFile::parse (written.getData(), written.getSize()).isEquivalentTo (tree))
                finding ("an accepted tree changed when written and read back");
        }
        catch (const PresetException&)
        {
            finding ("an accepted tree could not be read back after writing it");
        }
    }

    if (tree.hasType (ids::root))
    {
        presetFile::completeWithFactoryDefaults (tree);

        defaults::forEachParameter (
            [&tree] (const juce::Identifier& parameter, int bank)
            {
                const auto node = tree.getChildWithName (ids::listTypes[(size_t) bank])
                                      .getChildWithProperty (ids::id, parameter.toString());

                if (!node.isValid() || !node.hasProperty (ids::value))
                    finding ("a completed preset lacks a parameter");
            });
    }

    return 0;
}
