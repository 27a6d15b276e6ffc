/*
 * Reads MIDI messages from the unit in the terms of a UnitConfiguration and turns the results into
 * text. read sorts a message by status and channel. match finds, per bank, the fader or button
 * that sends its number. attribute picks one bank and follows the bank the unit is on. readFader
 * turns a 7-bit value, or a half of a 14-bit pair, into a value and a position. The current bank
 * and the pair table persist between calls, so messages must be read in the order they arrive;
 * describe and describeMessage only read an event.
 */
#include "UnitMessageReader.h"

#include <map>

namespace
{
// Status values with the channel bits cleared; read masks the low four bits of channel messages so
// event.status compares to these.
constexpr int noteOffStatus = 0x80;
constexpr int noteOnStatus = 0x90;
constexpr int controllerStatus = 0xb0;
constexpr int pitchBendStatus = 0xe0;

// In the usual 14-bit convention the least significant half of controller n goes on n + 32.
constexpr int lsbControllerOffset = 32;

// Shared endings for the lines describe writes for messages no control of the configuration
// accounts for.
const juce::String notInConfiguration{"not in this configuration"};
const juce::String notFromAControl{"not from a control"};

// Names the banks whose bits are set in banks, leaving out except: banks 0b1011 with except 0
// gives "banks B and D", a single bank gives "bank B", and an empty result means no other bank.
juce::String banksText (unsigned banks, int except)
{
    juce::StringArray names;
    for (int b = 0; b < UnitConfiguration::numBanks; ++b)
        if ((banks & (1u << b)) != 0 && b != except)
            names.add (UnitConfiguration::bankName (b));

    if (names.isEmpty())
        return {};

    if (names.size() == 1)
        return "bank " + names[0];

    // With three names, such as A, B and D, the last is taken off so the rest join with commas:
    // "banks A, B and D".
    const auto last = names[names.size() - 1];
    names.remove (names.size() - 1);
    return "banks " + names.joinIntoString (", ") + " and " + last;
}

juce::String controlName (const UnitEvent& event, bool fader)
{
    // The event's control is zero-based, so control 1 is written as "fader 2".
    return "bank " + UnitConfiguration::bankName (event.bank) + (fader ? " fader " : " button ") +
           juce::String (event.control + 1);
}
} // namespace

//==============================================================================
juce::String UnitEvent::describeMessage (bool shortForm, bool withChannel) const
{
    static const std::map<int, juce::String> systemMessages{{0xf8, "clock"},          {0xfa, "start"},
                                                            {0xfb, "continue"},       {0xfc, "stop"},
                                                            {0xfe, "active sensing"}, {0xff, "reset"}};
    // By the status of a channel message, 0x80 to 0xE0.
    static const char* const channelMessages[]{
        "note off ", "note ", "aftertouch ", "CC ", "program change ", "channel pressure ", "pitch bend "};

    // read keeps the whole status byte for system messages, so SysEx is recognised here by 0xF0
    // and shown with the size it was received at.
    if (status == 0xf0)
        return "SysEx (" + juce::String (size) + (size == 1 ? " byte)" : " bytes)");

    if (const auto found = systemMessages.find (status); found != systemMessages.end())
        return found->second;

    // Anything that is not a channel status on a 16 boundary from 0x80 to 0xE0 and not in the map
    // above, such as 0xF2, is shown as hex.
    if (status < noteOffStatus || status > pitchBendStatus || status % 16 != 0)
        return "system message " + juce::String::toHexString (status).toUpperCase();

    // The array is indexed by the high nibble: 0xB0 gives (0xB0 - 0x80) / 16 = 3, "CC ". Pitch
    // bend joins its two 7-bit halves with number as the low half, so number 0 and data 64 give
    // 8192. A note on with data 0 gets " off".
    const auto text = channelMessages[(status - noteOffStatus) / 16] +
                      juce::String (status == pitchBendStatus ? number + data * 128 : number) +
                      (status == noteOnStatus && data == 0 ? " off" : "");

    if (!withChannel)
        return text;

    return text + (shortForm ? " ch " : " on channel ") + juce::String (channel);
}

