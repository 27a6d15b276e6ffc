/*
 * Turns a configuration tree into the three SysEx payloads the unit parses by position, and frames
 * them for the wire or a .syx file. An Encoder reads the tree once through a ParameterTable and
 * appends each field in order: it clamps numbers to a data byte, scales the two brightness
 * percentages and passes names through unitDisplayText. When the caller passes an adjustments
 * list, the Encoder records there each value it had to change. buildConfigurationMessages fixes
 * the field order, and frameConfigurationMessages wraps each payload in 0xF0 and 0xF7.
 */
#include "ConfigurationMessages.h"

#include "model/ControlRanges.h"
#include "model/ControllerState.h"
#include "model/Identifiers.h"
#include "model/ParameterTable.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double screenBrightnessScale = 1.24;
constexpr double screenBrightnessOffset = 3.0;
constexpr double ledBrightnessScale = 1.27;
constexpr int lowestDataByte = 0;
constexpr int highestDataByte = 127;
constexpr int dataBitsMask = 0x7f;

// A value outside 0..127 becomes the nearer end: -5 is sent as 0 and 300 as 127.
juce::uint8 toDataByte (int value) { return (juce::uint8) juce::jlimit (lowestDataByte, highestDataByte, value); }

juce::uint8 toDataByte (double value)
{
    // Truncation toward zero, as the unit's brightness tables expect; NaN counts as 0.
    if (std::isnan (value))
        return (juce::uint8) lowestDataByte;

    // The clamp comes before the cast, so a value far beyond int's range cannot overflow it;
    // 130.72 becomes 127 and 63.5 becomes 63.
    return toDataByte ((int) juce::jlimit ((double) lowestDataByte, (double) highestDataByte, value));
}

// juce::var's integer conversion, saturating instead of overflowing: what the unit receives, and
// what the editor's on/off controls show.
int toInteger (const juce::var& value) { return controlRanges::wholeNumberAsSent (value); }

class Encoder
{
public:
    Encoder (const juce::ValueTree& configuration, std::vector<EncodingAdjustment>* a)
        : table (configuration), adjustments (a)
    {
    }

    int readInteger (const juce::Identifier& parameter, int bank)
    {
        return toInteger (table.valueAsSent (parameter, bank));
    }

    void addNumber (SysExPayload& out, const juce::Identifier& parameter, int bank)
    {
        const auto value = table.valueAsSent (parameter, bank);
        const auto number = toInteger (value);
        // Only the whole number that is actually sent is checked, so a stored value that converts
        // into 0..127 is not reported.
        if (number < lowestDataByte || number > highestDataByte)
            note (EncodingAdjustment::Kind::clamped, parameter, bank, value);
        out.push_back (toDataByte (number));
    }

    void addScaled (SysExPayload& out, const juce::Identifier& parameter, double scale, double offset)
    {
        const auto value = table.valueAsSent (parameter, ids::globalBank);
        const auto scaled = (double) value * scale + offset;
        // The test is written as a negation so that NaN, which fails both comparisons, is reported
        // too. The upper bound is 128 because anything below it truncates to 127. For example, a
        // screen brightness of 103 gives 103 × 1.24 + 3 = 130.72, which is reported and sent as
        // 127.
        if (!(scaled >= lowestDataByte && scaled < highestDataByte + 1))
            note (EncodingAdjustment::Kind::clamped, parameter, ids::globalBank, value);
        out.push_back (toDataByte (scaled));
    }

    void addText (SysExPayload& out, const juce::Identifier& parameter, int bank)
    {
        const auto text = table.valueAsSent (parameter, bank).toString();
        // The name is reported once if any of its five shown characters was replaced; characters
        // cut after the fifth are not reported.
        const auto shown = unitDisplayText (text);

        if (std::find (shown.replaced.begin(), shown.replaced.end(), true) != shown.replaced.end())
            note (EncodingAdjustment::Kind::charactersReplaced, parameter, bank, text);

        // Each character is printable ASCII or '?', so the cast keeps it within one data byte, and
        // exactly five bytes go out per name.
        for (auto c : shown.characters)
            out.push_back ((juce::uint8) c);
    }

private:
    void note (EncodingAdjustment::Kind kind, const juce::Identifier& parameter, int bank, const juce::var& value)
    {
        // Without a list, adjustments are not recorded; the bytes sent are the same either way.
        if (adjustments != nullptr)
            adjustments->push_back ({kind, parameter, bank, value});
    }

    // The whole configuration is read in one pass; the encoder then looks each field up. A missing
    // or undefined parameter would leave its field out and shift every later field on the unit, so
    // its factory value stands in.
    const ParameterTable table;
    std::vector<EncodingAdjustment>* adjustments;
};
} // namespace

