#include "ConfigurationMessages.h"

#include "model/ControllerState.h"
#include "model/Defaults.h"
#include "model/Identifiers.h"

namespace
{
constexpr double screenBrightnessScale = 1.24;
constexpr double screenBrightnessOffset = 3.0;
constexpr double ledBrightnessScale = 1.27;
constexpr int highestDataByte = 127;

juce::uint8 toDataByte (int value)
{
    return (juce::uint8) juce::jlimit (0, highestDataByte, value);
}

juce::uint8 toDataByte (double value)
{
    // Truncation toward zero, as the unit's brightness tables expect; NaN counts as 0.
    if (! (value > 0.0))
        return 0;
    return value >= highestDataByte ? (juce::uint8) highestDataByte : (juce::uint8) (int) value;
}

class Encoder
{
public:
    explicit Encoder (ControllerState& s) : state (s) {}

    // A value that is missing or undefined would shorten the message and shift every later
    // field on the unit; its factory value keeps the layout intact.
    juce::var read (const juce::Identifier& parameter, int bank)
    {
        auto value = state.getParameter (parameter, bank);
        if (value.isUndefined() || value.isVoid())
            return defaults::valueFor (parameter, bank);
        return value;
    }

    void addNumber (SysExPayload& out, const juce::Identifier& parameter, int bank)
    {
        // A double converts like juce::var's integer conversion (toward zero), but without
        // overflowing first when a file holds something huge.
        const auto value = read (parameter, bank);
        out.push_back (value.isDouble() ? toDataByte ((double) value) : toDataByte ((int) value));
    }

    void addScaled (SysExPayload& out, const juce::Identifier& parameter, double scale, double offset)
    {
        out.push_back (toDataByte ((double) read (parameter, ids::globalBank) * scale + offset));
    }

    void addText (SysExPayload& out, const juce::Identifier& parameter, int bank)
    {
        const auto text = read (parameter, bank).toString();
        int written = 0;

        // Only printable ASCII can reach the unit's display; anything else would put bytes of
        // 0x80 and above into the message, or split a multi-byte character.
        for (auto it = text.getCharPointer(); ! it.isEmpty() && written < sysex::textFieldLength; ++it, ++written)
        {
            const auto c = *it;
            out.push_back (c >= 0x20 && c <= 0x7e ? (juce::uint8) c : (juce::uint8) '?');
        }

        for (; written < sysex::textFieldLength; ++written)
            out.push_back ((juce::uint8) ' ');
    }

private:
    ControllerState& state;
};
} // namespace

std::array<SysExPayload, 3> buildConfigurationMessages (int deviceCode, ControllerState& state)
{
    Encoder encoder (state);
    std::array<SysExPayload, 3> messages;

    auto& controls = messages[0];
    controls.reserve (sysex::controlsSize);
    controls.push_back ((juce::uint8) ((deviceCode >> 16) & 0x7f));
    controls.push_back ((juce::uint8) ((deviceCode >> 8) & 0x7f));
    controls.push_back ((juce::uint8) (deviceCode & 0x7f));
    encoder.addNumber (controls, ids::channel_select, ids::globalBank);

    const bool fourteenBit = (int) encoder.read (ids::midi14BitToggle, ids::globalBank) != 0;
    controls.push_back (fourteenBit ? 1 : 0);

    for (int bank = 0; bank < ids::numBanks; ++bank)
    {
        for (const auto* group : { &ids::buttonCc, fourteenBit ? &ids::faderCc14b : &ids::faderCc, &ids::maxMsb,
                                   &ids::maxLsb, &ids::minMsb, &ids::minLsb })
            for (const auto& parameter : *group)
                encoder.addNumber (controls, parameter, bank);
    }

    auto& texts = messages[1];
    texts.reserve (sysex::textsSize);
    for (int bank = 0; bank < ids::numBanks; ++bank)
        for (const auto& parameter : ids::faderText)
            encoder.addText (texts, parameter, bank);

    auto& display = messages[2];
    display.reserve (sysex::displaySize);
    encoder.addNumber (display, ids::default_view, ids::globalBank);
    encoder.addScaled (display, ids::screen_brightness, screenBrightnessScale, screenBrightnessOffset);
    encoder.addScaled (display, ids::led_brightness, ledBrightnessScale, 0.0);

    return messages;
}
