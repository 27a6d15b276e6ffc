#include "ConfigurationDecoder.h"

#include "model/ControlRanges.h"
#include "model/ControllerState.h"
#include "model/Defaults.h"
#include "model/Identifiers.h"

#include <optional>

namespace
{
constexpr juce::uint8 sysExStart = 0xf0;
constexpr juce::uint8 sysExEnd = 0xf7;
constexpr juce::uint8 firstStatusByte = 0x80;
constexpr juce::uint8 firstPrintable = 0x20;
constexpr juce::uint8 lastPrintable = 0x7e;
constexpr int resolutionOffset = 4;
constexpr int firstBankOffset = 5;
constexpr int bankBlockSize = 24;
const std::array<size_t, 3> payloadSizes{sysex::controlsSize, sysex::textsSize, sysex::displaySize};
const std::array<const char*, 3> messageNames{"message 1 (controls)", "message 2 (texts)", "message 3 (display)"};

juce::String hex (int byte) { return juce::String::toHexString (byte).paddedLeft ('0', 2).toUpperCase(); }

// Among all percentages that the encoder turns into the byte, the one the control offers, else the
// one nearest its range: a step of the control; else a whole percent within the range; else a
// value in hundredths within the range, the one nearest a step; else, beyond the range, the one
// nearest it. Every byte stands for a span of more than three quarters of a percent, so the
// hundredths meet every byte. Hundredths are made as a division, so that each is the double its
// text stands for and the value is the same after a preset file has kept it as text.
double brightnessFor (juce::uint8 byte, juce::uint8 (*encode) (double), const juce::Identifier& parameter)
{
    constexpr int hundredth = 100;
    const auto range = *controlRanges::rangeOf (parameter);
    const auto encodesToByte = [byte, encode] (int hundredths) { return encode (hundredths / 100.0) == byte; };

    for (int percent = range.lowest; percent <= range.highest; percent += range.step)
        if (encode (percent) == byte)
            return percent;

    for (int percent = range.lowest; percent <= range.highest; ++percent)
        if (encode (percent) == byte)
            return percent;

    std::optional<int> nearestStep;
    int nearestDistance = 0;
    for (int h = range.lowest * hundredth; h <= range.highest * hundredth; ++h)
    {
        if (!encodesToByte (h))
            continue;

        const auto stepSize = range.step * hundredth;
        const auto fromStep = (h - range.lowest * hundredth) % stepSize;
        const auto distance = juce::jmin (fromStep, stepSize - fromStep);
        if (!nearestStep.has_value() || distance < nearestDistance)
        {
            nearestStep = h;
            nearestDistance = distance;
        }
    }

    if (nearestStep.has_value())
        return *nearestStep / 100.0;

    // The encoder keeps every byte within 0..127, so each byte has a value within a few percent of
    // the range; the limit only bounds the search.
    constexpr int searchLimit = 1000 * hundredth;
    for (int d = 1; d <= searchLimit; ++d)
    {
        if (encodesToByte (range.lowest * hundredth - d))
            return (range.lowest * hundredth - d) / 100.0;
        if (encodesToByte (range.highest * hundredth + d))
            return (range.highest * hundredth + d) / 100.0;
    }

    jassertfalse;
    return range.lowest;
}

juce::Result notADataByte (size_t message, size_t index, juce::uint8 byte)
{
    return juce::Result::fail (juce::String (messageNames[message]) + ": data byte " + juce::String ((int) index + 1) +
                               " is 0x" + hex (byte) + ", but data bytes lie below 0x80");
}
} // namespace

