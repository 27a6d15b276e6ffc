#include "BankOperations.h"

#include "ControlRanges.h"
#include "ControllerState.h"
#include "Defaults.h"
#include "Identifiers.h"
#include "ParameterTable.h"

#include <cmath>
#include <limits>

namespace bankOperations
{
namespace
{
    const juce::String productWord{"vaxo"};
    constexpr int highestNumber = 127;

    // The names a strip's values go by in a text, the same for every fader or button, so that a
    // strip copied from fader 1 pastes into fader 3.
    const std::vector<juce::String> faderKeys{"cc", "cc_14b", "max_msb", "min_msb", "max_lsb", "min_lsb", "text"};
    const std::vector<juce::String> buttonKeys{"number", "text"};

    bool isText (const juce::Identifier& parameter)
    {
        for (const auto& text : ids::textIds)
            if (text == parameter)
                return true;
        return false;
    }

    std::vector<juce::String> keysOf (Kind kind, int strip)
    {
        if (kind == Kind::fader)
            return faderKeys;
        if (kind == Kind::button)
            return buttonKeys;

        std::vector<juce::String> keys;
        for (const auto& parameter : parametersOf (kind, strip))
            keys.push_back (parameter.toString());
        return keys;
    }

    // A number as the unit receives it: whole, within one data byte. Texts such as a preset file's
    // "64" read as their number; what holds none reads as 0.
    int asDataByte (const juce::var& value)
    {
        const auto number = (double) value;
        if (std::isnan (number))
            return 0;
        return (int) juce::jlimit (0.0, (double) highestNumber, number);
    }

    bool isMissing (const juce::var& value) { return value.isUndefined() || value.isVoid(); }

    // More digits than this are a number beyond every range, whatever they say.
    constexpr int maxDigits = 9;

    // The control a value of a text lands in: of the bank's fader or button it names, or, for a
    // strip that may be pasted into any fader or button, of "the fader" or "the button".
    juce::String controlOf (Kind kind, const juce::Identifier& parameter)
    {
        const auto name = controlRanges::controlName (parameter);
        if (kind == Kind::bank)
            return name;
        return "the " + kindName (kind) + "'s " + name.fromFirstOccurrenceOf (" ", false, false);
    }

