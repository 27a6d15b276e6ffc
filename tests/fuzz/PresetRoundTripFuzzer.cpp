// Two round trips of a preset, each input feeding both. Built and run by
// run_preset_roundtrip_fuzzer.sh, never by the main build.
//
// Loaded: arbitrary bytes are loaded as a preset the way the editor does (read, check the type,
// complete with the factory values), saved as the editor would, and loaded again: whatever loads
// must save to a file that loads to the same tree, saves to the same bytes, and is well-formed XML
// to a standard reader.
//
// Generated: the bytes are read as a series of edits through the model's door (any parameter, any
// value: numbers of every size and type, texts of any characters, bytes in UTF-8's form that no
// valid UTF-8 holds),
// as a paste or a program could make them. Whatever the model then holds, the editor must be able
// to save, and the saved file must load back to the same document.
#include "model/ControllerState.h"
#include "model/Defaults.h"
#include "model/Identifiers.h"
#include "presets/PresetException.h"
#include "presets/PresetFile.h"

#include <fuzzer/FuzzedDataProvider.h>
#include <libxml/parser.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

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

// One value of any kind, as the input spells it.
juce::var valueFrom (FuzzedDataProvider& input)
{
    switch (input.ConsumeIntegralInRange (0, 6))
    {
    case 0:
        return input.ConsumeIntegral<int>();
    case 1:
        return input.ConsumeIntegral<juce::int64>();
    case 2:
    {
        // Any double but NaN, which JUCE's own number-to-text conversion does not define.
        const auto bits = input.ConsumeIntegral<uint64_t>();
        double number;
        std::memcpy (&number, &bits, sizeof (number));
        return std::isnan (number) ? juce::var ("nan") : juce::var (number);
    }
    case 3:
        return input.ConsumeBool();
    case 4:
    {
        // Characters by number, XML's and the rest: control characters, halves of surrogate pairs,
        // non-characters, and beyond Unicode's last.
        juce::String text;
        for (auto n = input.ConsumeIntegralInRange (0, 24); --n >= 0;)
            text +=
                juce::String::charToString ((juce::juce_wchar) input.ConsumeIntegralInRange<uint32_t> (1, 0x11ffff));
        return text;
    }
    case 5:
    {
        // Bytes as UTF-8 in form: overlong forms and halves of surrogate pairs among them. Bytes that
        // are not UTF-8 at all never reach a juce::String, which requires the form (and overruns its
        // buffer without it); every reader of ours hands it only text in that form.
        auto bytes = input.ConsumeBytes<char> (input.ConsumeIntegralInRange (0, 48));
        bytes.push_back (0);
        if (!juce::CharPointer_UTF8::isValidString (bytes.data(), (int) bytes.size()))
            return juce::String ("not UTF-8");
        return juce::String (juce::CharPointer_UTF8 (bytes.data()));
    }
    default:
        // Numbers and words as a file or a paste spells them.
        return juce::String (input.ConsumeRandomLengthString (24).c_str());
    }
}

void checkGeneratedConfiguration (const uint8_t* data, size_t size)
{
    static const auto parameters = []
    {
        std::vector<std::pair<juce::Identifier, int>> all;
        defaults::forEachParameter ([&all] (const juce::Identifier& parameter, int bank)
                                    { all.emplace_back (parameter, bank); });
        return all;
    }();

    FuzzedDataProvider input (data, size);
    ControllerState state (ids::root, nullptr);
    defaults::addDefaultParameters (state);

    // A bounded number of edits: each one rewrites the value of one parameter.
    for (int edits = 0; edits < 256 && input.remaining_bytes() > 0; ++edits)
    {
        const auto& [parameter, bank] = parameters[input.ConsumeIntegralInRange<size_t> (0, parameters.size() - 1)];
        state.setParameter (parameter, valueFrom (input), bank);
    }

    const auto saved = presetFile::toDocument (state.tree);

    if (presetFile::checkLoads (saved, ids::root).failed())
        finding ("the model holds a configuration the editor cannot save");

    if (!isWellFormedXml (saved))
        finding ("a configuration of the model saves as a document that is not well-formed XML");

    juce::ValueTree reloaded;

    try
    {
        reloaded = presetFile::load (saved.getData(), saved.getSize(), ids::root);
    }
    catch (const PresetException&)
    {
        finding ("a configuration of the model does not load again once saved");
    }

    if (presetFile::toDocument (reloaded) != saved)
        finding ("a configuration of the model loads back as another document");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    checkGeneratedConfiguration (data, size);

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