juce::String UnitEvent::describe (const UnitConfiguration& configuration, bool shortForm) const
{
    const auto alsoSent = [this]
    {
        // Other banks whose controls send the same message; the bank the event was attributed to
        // is left out.
        const auto others = banksText (matchingBanks, bank);
        return others.isEmpty() ? juce::String() : " (" + others + " sends the same)";
    };

    switch (kind)
    {
    case Kind::fader:
    {
        // For a fader event, attribute has set bank and control, so both index the configuration.
        const auto& fader = configuration.banks[(size_t) bank].faders[(size_t) control];
        auto text = controlName (*this, true) + " = " + juce::String (value) + " (";

        // Position 0.5 is written "50 %". A value outside the range shows the fader's ends
        // instead, bottom first even when the bottom lies above the top.
        if (withinRange)
            text << juce::roundToInt (position * 100.0) << " %";
        else
            text << "outside its range " << fader.bottom << " to " << fader.top;

        // How a 14-bit value was read; a 7-bit one was read the one way there is.
        static const std::map<Reading, const char*> pairReadings{{Reading::pairMsbFirst, "; MSB then LSB"},
                                                                 {Reading::pairLsbFirst, "; LSB then MSB"},
                                                                 {Reading::msbAlone, "; MSB, no LSB yet"},
                                                                 {Reading::lsbAlone, "; LSB, no MSB yet"}};
        // Reading::controller and the button readings are not in the map, so a 7-bit value adds
        // nothing.
        if (const auto found = pairReadings.find (reading); found != pairReadings.end())
            text << found->second;

        return text + ")" + alsoSent();
    }

    case Kind::button:
    {
        auto text = controlName (*this, false) + (pressed ? " on" : " off");

        // A plain note on or note off adds nothing, because " on" or " off" already says it.
        if (reading == Reading::noteOnVelocityZero)
            text << " (note on, velocity 0)";
        else if (reading == Reading::buttonController)
            text << " (as CC " << number << " = " << data << ", not as a note)";

        return text + alsoSent();
    }

    case Kind::otherChannel:
    {
        // read sets buttonController after attributing a button's controller, even off channel, so
        // only a controller that matched a fader is named as one; a note always names a button.
        const auto isFader = status == controllerStatus && reading != Reading::buttonController;
        // otherChannel only arises when the configuration names a single channel, because
        // acceptsChannel takes every channel otherwise, so configuration.channel here is 1..16.
        return describeMessage (shortForm) + ": " + notInConfiguration + " (" + controlName (*this, isFader) +
               " sends it on channel " + juce::String (configuration.channel) + ")";
    }

    case Kind::unknown:
        return describeMessage (shortForm) + ": " + notInConfiguration;
    case Kind::notFromAControl:
        return describeMessage (shortForm) + ": " + notFromAControl;
    }

    // Reached only by a Kind value outside the enumerators.
    return {};
}

//==============================================================================
UnitMessageReader::UnitMessageReader (const UnitConfiguration& configuration) : unit (configuration) {}

void UnitMessageReader::setConfiguration (const UnitConfiguration& configuration)
{
    unit = configuration;
    // The halves belong to controllers of the previous configuration, so they are dropped.
    // currentBank is kept because the unit has not changed bank.
    pairs = {};
}

// Within each bank only the first control that sends the number counts, because the inner loop
// stops once control[b] is set. At 14-bit a fader on controller 7 also matches number 39 as its
// LSB, and leastSignificant marks that.
UnitMessageReader::Match UnitMessageReader::match (int number, bool faders) const
{
    Match match;

    for (size_t b = 0; b < (size_t) UnitConfiguration::numBanks; ++b)
    {
        const auto& bank = unit.banks[b];

        for (size_t n = 0; n < bank.faders.size() && match.control[b] < 0; ++n)
        {
            const auto sent = faders ? bank.faders[n].controller : bank.buttons[n];
            // Only faders have an LSB partner, and only at 14-bit resolution.
            const auto asLsb = faders && unit.fourteenBit && sent + lsbControllerOffset == number;

            if (sent == number || asLsb)
            {
                match.banks |= 1u << b;
                match.control[b] = (int) n;
                match.leastSignificant[b] = asLsb;
            }
        }
    }

    return match;
}

void UnitMessageReader::attribute (UnitEvent& event, const Match& match, bool onConfiguredChannel)
{
    event.matchingBanks = match.banks;

    // Callers pass only a match with at least one bank. When the current bank is among them it
    // wins; otherwise the lowest bank is taken, so banks 0b0110 with current bank 0 give bank 1.
    if ((match.banks & (1u << currentBank)) != 0)
        event.bank = currentBank;
    else
        for (int b = 0; b < UnitConfiguration::numBanks && event.bank < 0; ++b)
            if ((match.banks & (1u << b)) != 0)
                event.bank = b;

    event.control = match.control[(size_t) event.bank];

    // A message only one bank's control sends tells which bank the unit is on.
    if (onConfiguredChannel && juce::isPowerOfTwo (match.banks))
        currentBank = event.bank;
}