UnitDisplayText unitDisplayText (const juce::String& name)
{
    UnitDisplayText shown;
    // Counts the characters read and the characters written, which move together, so reading stops
    // after the fifth.
    int written = 0;
    auto it = name.getCharPointer();

    // Only printable ASCII can reach the unit's display; anything else would put bytes of 0x80
    // and above into the message, or split a multi-byte character.
    for (; !it.isEmpty() && written < sysex::textFieldLength; ++it, ++written)
    {
        const auto c = *it;
        const bool printable = c >= 0x20 && c <= 0x7e;
        // A replaced character keeps its position, so replaced[i] matches characters[i].
        shown.replaced[(size_t) written] = !printable;
        shown.characters += printable ? c : (juce::juce_wchar) '?';
    }

    // A shorter name is padded with spaces, so "Ab" becomes "Ab" followed by three spaces and the
    // field length never varies.
    for (; written < sysex::textFieldLength; ++written)
        shown.characters += ' ';

    // Counts what remains after the fifth character: "Volume 1" shows "Volum" and gives numCut 3,
    // while a name that fits gives 0.
    shown.numCut = (int) it.length();
    return shown;
}

juce::uint8 screenBrightnessByte (double percent)
{
    // 0 percent gives byte 3, and 100 percent gives 100 × 1.24 + 3 = 127.
    return toDataByte (percent * screenBrightnessScale + screenBrightnessOffset);
}

// 50 percent gives 63.5, truncated to 63; 100 percent gives 127.
juce::uint8 ledBrightnessByte (double percent) { return toDataByte (percent * ledBrightnessScale); }

std::array<SysExPayload, 3> buildConfigurationMessages (int deviceCode, ControllerState& state,
                                                        std::vector<EncodingAdjustment>* adjustments)
{
    return buildConfigurationMessages (deviceCode, state.tree, adjustments);
}

std::array<SysExPayload, 3> buildConfigurationMessages (int deviceCode, const juce::ValueTree& configuration,
                                                        std::vector<EncodingAdjustment>* adjustments)
{
    // The device code is ours and built in; a code with a byte above 127 could not be sent at all.
    jassert ((deviceCode & ~0x7f7f7f) == 0);

    Encoder encoder (configuration, adjustments);
    std::array<SysExPayload, 3> messages;

    auto& controls = messages[0];
    controls.reserve (sysex::controlsSize);
    // The device code opens the controls message as three 7-bit groups, high to low; 0x010100
    // gives 0x01, 0x01, 0x00.
    controls.push_back ((juce::uint8) ((deviceCode >> 16) & dataBitsMask));
    controls.push_back ((juce::uint8) ((deviceCode >> 8) & dataBitsMask));
    controls.push_back ((juce::uint8) (deviceCode & dataBitsMask));
    encoder.addNumber (controls, ids::channel_select, ids::globalBank);

    // Any non-zero resolution counts as 14-bit. Only that resolution's fader controllers are sent,
    // so the message length does not depend on the setting.
    const bool fourteenBit = encoder.readInteger (ids::midi14BitToggle, ids::globalBank) != 0;
    controls.push_back (fourteenBit ? 1 : 0);

    for (int bank = 0; bank < ids::numBanks; ++bank)
    {
        // Within each bank the fields follow this group order; reordering the groups shifts every
        // later byte the unit reads.
        for (const auto* group : {&ids::buttonCc, fourteenBit ? &ids::faderCc14b : &ids::faderCc, &ids::maxMsb,
                                  &ids::maxLsb, &ids::minMsb, &ids::minLsb})
            for (const auto& parameter : *group)
                encoder.addNumber (controls, parameter, bank);
    }

    auto& texts = messages[1];
    texts.reserve (sysex::textsSize);
    // Each name adds five bytes, so the 80-byte text message holds sixteen names across the banks.
    for (int bank = 0; bank < ids::numBanks; ++bank)
        for (const auto& parameter : ids::faderText)
            encoder.addText (texts, parameter, bank);

    auto& display = messages[2];
    display.reserve (sysex::displaySize);
    encoder.addNumber (display, ids::default_view, ids::globalBank);
    // The brightness values go through addScaled, so the stored percentages are turned into the
    // unit's bytes rather than sent as stored.
    encoder.addScaled (display, ids::screen_brightness, screenBrightnessScale, screenBrightnessOffset);
    encoder.addScaled (display, ids::led_brightness, ledBrightnessScale, 0.0);

    // Every field always adds its bytes, so the sizes are fixed; a parameter group with a
    // different number of entries would trip this.
    jassert (controls.size() == sysex::controlsSize && texts.size() == sysex::textsSize &&
             display.size() == sysex::displaySize);
    return messages;
}

juce::MemoryBlock frameConfigurationMessages (const std::array<SysExPayload, 3>& payloads)
{
    constexpr juce::uint8 start = 0xf0, end = 0xf7;

    // Each payload adds two framing bytes: 103 + 82 + 5 = 190 bytes for a full set.
    size_t total = 0;
    for (const auto& payload : payloads)
        total += payload.size() + 2;

    juce::MemoryBlock bytes (total);
    auto* out = static_cast<juce::uint8*> (bytes.getData());

    for (const auto& payload : payloads)
    {
        *out++ = start;
        // std::copy returns the position after the last byte copied, which is where the closing
        // 0xF7 goes.
        out = std::copy (payload.begin(), payload.end(), out);
        *out++ = end;
    }

    return bytes;
}
