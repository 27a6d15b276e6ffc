#pragma once

// The slowest preset files the loader accepts, as far as we know how to make them: each stays
// within the loader's size, tag and attribute limits and is a complete configuration, so that every
// control has a value to show. Shared by the benchmark that times loading and drawing them and by
// the test that keeps them from freezing the editor.

#include "model/Defaults.h"
#include "model/Identifiers.h"
#include "presets/PresetFile.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace testing_support
{
// How many worst cases worstCasePresets gives; benchmarks are registered before it can run.
inline constexpr int worstCasePresetCount = 17;

struct WorstCasePreset
{
    std::string name;
    std::string xml;
};

// What may be put in place of a parameter's factory value: the attribute's raw text, already
// escaped for XML, and anything to add inside the parameter's element.
struct ReplacedValue
{
    std::string valueAttribute;
    std::string inside;
};

using ValueReplacer = std::function<std::optional<ReplacedValue> (const juce::Identifier& parameter, int bank)>;

// A preset file of the factory configuration in the layout the editor writes, with the values
// the replacer gives in place of the factory ones.
inline std::string presetXml (const ValueReplacer& replace, const std::string& insideFirstList = {})
{
    std::string lists[5];

    defaults::forEachParameter (
        [&] (const juce::Identifier& parameter, int bank)
        {
            const auto node = ids::nodeTypes[(size_t) bank].toString().toStdString();
            const auto replaced = replace (parameter, bank);
            const auto value = replaced
                                   ? replaced->valueAttribute
                                   : "value=\"" + defaults::valueFor (parameter, bank).toString().toStdString() + "\"";
            const auto inside = replaced ? replaced->inside : std::string();

            lists[bank] += "<" + node + " id=\"" + parameter.toString().toStdString() + "\" " + value;
            lists[bank] += inside.empty() ? "/>\r\n" : ">" + inside + "</" + node + ">\r\n";
        });

    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<vaxo>\r\n";
    const int order[] = {ids::globalBank, 0, 1, 2, 3};

    for (auto bank : order)
    {
        const auto list = ids::listTypes[(size_t) bank].toString().toStdString();
        xml += "<" + list + ">\r\n" + (bank == ids::globalBank ? insideFirstList : std::string()) + lists[bank] + "</" +
               list + ">\r\n";
    }

    return xml + "</vaxo>\r\n";
}

inline bool isTextParameter (const juce::Identifier& parameter) { return parameter.toString().endsWith ("_text"); }

// The piece n times.
inline std::string repeated (const std::string& piece, size_t n)
{
    std::string text;
    text.reserve (piece.size() * n);

    for (size_t i = 0; i < n; ++i)
        text += piece;

    return text;
}

inline bool isAccepted (const std::string& xml)
{
    try
    {
        presetFile::load (xml.data(), xml.size(), ids::root);
        return true;
    }
    catch (const PresetException&)
    {
        return false;
    }
}

// A worst case grows with a count (of characters, attributes, levels ...); the loader takes it up to
// some count, limited by the file size, by what the file saved from it would take, or by the
// parser's own bounds. This finds that count to within a fraction of a percent.
inline std::string largestAccepted (const std::function<std::string (size_t)>& make, size_t atMost)
{
    size_t accepted = 0, refused = atMost + 1;

    if (isAccepted (make (atMost)))
        return make (atMost);

    while (refused - accepted > std::max<size_t> (1, refused / 512))
    {
        const auto middle = accepted + (refused - accepted) / 2;
        (isAccepted (make (middle)) ? accepted : refused) = middle;
    }

    return make (accepted);
}

// The text files of every worst case. Each is accepted by the loader. Finding the sizes takes a
// few seconds: call it once.
inline std::vector<WorstCasePreset> worstCasePresets()
{
    const auto limit = (size_t) presetFile::maxFileBytes;
    const auto fader1NameIn = [] (const std::string& text)
    {
        return presetXml (
            [&text] (const juce::Identifier& parameter, int bank) -> std::optional<ReplacedValue>
            {
                if (parameter == ids::fader1_text && bank == 0)
                    return ReplacedValue{"value=\"" + text + "\"", {}};
                return std::nullopt;
            });
    };
    const auto everyNameIn = [] (const std::string& text, const std::string& numbers)
    {
        return presetXml (
            [&] (const juce::Identifier& parameter, int) -> std::optional<ReplacedValue>
            {
                if (isTextParameter (parameter))
                    return ReplacedValue{"value=\"" + text + "\"", {}};
                if (!numbers.empty())
                    return ReplacedValue{"value=\"" + numbers + "\"", {}};
                return std::nullopt;
            });
    };

    std::vector<WorstCasePreset> cases;
    const auto add = [&cases] (std::string name, const std::function<std::string (size_t)>& make, size_t atMost) {
        cases.push_back ({std::move (name), largestAccepted (make, atMost)});
    };
    // A name made of one piece, as many times as the loader takes.
    const auto addName = [&] (std::string name, const std::string& piece)
    {
        add (
            std::move (name), [&] (size_t n) { return fader1NameIn (repeated (piece, n)); }, limit / piece.size());
    };

    addName ("one name of 1 MiB without spaces", "W");
    addName ("one name of short words", "Wi ");
    addName ("one name of wide characters", "\xef\xb7\xbd");
    addName ("one name of emoji references", "&#x1F600;");
    addName ("one name of line-break references", "&#10;");
    addName ("one name of letters between line breaks", "W&#10;");
    addName ("one letter under combining marks", "\xcc\x81");
    addName ("one name of tabs and bidirectional marks", "&#9;&#x202E;W");
    addName ("one name of escaped markup", "&lt;&amp;&gt;&quot;");

    int texts = 0;
    defaults::forEachParameter ([&texts] (const juce::Identifier& p, int) { texts += isTextParameter (p) ? 1 : 0; });

    add (
        "every name long without spaces", [&] (size_t n) { return everyNameIn (std::string (n, 'M'), {}); },
        limit / (size_t) texts);

    {
        // Numbers no control can show, each parameter another one.
        const char* const numbers[] = {
            "nan",         "inf",          "-inf",   "1e308", "-1e308",
            "99999999999", "-99999999999", "1e-320", "-0",    "2147483648",
            "-2147483649", "0x7f",         "1e999",  "-nan",  "123456789012345678901234567890"};
        add (
            "numbers that are not finite or outside every range",
            [&numbers] (size_t)
            {
                size_t next = 0;
                return presetXml (
                    [&] (const juce::Identifier& parameter, int) -> std::optional<ReplacedValue>
                    {
                        if (isTextParameter (parameter))
                            return std::nullopt;
                        return ReplacedValue{"value=\"" + std::string (numbers[next++ % std::size (numbers)]) + "\"",
                                             {}};
                    });
            },
            1);
    }

    add (
        "one name as a binary value",
        [] (size_t bytes)
        {
            juce::MemoryBlock block (bytes);

            for (size_t i = 0; i < bytes; ++i)
                static_cast<char*> (block.getData())[i] = (char) ('A' + (int) (i % 26));

            const auto base64 = block.toBase64Encoding().toStdString();
            return presetXml (
                [&base64] (const juce::Identifier& parameter, int bank) -> std::optional<ReplacedValue>
                {
                    if (parameter == ids::fader1_text && bank == 0)
                        return ReplacedValue{"base64:value=\"" + base64 + "\"", {}};
                    return std::nullopt;
                });
        },
        limit / 4 * 3);

    add (
        "as many attributes in one tag as allowed",
        [] (size_t count)
        {
            std::string attributes;

            for (size_t i = 0; i < count; ++i)
                attributes.append ("n").append (juce::String ((juce::int64) i).toStdString()).append ("=\"\" ");

            return presetXml (
                [&attributes] (const juce::Identifier& parameter, int bank) -> std::optional<ReplacedValue>
                {
                    if (parameter == ids::channel_select && bank == ids::globalBank)
                        return ReplacedValue{attributes + "value=\"1\"", {}};
                    return std::nullopt;
                });
        },
        8192);

    add (
        "elements nested as deep as allowed",
        [] (size_t depth)
        {
            const auto nested = repeated ("<N>", depth) + repeated ("</N>", depth);
            return presetXml (
                [&nested] (const juce::Identifier& parameter, int bank) -> std::optional<ReplacedValue>
                {
                    if (parameter == ids::fader1_cc && bank == 0)
                        return ReplacedValue{"value=\"16\"", nested};
                    return std::nullopt;
                });
        },
        1024);

    add (
        "as many parameter nodes as allowed, ahead of the real ones",
        [] (size_t count)
        {
            // Nodes the editor passes over each time it looks a parameter up: unknown names, and a
            // parameter given again.
            std::string nodes;

            for (size_t i = 0; i < count; ++i)
                nodes.append ("<GLOBAL id=\"")
                    .append (i % 2 == 0 ? "unknown" + juce::String ((juce::int64) i).toStdString() : "led_brightness")
                    .append ("\" value=\"")
                    .append (juce::String ((juce::int64) i).toStdString())
                    .append ("\"/>");

            return presetXml ([] (const juce::Identifier&, int) { return std::nullopt; }, nodes);
        },
        1024);

    add (
        "as many attributes as allowed, over every parameter",
        [] (size_t count)
        {
            // Names may repeat from tag to tag; within one tag each is new.
            std::string attributes;

            for (size_t i = 0; i < count; ++i)
                attributes.append ("x").append (juce::String ((juce::int64) i).toStdString()).append ("=\"\" ");

            return presetXml (
                [&attributes] (const juce::Identifier&, int) -> std::optional<ReplacedValue> {
                    return ReplacedValue{attributes + "value=\"1\"", {}};
                });
        },
        8192 / 149);

    add (
        "every name of emoji references and every number not finite",
        [&] (size_t n) { return everyNameIn (repeated ("&#x1F600;", n), "nan"); }, limit / 9 / (size_t) texts);

    jassert (cases.size() == (size_t) worstCasePresetCount);
    return cases;
}
} // namespace testing_support