void UnitMessageReader::readFader (UnitEvent& event, bool leastSignificant)
{
    const auto& fader = unit.banks[(size_t) event.bank].faders[(size_t) event.control];

    if (!unit.fourteenBit)
    {
        event.reading = UnitEvent::Reading::controller;
        event.value = event.data;
    }
    else
    {
        // The pair is keyed by the fader's MSB controller rather than the received number, so an
        // LSB on 39 and its MSB on 7 share one Pair.
        auto& pair = pairs[(size_t) event.channel - 1][(size_t) fader.controller];

        if (leastSignificant)
        {
            // After an MSB every LSB completes it: a unit sends the LSB alone while the MSB stays the
            // same. Only where the pairs are known to come LSB first does an LSB wait for its MSB.
            if (pair.msb >= 0 && !pair.lsbFirst)
            {
                event.reading = UnitEvent::Reading::pairMsbFirst;
                pair.lsbWaiting = false;
            }
            else
            {
                event.reading = UnitEvent::Reading::lsbAlone;
                pair.lsbWaiting = true;
            }

            pair.lsb = event.data;
            // After an MSB of 64, an LSB of 5 gives 64 * 128 + 5 = 8197. With no MSB yet (msb -1)
            // it gives 5.
            event.value = juce::jmax (0, pair.msb) * 128 + event.data;
        }
        else
        {
            // LSB first: an LSB of 5 waits, and an MSB of 64 then gives 8197. From then on
            // lsbFirst stays set, so every later LSB on this pair waits for its MSB.
            if (pair.lsbWaiting)
            {
                event.reading = UnitEvent::Reading::pairLsbFirst;
                event.value = event.data * 128 + pair.lsb;
                pair.lsbFirst = true;
                pair.lsbWaiting = false;
            }
            else
            {
                // A new MSB starts a new value: its low half is 0 until an LSB says otherwise.
                event.reading = UnitEvent::Reading::msbAlone;
                // An MSB of 64 alone gives 8192. pair.lsb is kept, but it is joined only to an MSB
                // that a waiting LSB precedes.
                event.value = event.data * 128;
            }

            pair.msb = event.data;
        }
    }

    // covers and positionOf work on the fader's own ends, so a reversed fader still gives 0 at its
    // bottom.
    event.withinRange = fader.covers (event.value);
    event.position = fader.positionOf (event.value);
}

UnitEvent UnitMessageReader::read (const juce::MidiMessage& message)
{
    UnitEvent event;
    event.size = message.getRawDataSize();
    // An empty message leaves the default event, kind notFromAControl.
    if (event.size <= 0)
        return event;

    // A system message (SysEx, clock, ...) has no channel, and no control sends one.
    const auto* raw = message.getRawData();
    event.channel = message.getChannel();
    // JUCE gives channel 0 for messages that carry none, so every system message ends here with
    // its whole status byte.
    if (event.channel == 0)
    {
        event.status = raw[0];
        return event;
    }

    // The channel lives in event.channel, so the status keeps only the message type.
    event.status = raw[0] & 0xf0;
    event.number = event.size > 1 ? raw[1] : 0;
    event.data = event.size > 2 ? raw[2] : 0;
    // A channel message stays unknown unless a control of the configuration matches it.
    event.kind = UnitEvent::Kind::unknown;

    // JUCE reads every byte a channel message should have; one cut short counts 0 for what it lacks.
    const juce::MidiMessage whole (raw[0], event.number, event.data);

    const auto onChannel = unit.acceptsChannel (event.channel);
    // Attributes the message even off channel, so otherChannel can name the control. It returns
    // false off channel, so a fader's value is not read there and the pair table is not touched.
    const auto asControl = [&] (const Match& found, UnitEvent::Kind kind)
    {
        attribute (event, found, onChannel);
        event.kind = onChannel ? kind : UnitEvent::Kind::otherChannel;
        return onChannel;
    };

    if (whole.isController())
    {
        // Faders are tried first, so a controller number that both a fader and a button send is
        // read as the fader.
        if (const auto faders = match (whole.getControllerNumber(), true); faders.banks != 0)
        {
            if (asControl (faders, UnitEvent::Kind::fader))
                readFader (event, faders.leastSignificant[(size_t) event.bank]);
        }
        else if (const auto buttons = match (whole.getControllerNumber(), false); buttons.banks != 0)
        {
            asControl (buttons, UnitEvent::Kind::button);
            event.reading = UnitEvent::Reading::buttonController;
            // A button sent as a controller counts as pressed for any value above 0.
            event.pressed = whole.getControllerValue() > 0;
        }
    }
    else if (whole.isNoteOnOrOff())
    {
        if (const auto buttons = match (whole.getNoteNumber(), false); buttons.banks != 0)
        {
            asControl (buttons, UnitEvent::Kind::button);
            // isNoteOn is false for velocity 0, and isNoteOff (false) accepts only a real note
            // off, so a note on with velocity 0 falls to the third reading.
            event.pressed = whole.isNoteOn();
            event.reading = event.pressed             ? UnitEvent::Reading::noteOn
                            : whole.isNoteOff (false) ? UnitEvent::Reading::noteOff
                                                      : UnitEvent::Reading::noteOnVelocityZero;
        }
    }

    return event;
}