    juce::Result failure (int line, const juce::String& why)
    {
        return juce::Result::fail ("line " + juce::String (line) + ": " + why);
    }
} // namespace

juce::String kindName (Kind kind)
{
    switch (kind)
    {
    case Kind::fader:
        return "fader";
    case Kind::button:
        return "button";
    case Kind::bank:
        break;
    }
    return "bank";
}

std::vector<juce::Identifier> parametersOf (Kind kind, int strip)
{
    const auto s = (size_t) juce::jlimit (0, 3, strip);

    if (kind == Kind::fader)
        return {ids::faderCc[s], ids::faderCc14b[s], ids::maxMsb[s],   ids::minMsb[s],
                ids::maxLsb[s],  ids::minLsb[s],     ids::faderText[s]};

    if (kind == Kind::button)
        return {ids::buttonCc[s], ids::textIds[s + 4]};

    std::vector<juce::Identifier> all;
    for (const auto* group :
         {&ids::faderCc, &ids::faderCc14b, &ids::maxMsb, &ids::minMsb, &ids::maxLsb, &ids::minLsb, &ids::buttonCc})
        all.insert (all.end(), group->begin(), group->end());
    all.insert (all.end(), ids::textIds.begin(), ids::textIds.end());
    return all;
}

Content copy (ControllerState& state, Kind kind, int bank, int strip)
{
    // Read through a table, so that copying creates no node in the model and records no step.
    const ParameterTable table (state.tree);
    Content content{kind, {}};

    for (const auto& parameter : parametersOf (kind, strip))
    {
        const auto* stored = table.find (parameter, bank);
        const auto value = stored == nullptr || isMissing (*stored) ? defaults::valueFor (parameter, bank) : *stored;

        if (isText (parameter))
            content.values.push_back (value.toString());
        else
            content.values.push_back (asDataByte (value));
    }

    return content;
}

juce::String toText (const Content& content)
{
    const auto keys = keysOf (content.kind, 0);
    const auto parameters = parametersOf (content.kind, 0);

    juce::String text = productWord + " " + kindName (content.kind) + "\n";

    for (size_t i = 0; i < keys.size() && i < content.values.size(); ++i)
    {
        const auto& value = content.values[i];
        text << keys[i] << " = "
             << (isText (parameters[i]) ? "\"" + juce::JSON::escapeString (value.toString()) + "\""
                                        : juce::String ((int) value))
             << "\n";
    }

    return text;
}

juce::Result fromText (const juce::String& text, Content& content)
{
    auto lines = juce::StringArray::fromLines (text.trim());

    if (lines.isEmpty())
        return juce::Result::fail ("the text is empty");

    Content read;
    const auto heading = lines[0].trim();
    bool known = false;
    for (auto kind : {Kind::bank, Kind::fader, Kind::button})
    {
        if (heading == productWord + " " + kindName (kind))
        {
            read.kind = kind;
            known = true;
        }
    }

    if (!known)
        return failure (1, "\"" + heading + "\" is not \"vaxo bank\", \"vaxo fader\" or \"vaxo button\"");

    const auto keys = keysOf (read.kind, 0);
    const auto parameters = parametersOf (read.kind, 0);
    read.values.assign (keys.size(), juce::var());
    std::vector<bool> seen (keys.size(), false);

    for (int n = 1; n < lines.size(); ++n)
    {
        const auto line = lines[n].trim();
        if (line.isEmpty())
            continue;

        const auto equals = line.indexOfChar ('=');
        if (equals < 0)
            return failure (n + 1, "\"name = value\" expected");

        const auto key = line.substring (0, equals).trim();
        const auto valueText = line.substring (equals + 1).trim();

        const auto position = (size_t) std::distance (keys.begin(), std::find (keys.begin(), keys.end(), key));
        if (position == keys.size())
            return failure (n + 1, "\"" + key + "\" is not a value of a " + kindName (read.kind));
        if (seen[position])
            return failure (n + 1, "\"" + key + "\" is given twice");

        if (isText (parameters[position]))
        {
            auto p = valueText.getCharPointer();
            juce::var quoted;
            if (!valueText.startsWithChar ('"') || juce::JSON::parseQuotedString (p, quoted).failed() ||
                !p.findEndOfWhitespace().isEmpty())
                return failure (n + 1, "\"" + key + "\" needs a text in double quotes");

            // What a preset file cannot hold is dropped, as when typing; a text longer than a name
            // field holds is refused, as the field would not take it.
            const auto name = controlRanges::savableText (quoted.toString());
            if (name.length() > controlRanges::maxTextLength)
                return failure (n + 1, "\"" + key + "\" holds " + juce::String (name.length()) +
                                           " characters; a name holds at most " +
                                           juce::String (controlRanges::maxTextLength));
            read.values[position] = name;
        }
        else
        {
            const auto digits = valueText.startsWithChar ('-') ? valueText.substring (1) : valueText;
            if (digits.isEmpty() || !digits.containsOnly ("0123456789"))
                return failure (n + 1, "\"" + key + "\" needs a whole number");

            // A number the control cannot offer is refused, named with the control's range: pasted,
            // it would be saved and sent as it is while the control showed another.
            const auto range = controlRanges::rangeOf (parameters[position]);
            const auto number =
                digits.length() > maxDigits ? std::numeric_limits<juce::int64>::max() : valueText.getLargeIntValue();
            if (range.has_value() && (number < range->lowest || number > range->highest))
                return failure (n + 1, "\"" + key + "\" is " + valueText + ", outside " +
                                           controlRanges::describe (*range) + " of " +
                                           controlOf (read.kind, parameters[position]));
            read.values[position] = (int) number;
        }

        seen[position] = true;
    }

    for (size_t i = 0; i < keys.size(); ++i)
        if (!seen[i])
            return juce::Result::fail ("\"" + keys[i] + "\" is missing");

    content = std::move (read);
    return juce::Result::ok();
}

void paste (ControllerState& state, const Content& content, int bank, int strip)
{
    const auto parameters = parametersOf (content.kind, strip);
    const ParameterTable table (state.tree);

    for (size_t i = 0; i < parameters.size() && i < content.values.size(); ++i)
    {
        // A value its control does not offer is replaced even where it reads as the same number
        // ("abc" as 0): the paste is meant to leave what it holds.
        const auto* stored = table.find (parameters[i], bank);
        if (stored != nullptr && ParameterTable::sameValue (*stored, content.values[i]) &&
            controlRanges::describeProblem (parameters[i], *stored).isEmpty())
            continue;

        // A node missing from a broken preset is made first, so that the value has somewhere to land.
        if (stored == nullptr)
            state.addParameter (parameters[i], juce::var::undefined(), bank);

        state.setParameter (parameters[i], content.values[i], bank);
    }
}

void swap (ControllerState& state, int bankA, int bankB)
{
    if (bankA == bankB)
        return;

    // Taken as stored, not as sent: a swap loses nothing of either bank.
    const ParameterTable table (state.tree);
    Content a{Kind::bank, {}}, b{Kind::bank, {}};

    for (const auto& parameter : parametersOf (Kind::bank, 0))
    {
        const auto* fromA = table.find (parameter, bankA);
        const auto* fromB = table.find (parameter, bankB);
        a.values.push_back (fromA != nullptr && !isMissing (*fromA) ? *fromA : defaults::valueFor (parameter, bankA));
        b.values.push_back (fromB != nullptr && !isMissing (*fromB) ? *fromB : defaults::valueFor (parameter, bankB));
    }

    paste (state, b, bankA);
    paste (state, a, bankB);
}

void reset (ControllerState& state, int bank)
{
    Content factory{Kind::bank, {}};
    for (const auto& parameter : parametersOf (Kind::bank, 0))
        factory.values.push_back (defaults::valueFor (parameter, bank));

    paste (state, factory, bank);
}
} // namespace bankOperations