juce::Result decodeConfigurationMessages (const std::array<SysExPayload, 3>& payloads, int deviceCode,
                                          juce::ValueTree& configuration)
{
    for (size_t m = 0; m < payloads.size(); ++m)
    {
        if (payloads[m].size() != payloadSizes[m])
            return juce::Result::fail (juce::String (messageNames[m]) + " has " + juce::String (payloads[m].size()) +
                                       (payloads[m].size() == 1 ? " data byte" : " data bytes") + "; it must have " +
                                       juce::String (payloadSizes[m]));

        for (size_t i = 0; i < payloads[m].size(); ++i)
            if (payloads[m][i] >= firstStatusByte)
                return notADataByte (m, i, payloads[m][i]);
    }

    const auto& controls = payloads[0];
    const auto& texts = payloads[1];
    const auto& display = payloads[2];

    const int code = (controls[0] << 16) | (controls[1] << 8) | controls[2];
    if (code != deviceCode)
        return juce::Result::fail ("wrong device code " + hex (controls[0]) + " " + hex (controls[1]) + " " +
                                   hex (controls[2]) + "; this unit's is " + hex ((deviceCode >> 16) & 0x7f) + " " +
                                   hex ((deviceCode >> 8) & 0x7f) + " " + hex (deviceCode & 0x7f));

    const auto resolution = controls[resolutionOffset];
    if (resolution > 1)
        return juce::Result::fail ("the resolution byte is " + juce::String (resolution) +
                                   "; it must be 0 (7-bit) or 1 (14-bit)");

    for (size_t i = 0; i < texts.size(); ++i)
        if (texts[i] < firstPrintable || texts[i] > lastPrintable)
            return juce::Result::fail ("message 2 (texts): byte " + juce::String ((int) i + 1) + " is 0x" +
                                       hex (texts[i]) + ", which the display cannot show");

    // Every parameter in factory order with its factory value; what the messages carry overwrites
    // it in place, so the order stays that of a fresh configuration.
    ControllerState factory (ids::root, nullptr);
    defaults::addDefaultParameters (factory);
    const auto set = [&tree = factory.tree] (const juce::Identifier& parameter, int bank, const juce::var& value)
    {
        tree.getChildWithName (ids::listTypes[(size_t) bank])
            .getChildWithProperty (ids::id, parameter.toString())
            .setProperty (ids::value, value, nullptr);
    };

    const auto fourteenBit = resolution == 1;
    set (ids::channel_select, ids::globalBank, (int) controls[3]);
    set (ids::midi14BitToggle, ids::globalBank, fourteenBit);

    for (int bank = 0; bank < ids::numBanks; ++bank)
    {
        auto offset = (size_t) (firstBankOffset + bank * bankBlockSize);

        for (const auto* group : {&ids::buttonCc, fourteenBit ? &ids::faderCc14b : &ids::faderCc, &ids::maxMsb,
                                  &ids::maxLsb, &ids::minMsb, &ids::minLsb})
            for (const auto& parameter : *group)
                set (parameter, bank, (int) controls[offset++]);

        for (size_t n = 0; n < ids::faderText.size(); ++n)
        {
            const auto start = (size_t) (bank * 4 + (int) n) * sysex::textFieldLength;
            // The encoder fills a short name with spaces; they are padding, not part of the name.
            const auto name =
                juce::String (reinterpret_cast<const char*> (texts.data() + start), (size_t) sysex::textFieldLength)
                    .trimEnd();
            set (ids::faderText[n], bank, name);
        }
    }

    set (ids::default_view, ids::globalBank, (int) display[0]);
    set (ids::screen_brightness, ids::globalBank,
         brightnessFor (display[1], screenBrightnessByte, ids::screen_brightness));
    set (ids::led_brightness, ids::globalBank, brightnessFor (display[2], ledBrightnessByte, ids::led_brightness));

    configuration = factory.tree;
    return juce::Result::ok();
}

juce::Result decodeConfigurationMessages (const void* data, size_t numBytes, int deviceCode,
                                          juce::ValueTree& configuration)
{
    const auto* bytes = static_cast<const juce::uint8*> (data);
    std::array<SysExPayload, 3> payloads;
    size_t position = 0;

    for (size_t m = 0; m < payloads.size(); ++m)
    {
        if (position >= numBytes)
            return juce::Result::fail ("the file ends after " + juce::String ((int) m) + " of the 3 messages");

        if (bytes[position] != sysExStart)
            return juce::Result::fail (juce::String (messageNames[m]) + " does not start with F0 (byte " +
                                       juce::String ((int) position + 1) + " is 0x" + hex (bytes[position]) + ")");
        ++position;

        auto& payload = payloads[m];
        while (position < numBytes && bytes[position] != sysExEnd)
        {
            if (bytes[position] >= firstStatusByte)
            {
                if (bytes[position] == sysExStart)
                    return juce::Result::fail (juce::String (messageNames[m]) + " does not end with F7");

                return notADataByte (m, payload.size(), bytes[position]);
            }

            payload.push_back (bytes[position++]);
        }

        if (position >= numBytes)
            return juce::Result::fail (juce::String (messageNames[m]) + " does not end with F7");
        ++position;
    }

    if (position < numBytes)
    {
        if (bytes[position] == sysExStart)
            return juce::Result::fail ("a fourth message follows the three a configuration has");

        const auto extra = (int) (numBytes - position);
        return juce::Result::fail (juce::String (extra) + (extra == 1 ? " byte follows" : " bytes follow") +
                                   " the third message");
    }

    return decodeConfigurationMessages (payloads, deviceCode, configuration);
}
