/*
 * Acts as the unit for the editor. It holds a settings tree and the UnitConfiguration read from
 * it, and replaces both only when an upload decodes. It gathers incoming SysEx into sets of three
 * for that upload. For fader moves and button presses on the current bank, it builds the MIDI
 * messages the unit would send, shaped by the behaviour's choices of button messages, pair order
 * and channel.
 */
#include "UnitModel.h"

#include "ConfigurationDecoder.h"
#include "model/ControllerState.h"
#include "model/Defaults.h"
#include "model/Identifiers.h"

namespace
{
constexpr int lsbControllerOffset = 32;
constexpr juce::uint8 fullVelocity = 127;
constexpr int pressedValue = 127;
constexpr int messagesPerUpload = 3;
} // namespace

UnitModel::UnitModel()
{
    // The factory tree gets the default parameters, and the configuration is read from that same
    // tree so the two agree from the start.
    ControllerState factory (ids::root, nullptr);
    defaults::addDefaultParameters (factory);
    settings = factory.tree;
    configuration = UnitConfiguration::fromSettings (settings);
}

juce::Result UnitModel::receive (const void* data, size_t numBytes)
{
    juce::ValueTree decoded;
    // The result goes into a separate tree, so a refused upload leaves settings and configuration
    // as they were.
    lastReceipt = decodeConfigurationMessages (data, numBytes, sysex::deviceCode, decoded);

    if (lastReceipt.wasOk())
    {
        settings = decoded;
        configuration = UnitConfiguration::fromSettings (settings);
    }

    return lastReceipt;
}

void UnitModel::receive (const juce::MidiMessage& message)
{
    if (!message.isSysEx())
        return;

    const auto* raw = message.getRawData();
    gathered.emplace_back (raw, raw + message.getRawDataSize());

    // Any three SysEx messages in a row are joined; the decoder decides whether they make an
    // upload.
    if ((int) gathered.size() < messagesPerUpload)
        return;

    std::vector<juce::uint8> bytes;
    for (const auto& m : gathered)
        bytes.insert (bytes.end(), m.begin(), m.end());
    // Cleared before decoding, so a refused set does not linger, and the next three messages start
    // a new set.
    gathered.clear();

    receive (bytes.data(), bytes.size());
}

int UnitModel::getSendingChannel() const noexcept
{
    // channelWhenAny is clamped: 0 sends on 1, and 20 sends on 16.
    return configuration.anyChannel() ? juce::jlimit (1, 16, behaviour.channelWhenAny) : configuration.channel;
}

std::vector<juce::MidiMessage> UnitModel::moveFader (int fader, double position) const
{
    // The fader number is clamped to 1..4, so 0 moves fader 1.
    const auto& f = configuration.banks[(size_t) currentBank].faders[(size_t) juce::jlimit (1, 4, fader) - 1];
    return sendFaderValue (fader, f.valueAt (position));
}

std::vector<juce::MidiMessage> UnitModel::sendFaderValue (int fader, int value) const
{
    const auto& f = configuration.banks[(size_t) currentBank].faders[(size_t) juce::jlimit (1, 4, fader) - 1];
    const auto channel = getSendingChannel();

    if (!configuration.fourteenBit)
        return {juce::MidiMessage::controllerEvent (channel, f.controller, juce::jlimit (0, 127, value))};

    // A value of 8197 splits into an MSB of 64 on the fader's controller and an LSB of 5 on
    // controller + 32.
    value = juce::jlimit (0, 16383, value);
    const auto msb = juce::MidiMessage::controllerEvent (channel, f.controller, value / 128);

    // A controller above 95 has no partner 32 above it: its unit can only send the upper half.
    if (behaviour.pairOrder == PairOrder::msbOnly || f.controller + lsbControllerOffset > 127)
        return {msb};

    const auto lsb = juce::MidiMessage::controllerEvent (channel, f.controller + lsbControllerOffset, value % 128);
    if (behaviour.pairOrder == PairOrder::lsbFirst)
        return {lsb, msb};

    return {msb, lsb};
}

std::vector<juce::MidiMessage> UnitModel::pressButton (int button) const
{
    const auto number = configuration.banks[(size_t) currentBank].buttons[(size_t) juce::jlimit (1, 4, button) - 1];
    const auto channel = getSendingChannel();

    // A press is always a full-scale message: 127 as a controller value or as a note velocity.
    if (behaviour.buttons == ButtonMessages::controllers)
        return {juce::MidiMessage::controllerEvent (channel, number, pressedValue)};

    return {juce::MidiMessage::noteOn (channel, number, fullVelocity)};
}

std::vector<juce::MidiMessage> UnitModel::releaseButton (int button) const
{
    const auto number = configuration.banks[(size_t) currentBank].buttons[(size_t) juce::jlimit (1, 4, button) - 1];
    const auto channel = getSendingChannel();

    switch (behaviour.buttons)
    {
    case ButtonMessages::controllers:
        return {juce::MidiMessage::controllerEvent (channel, number, 0)};
    case ButtonMessages::notesOnOff:
        // A note on with velocity 0 is the release that the reader records as noteOnVelocityZero.
        return {juce::MidiMessage::noteOn (channel, number, (juce::uint8) 0)};
    case ButtonMessages::notes:
        break;
    }

    // Reached only by ButtonMessages::notes.
    return {juce::MidiMessage::noteOff (channel, number)};
}
