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
inline constexpr int worstCasePresetCount = 16;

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

// Repeats the piece as often as it fits in the bytes left, whole pieces only.
inline std::string repeatedToFill (const std::string& piece, size_t bytes)
{
    std::string text;
    text.reserve (bytes);

    while (text.size() + piece.size() <= bytes)
        text += piece;

    return text;
}

// The text files of every worst case. Each is within presetFile::maxFileBytes.
inline std::vector<WorstCasePreset> worstCasePresets()
{
    const auto factorySize = presetXml ([] (const juce::Identifier&, int) { return std::nullopt; }).size();
    const auto limit = (size_t) presetFile::maxFileBytes;
    // Room for the factory file and for every value attribute growing a little.
    const auto budget = limit - factorySize - 4096;
    const auto fader1NameIn = [] (const std::string& text)
    {
        return [text] (const juce::Identifier& parameter, int bank) -> std::optional<ReplacedValue>
        {
            if (parameter == ids::fader1_text && bank == 0)
                return ReplacedValue{"value=\"" + text + "\"", {}};
            return std::nullopt;
        };
    };

    std::vector<WorstCasePreset> cases;
    const auto add = [&cases] (std::string name, std::string xml) {
        cases.push_back ({std::move (name), std::move (xml)});
    };

    add ("one name of 1 MiB without spaces", presetXml (fader1NameIn (std::string (budget, 'W'))));
    add ("one name of short words", presetXml (fader1NameIn (repeatedToFill ("Wi ", budget))));
    add ("one name of wide characters", presetXml (fader1NameIn (repeatedToFill ("\xef\xb7\xbd", budget))));
    add ("one name of emoji references", presetXml (fader1NameIn (repeatedToFill ("&#x1F600;", budget))));
    add ("one name of line-break references", presetXml (fader1NameIn (repeatedToFill ("&#10;", budget))));
    add ("one name of letters between line breaks", presetXml (fader1NameIn (repeatedToFill ("W&#10;", budget))));
    std::string marked (1, 'a');
    marked += repeatedToFill ("\xcc\x81", budget);
    add ("one letter under combining marks", presetXml (fader1NameIn (marked)));
    add ("one name of tabs and bidirectional marks",
         presetXml (fader1NameIn (repeatedToFill ("&#9;&#x202E;W", budget))));
    add ("one name of escaped markup", presetXml (fader1NameIn (repeatedToFill ("&lt;&amp;&gt;&quot;", budget))));

    {
        // Every text of every bank, the eight shown ones and the rest, long and without spaces.
        int texts = 0;
        defaults::forEachParameter ([&texts] (const juce::Identifier& p, int)
                                    { texts += isTextParameter (p) ? 1 : 0; });
        const std::string text (budget / (size_t) texts, 'M');

        add ("every name long without spaces",
             presetXml (
                 [&text] (const juce::Identifier& parameter, int) -> std::optional<ReplacedValue>
                 {
                     if (isTextParameter (parameter))
                         return ReplacedValue{"value=\"" + text + "\"", {}};
                     return std::nullopt;
                 }));
    }

    {
        // Numbers no control can show, each parameter another one.
        const char* const numbers[] = {
            "nan",         "inf",          "-inf",   "1e308", "-1e308",
            "99999999999", "-99999999999", "1e-320", "-0",    "2147483648",
            "-2147483649", "0x7f",         "1e999",  "-nan",  "123456789012345678901234567890"};
        size_t next = 0;

        add ("numbers that are not finite or outside every range",
             presetXml (
                 [&] (const juce::Identifier& parameter, int) -> std::optional<ReplacedValue>
                 {
                     if (isTextParameter (parameter))
                         return std::nullopt;
                     return ReplacedValue{"value=\"" + std::string (numbers[next++ % std::size (numbers)]) + "\"", {}};
                 }));
    }

    {
        // A value held as binary data: JUCE decodes "base64:NAME" attributes into a memory block.
        const auto bytes = (budget / 4) * 3;
        juce::MemoryBlock block (bytes);

        for (size_t i = 0; i < bytes; ++i)
            static_cast<char*> (block.getData())[i] = (char) ('A' + (int) (i % 26));

        const auto base64 = block.toBase64Encoding().toStdString();
        add ("one name as a binary value",
             presetXml (
                 [&base64] (const juce::Identifier& parameter, int bank) -> std::optional<ReplacedValue>
                 {
                     if (parameter == ids::fader1_text && bank == 0)
                         return ReplacedValue{"base64:value=\"" + base64 + "\"", {}};
                     return std::nullopt;
                 }));
    }

    // The factory file has one tag per parameter and list, two attributes per parameter; what
    // is left of the loader's limits goes into one parameter.
    const auto factoryTags = 2 + 2 * 5 + 149;
    const auto spareTags = 1024 - factoryTags - 8;
    const auto spareAttributes = 8192 - 2 * 149 - 8;

    {
        std::string attributes;
        const auto nameLength = budget / (size_t) spareAttributes - 5;

        for (int i = 0; i < spareAttributes; ++i)
        {
            auto name = ("n" + juce::String (i)).toStdString();
            name.resize (nameLength, 'x');
            attributes.append (name).append ("=\"\" ");
        }

        add ("as many long attributes as allowed",
             presetXml (
                 [&attributes] (const juce::Identifier& parameter, int bank) -> std::optional<ReplacedValue>
                 {
                     if (parameter == ids::channel_select && bank == ids::globalBank)
                         return ReplacedValue{attributes + "value=\"1\"", {}};
                     return std::nullopt;
                 }));
    }

    {
        std::string nested;

        for (int i = 0; i < spareTags / 2; ++i)
            nested += "<N>";
        for (int i = 0; i < spareTags / 2; ++i)
            nested += "</N>";

        add ("elements nested as deep as allowed",
             presetXml (
                 [&nested] (const juce::Identifier& parameter, int bank) -> std::optional<ReplacedValue>
                 {
                     if (parameter == ids::fader1_cc && bank == 0)
                         return ReplacedValue{"value=\"16\"", nested};
                     return std::nullopt;
                 }));
    }

    {
        // Parameter nodes the editor must pass over each time it looks a parameter up: unknown
        // names, and a parameter given again.
        std::string nodes;

        for (int i = 0; i < spareTags; ++i)
            nodes += "<GLOBAL id=\"" + std::string (i % 2 == 0 ? "unknown" + std::to_string (i) : "led_brightness") +
                     "\" value=\"" + std::to_string (i) + "\"/>";

        add ("as many parameter nodes as allowed, ahead of the real ones",
             presetXml ([] (const juce::Identifier&, int) { return std::nullopt; }, nodes));
    }

    {
        // All at once: numbers no control can show and every name long.
        int texts = 0;
        defaults::forEachParameter ([&texts] (const juce::Identifier& p, int)
                                    { texts += isTextParameter (p) ? 1 : 0; });
        const auto text = repeatedToFill ("&#x1F600;", budget / (size_t) texts);

        add ("every name of emoji references and every number not finite",
             presetXml (
                 [&text] (const juce::Identifier& parameter, int) -> std::optional<ReplacedValue> {
                     return ReplacedValue{
                         "value=\"" + (isTextParameter (parameter) ? text : std::string ("nan")) + "\"", {}};
                 }));
    }

    jassert (cases.size() == (size_t) worstCasePresetCount);
    return cases;
}
} // namespace testing_support
