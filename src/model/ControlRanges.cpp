/*
 * Judges stored configuration values against the ranges of the editor's controls and puts the
 * result into words. rangeOf maps a parameter identifier to a Range, numberIn reads a juce::var as
 * preset files and controls store numbers (a number, a bool or a plainly written number text), and
 * offers, valueText and describeProblem build on those two. Finding::describe and
 * valuesTheControlsDoNotOffer apply describeProblem to every factory parameter of a tree through
 * ParameterTable and defaults::forEachParameter. Apart from that, wholeNumberAsSent gives the
 * integer the unit receives without wrapping, and savableText drops characters XML 1.0 cannot
 * hold.
 */
#include "ControlRanges.h"

#include "Defaults.h"
#include "Identifiers.h"
#include "ParameterTable.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace controlRanges
{
namespace
{
    constexpr int highestDataByte = 127;
    constexpr int highest7BitController = 119;
    // A 14-bit fader sends `number` as MSB and `number` + 32 as LSB (see conflicts::Conflict), so
    // a top of 31 keeps both controllers within 0..63.
    constexpr int highest14BitController = 31;
    constexpr int highestMidiChannel = 16;
    constexpr int lowestBrightness = 1;
    constexpr int highestBrightness = 100;
    // From 1 in steps of 3 the offered values are 1, 4, 7 … 100; (100 - 1) % 3 == 0, so the top
    // value is one of the steps.
    constexpr int screenBrightnessStep = 3;

    // A text value is shown in quotes, and a long one shortened: it names the value, nobody reads it whole.
    constexpr int maxQuotedLength = 24;

    const juce::String rangeDash{juce::String::fromUTF8 ("\xe2\x80\x93")};
    const juce::String ellipsis{juce::String::fromUTF8 ("\xe2\x80\xa6")};
    const std::array<const char*, 4> bankNames{"A", "B", "C", "D"};

    // The position of a parameter within one of the per-fader or per-button groups, or -1.
    int indexIn (const std::array<juce::Identifier, 4>& group, const juce::Identifier& parameter)
    {
        // A linear search over the four identifiers; the result is the zero-based fader or button
        // position.
        for (size_t i = 0; i < group.size(); ++i)
            if (group[i] == parameter)
                return (int) i;

        return -1;
    }

    // Takes the zero-based position and names it from one: fader (0) is "F1".
    juce::String fader (int n) { return "F" + juce::String (n + 1); }

    // Both count as missing: a node created by ControllerState::getParameter holds undefined, and
    // a read from a missing list gives void.
    bool isMissing (const juce::var& value) { return value.isUndefined() || value.isVoid(); }

    // A number written the way the editor writes numbers: an optional minus sign, digits, and
    // optionally a point with more digits.
    std::optional<double> plainNumber (const juce::String& text)
    {
        const auto trimmed = text.trim();
        auto p = trimmed.getCharPointer();

        if (*p == '-')
            ++p;

        // A digit must follow the optional sign, so empty text, "+5", ".5" and "-" are all refused
        // here.
        if (!juce::CharacterFunctions::isDigit (*p))
            return std::nullopt;

        while (juce::CharacterFunctions::isDigit (*p))
            ++p;

        // The digits after the point may be none, so "5." passes and reads as 5.
        if (*p == '.')
            for (++p; juce::CharacterFunctions::isDigit (*p); ++p)
            {
            }

        // Any character left over, such as the "e2" of "1e2" or a second point, refuses the whole
        // text.
        if (!p.isEmpty())
            return std::nullopt;

        // Only text of the checked shape gets here, so getDoubleValue reads every character of it.
        return trimmed.getDoubleValue();
    }

    // The leading integer of a text, read the way juce::var reads it (leading white space, an
    // optional minus sign, then digits), but saturating where juce::var would wrap around: an
    // edited preset file holding "99999999999" must not come out as some arbitrary small number.
    int leadingInteger (const juce::String& text)
    {
        // The magnitude is capped at limit + 1 so that a long negative text ends exactly at the
        // int minimum: "-99999999999" gives -2147483648, "99999999999" is clamped down to
        // 2147483647. The cap also keeps magnitude * 10 + 9 far inside int64.
        constexpr juce::int64 limit = std::numeric_limits<int>::max();

        auto p = text.getCharPointer().findEndOfWhitespace();
        const bool negative = *p == '-';
        if (negative)
            ++p;

        juce::int64 magnitude = 0;
        // Reading stops at the first non-digit: "12abc" gives 12, and "abc" or empty text gives 0.
        for (auto c = *p; c >= '0' && c <= '9'; c = *++p)
            magnitude = juce::jmin (limit + 1, magnitude * 10 + (c - '0'));

        return (int) juce::jlimit (-limit - 1, limit, negative ? -magnitude : magnitude);
    }

    // Everything outside these ranges is refused: other control characters, the surrogate halves
    // 0xd800..0xdfff, and 0xfffe and 0xffff.
    bool isSavable (juce::juce_wchar c)
    {
        // The characters of XML 1.0.
        return c == '\t' || c == '\n' || c == '\r' || (c >= 0x20 && c <= 0xd7ff) || (c >= 0xe000 && c <= 0xfffd) ||
               (c >= 0x10000 && c <= 0x10ffff);
    }
} // namespace

std::optional<Range> rangeOf (const juce::Identifier& parameter)
{
    // Only the identifiers tested here have a range; the texts and anything unknown fall through
    // to nothing.
    if (parameter == ids::channel_select)
        return Range{0, highestMidiChannel};
    if (parameter == ids::midi14BitToggle || parameter == ids::default_view)
        return Range{0, 1};
    if (parameter == ids::screen_brightness)
        return Range{lowestBrightness, highestBrightness, screenBrightnessStep};
    if (parameter == ids::led_brightness)
        return Range{lowestBrightness, highestBrightness};
    if (indexIn (ids::faderCc, parameter) >= 0)
        return Range{0, highest7BitController};
    if (indexIn (ids::faderCc14b, parameter) >= 0)
        return Range{0, highest14BitController};

    // Button notes and the fader MIN and MAX bytes all take a whole data byte, 0..127.
    for (const auto* group : {&ids::buttonCc, &ids::maxMsb, &ids::minMsb, &ids::maxLsb, &ids::minLsb})
        if (indexIn (*group, parameter) >= 0)
            return Range{0, highestDataByte};

    return std::nullopt;
}

juce::String controlName (const juce::Identifier& parameter)
{
    if (parameter == ids::channel_select)
        return "MIDI CH";
    if (parameter == ids::midi14BitToggle)
        return "Resolution";
    if (parameter == ids::default_view)
        return "Default View";
    if (parameter == ids::screen_brightness)
        return "display brightness";
    if (parameter == ids::led_brightness)
        return "button brightness";

    if (const auto n = indexIn (ids::faderCc, parameter); n >= 0)
        return fader (n) + " CC (7-bit)";
    if (const auto n = indexIn (ids::faderCc14b, parameter); n >= 0)
        return fader (n) + " CC (14-bit)";
    if (const auto n = indexIn (ids::maxMsb, parameter); n >= 0)
        return fader (n) + " MAX";
    if (const auto n = indexIn (ids::minMsb, parameter); n >= 0)
        return fader (n) + " MIN";
    if (const auto n = indexIn (ids::maxLsb, parameter); n >= 0)
        return fader (n) + " MAX (fine part at 14-bit)";
    if (const auto n = indexIn (ids::minLsb, parameter); n >= 0)
        return fader (n) + " MIN (fine part at 14-bit)";
    if (const auto n = indexIn (ids::buttonCc, parameter); n >= 0)
        return "B" + juce::String (n + 1) + " NOTE";

    // A parameter without a surface name, such as a text field, is shown by its identifier text.
    return parameter.toString();
}

juce::String describe (const Range& range)
{
    // With a step other than one the first three steps and the top are listed: Range{1, 100, 3}
    // gives "1, 4, 7 … 100".
    if (range.step == 1)
        return juce::String (range.lowest) + rangeDash + juce::String (range.highest);

    return juce::String (range.lowest) + ", " + juce::String (range.lowest + range.step) + ", " +
           juce::String (range.lowest + 2 * range.step) + " " + ellipsis + " " + juce::String (range.highest);
}

std::optional<double> numberIn (const juce::var& stored)
{
    if (stored.isString())
        return plainNumber (stored.toString());

    // A bool counts as a number, true as 1; arrays, objects, void and undefined give nothing.
    if (stored.isInt() || stored.isInt64() || stored.isDouble() || stored.isBool())
        return (double) stored;

    return std::nullopt;
}

bool offers (const Range& range, const juce::var& stored)
{
    const auto number = numberIn (stored);

    // NaN fails every comparison, so it is never offered.
    if (!number.has_value() || !(*number >= range.lowest && *number <= range.highest) ||
        *number != std::floor (*number))
        return false;

    // The cast is exact because the number is whole and within the range; for Range{1, 100, 3}, 52
    // gives (52 - 1) % 3 == 0 and is offered, while 50 gives 1 and is not.
    return ((juce::int64) *number - range.lowest) % range.step == 0;
}

juce::String valueText (const juce::var& stored)
{
    if (stored.isString())
    {
        // A plain number text is shown trimmed and without quotes: " 16 " reads 16.
        if (plainNumber (stored.toString()).has_value())
            return stored.toString().trim();

        const auto text = stored.toString();
        // Longer text is cut after 24 characters and the ellipsis marks the cut.
        const auto shown = text.length() > maxQuotedLength ? text.substring (0, maxQuotedLength) + ellipsis : text;
        return "\"" + shown + "\"";
    }

    if (const auto number = numberIn (stored))
    {
        if (std::isnan (*number))
            return "NaN";

        // A whole double reads as the integer it is: 300, not 300.0.
        if (*number == std::floor (*number) && std::abs (*number) < 1.0e15)
            return juce::String ((juce::int64) *number);
    }

    return stored.toString();
}

juce::String describeProblem (const juce::Identifier& parameter, const juce::var& stored)
{
    const auto range = rangeOf (parameter);

    // An empty result means no problem: the parameter has no range, the value is missing, or the
    // control offers it.
    if (!range.has_value() || isMissing (stored) || offers (*range, stored))
        return {};

    const auto number = numberIn (stored);
    // This picks the wording: for display brightness 200 is outside 1, 4, 7 … 100, while 50, 63.9
    // or a text such as "abc" (no number, so not beyond) is not one of them.
    const auto beyond = number.has_value() && (*number < range->lowest || *number > range->highest);

    return valueText (stored) + (beyond ? " is outside " : " is not one of ") + describe (*range) + " of " +
           controlName (parameter);
}

juce::String Finding::describe() const
{
    const auto problem = describeProblem (parameter, value);
    // Only bank 0..3 gets a suffix, since bankNames has four entries; the global section gets
    // none.
    return bank == ids::globalBank ? problem : problem + " in bank " + bankNames[(size_t) bank];
}

std::vector<Finding> valuesTheControlsDoNotOffer (const juce::ValueTree& configuration)
{
    // The tree is indexed once, so each parameter lookup below is a hash lookup rather than a
    // search of the tree.
    const ParameterTable table (configuration);
    std::vector<Finding> findings;

    defaults::forEachParameter (
        [&table, &findings] (const juce::Identifier& parameter, int bank)
        {
            // Only factory parameters are visited, so a node in the tree that is not one of them
            // is never reported; a parameter with no node at all is skipped as well.
            const auto* stored = table.find (parameter, bank);
            if (stored != nullptr && describeProblem (parameter, *stored).isNotEmpty())
                findings.push_back ({parameter, bank, *stored});
        });

    return findings;
}

int wholeNumberAsSent (const juce::var& stored)
{
    // A double is clamped into the int range before the cast truncates it toward zero: 63.9 gives
    // 63 and 1e20 gives the int maximum. NaN has no place in the range and is sent as 0.
    if (stored.isDouble())
    {
        const auto d = (double) stored;
        if (std::isnan (d))
            return 0;
        return (int) juce::jlimit ((double) std::numeric_limits<int>::min(), (double) std::numeric_limits<int>::max(),
                                   d);
    }

    if (stored.isInt64())
        return (int) juce::jlimit ((juce::int64) std::numeric_limits<int>::min(),
                                   (juce::int64) std::numeric_limits<int>::max(), (juce::int64) stored);

    // A text goes through leadingInteger, so "12.7" gives 12.
    if (stored.isString())
        return leadingInteger (stored.toString());

    // What is left, an int or a bool, uses juce::var's own conversion; a bool gives 0 or 1.
    return (int) stored;
}

juce::String savableText (const juce::String& text)
{
    // Built as bytes and made a String once: appending to a juce::String looks for its end each
    // time, which is slow for a long pasted text.
    std::string kept;
    kept.reserve (text.getNumBytesAsUTF8());
    bool changed = false;

    for (auto p = text.getCharPointer(); !p.isEmpty();)
    {
        const auto* characterStart = p.getAddress();
        const auto c = p.getAndAdvance();
        // The byte count the character took in the input, compared below with its new encoding.
        const auto length = (size_t) (p.getAddress() - characterStart);

        if (!isSavable (c))
        {
            // A dropped character alone is enough to rebuild the text.
            changed = true;
            continue;
        }

        // Written again from the character read, so that what is kept is valid UTF-8 whatever the
        // bytes were: an overlong or cut-off sequence becomes the character JUCE read from it.
        char encoded[4];
        juce::CharPointer_UTF8 out (encoded);
        out.write (c);
        const auto encodedLength = (size_t) (out.getAddress() - encoded);

        // Any byte that differs from the fresh encoding, such as an overlong sequence, also forces
        // the rebuilt text.
        if (encodedLength != length || std::memcmp (encoded, characterStart, length) != 0)
            changed = true;

        kept.append (encoded, encodedLength);
    }

    // When nothing was dropped or re-encoded the same String is handed back, and no new one is
    // built.
    if (!changed)
        return text;

    return juce::String::fromUTF8 (kept.data(), (int) kept.size());
}
} // namespace controlRanges
