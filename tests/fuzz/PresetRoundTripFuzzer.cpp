// Loads arbitrary bytes as a preset the way the editor does (read, check the type, complete with
// the factory values), saves the result as the editor would, and loads that again: whatever
// loads must save to a file that loads to the same tree, saves to the same bytes, and is
// well-formed XML to a standard reader. Built and run by run_preset_roundtrip_fuzzer.sh, never by
// the main build.
#include "model/Defaults.h"
#include "model/Identifiers.h"
#include "presets/PresetException.h"
#include "presets/PresetFile.h"

#include <libxml/parser.h>

#include <cstdint>
#include <cstdlib>

namespace
{
[[noreturn]] void finding (const char* what)
{
    fprintf (stderr, "finding: %s\n", what);
    abort();
}

void checkFailure (const PresetException& e)
{
    const auto message = juce::String::fromUTF8 (e.what());
    const auto& context = e.getContext();

    if (!((message == presetFile::unparsableMessage && context == presetFile::xmlContext) ||
          (message == presetFile::invalidMessage && context == presetFile::treeContext) ||
          (message == presetFile::malformedMessage && context == presetFile::presetContext)))
        finding ("a failure with an unexpected message or context");
}

void ignoreError (void*, xmlErrorPtr) {}

// What xmllint checks by default: a well-formed document, read without network access.
bool isWellFormedXml (const juce::MemoryBlock& document)
{
    xmlSetStructuredErrorFunc (nullptr, ignoreError);
    auto* parsed = xmlReadMemory (static_cast<const char*> (document.getData()), (int) document.getSize(),
                                  "saved.preset", nullptr, XML_PARSE_NONET);
    xmlSetStructuredErrorFunc (nullptr, nullptr);

    if (parsed == nullptr)
        return false;

    xmlFreeDoc (parsed);
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    juce::ValueTree loaded;

    try
    {
        loaded = presetFile::load (data, size, ids::root);
    }
    catch (const PresetException& e)
    {
        checkFailure (e);
        return 0;
    }

    defaults::forEachParameter (
        [&loaded] (const juce::Identifier& parameter, int bank)
        {
            const auto node = loaded.getChildWithName (ids::listTypes[(size_t) bank])
                                  .getChildWithProperty (ids::id, parameter.toString());

            if (!node.isValid() || !node.hasProperty (ids::value))
                finding ("a loaded preset lacks a parameter");
        });

    const auto saved = presetFile::toDocument (loaded);

    if (saved.getSize() > (size_t) presetFile::maxFileBytes)
        finding ("a loaded preset saves to a file larger than a preset may be");

    if (!isWellFormedXml (saved))
        finding ("a saved preset is not well-formed XML");

    juce::ValueTree reloaded;

    try
    {
        reloaded = presetFile::load (saved.getData(), saved.getSize(), ids::root);
    }
    catch (const PresetException&)
    {
        finding ("a saved preset does not load again");
    }

    if (!reloaded.isEquivalentTo (loaded))
        finding ("a preset changed by being saved and loaded again");

    if (presetFile::toDocument (reloaded) != saved)
        finding ("a reloaded preset saves to other bytes");

    return 0;
}
