/*
 * Tests for reading what the unit sends, for a model of the unit, for the check that judges the
 * unit, for reading back what was sent, and for the listener's input queue. In most tests a
 * DefaultModel's ControllerState is set up and then turned two ways: into a UnitConfiguration
 * through fromSettings, and into upload bytes through buildConfigurationMessages and
 * frameConfigurationMessages. A UnitModel takes those bytes and produces the MIDI messages a move
 * or press would send. A UnitMessageReader built over a configuration turns each message into a
 * UnitEvent, and a UnitCheck takes those events and writes its report.
 */
#include "device/ConfigurationMessages.h"
#include "device/MidiByteStream.h"
#include "device/SentConfiguration.h"
#include "device/UnitCheck.h"
#include "device/UnitConfiguration.h"
#include "device/UnitListener.h"
#include "device/UnitMessageReader.h"
#include "device/UnitModel.h"
#include "model/Identifiers.h"
#include "support/DefaultModel.h"
#include "support/ScriptedMidiInputs.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
using testing_support::DefaultModel;
using Setup = std::function<void (ControllerState&)>;

// Turns space-separated hex such as "B0 11 40" into the bytes {0xB0, 0x11, 0x40}, in order. Each
// token is read with getHexValue32, and the cast keeps only its low 8 bits.
std::vector<juce::uint8> hexBytes (const juce::String& hex)
{
    std::vector<juce::uint8> bytes;
    // Splitting on single spaces gives empty tokens wherever two spaces meet, so the check below
    // skips them rather than pushing zero bytes.
    for (const auto& token : juce::StringArray::fromTokens (hex, " ", {}))
        if (token.isNotEmpty())
            bytes.push_back ((juce::uint8) token.getHexValue32());
    return bytes;
}

// Every message the bytes hold, read against the configuration, one line each.
std::vector<std::string> readAll (const UnitConfiguration& unit, const std::vector<juce::uint8>& bytes,
                                  int currentBank = 0)
{
    // The reader keeps what it has seen, such as a pending MSB and the bank it has learned. One
    // reader therefore sees the whole stream, and later messages are read in the light of earlier
    // ones.
    UnitMessageReader reader (unit);
    // Sets the bank that a message sent by controls of several banks is put down to, until a
    // message only one bank sends moves it.
    reader.setCurrentBank (currentBank);
    std::vector<std::string> lines;
    // The byte stream calls back once for each complete message it builds. Running status, a clock
    // byte inside a message and a leading fragment are therefore resolved before the reader sees
    // anything. The cases below show a capture starting with "11 40" giving no line for those two
    // bytes.
    MidiByteStream stream ([&] (const juce::MidiMessage& m)
                           { lines.push_back (reader.read (m).describe (unit).toStdString()); });
    // Every byte is pushed in one call, and the test expects all lines to be filled by the time
    // push returns.
    stream.push (bytes.data(), bytes.size());
    return lines;
}

// The resolution is a global setting, so it goes to the global bank rather than to one of the
// four.
void fourteenBit (ControllerState& s) { s.setParameter (ids::midi14BitToggle, true, ids::globalBank); }

// Channel 0 means any channel in the cases below: "B4" and "9F" both read as bank A controls.
// Channels 1 to 16 each stand for themselves.
void channel (ControllerState& s, int c) { s.setParameter (ids::channel_select, c, ids::globalBank); }

// One reading case: an optional setup applied to the factory model, the bytes as hex, and the
// lines the reader must produce, in order.
struct ReadingCase
{
    std::string name;
    Setup setup;
    juce::String bytes;
    std::vector<std::string> expected;
};
} // namespace

// What the unit sends, byte by byte, and how each message reads in the configuration's terms. The
// bytes go through the byte-stream reader, so running status is read as a port delivers it.
TEST (UnitMessages, EachMessageReadsAsTheControlThatSendsIt)
{
    // Makes a setup that gives a fader of bank A a 7-bit range. The fader is counted from 1, so
    // fader 2 writes index 1. The bottom may be above the top, which turns the percentages round.
    const auto range = [] (int fader, int bottom, int top)
    {
        return [=] (ControllerState& s)
        {
            s.setParameter (ids::minMsb[(size_t) fader - 1], bottom, 0);
            s.setParameter (ids::maxMsb[(size_t) fader - 1], top, 0);
        };
    };

    // Worked numbers from the cases below. At factory, bank A's faders send CC 16 to 19 and bank
    // B's start at 20 (0x14). The range 20 to 100 reads 20 as 0 %, 100 as 100 %, and 10 as
    // outside. At 14-bit, MSB 0x40 gives 64 × 128 = 8192, and LSB 8 then makes 8200. An LSB alone
    // reads as its own value, 8, until its MSB comes. After a pair, a lone LSB replaces the low 7
    // bits of the last MSB: 0x41 and then 0x01 give 8321.
    const std::vector<ReadingCase> cases{
        {"7-bit fader, running status",
         {},
         "B0 11 40 11 00 11 7F",
         {"bank A fader 2 = 64 (50 %)", "bank A fader 2 = 0 (0 %)", "bank A fader 2 = 127 (100 %)"}},
        {"7-bit range ends and beyond",
         range (2, 20, 100),
         "B0 11 14 B0 11 64 B0 11 0A",
         {"bank A fader 2 = 20 (0 %)", "bank A fader 2 = 100 (100 %)",
          "bank A fader 2 = 10 (outside its range 20 to 100)"}},
        {"a range upside down runs the other way",
         range (1, 100, 20),
         "B0 10 64 10 14",
         {"bank A fader 1 = 100 (0 %)", "bank A fader 1 = 20 (100 %)"}},
        {"fader of another bank", {}, "B0 14 40", {"bank B fader 1 = 64 (50 %)"}},
        {"14-bit pair, MSB first",
         fourteenBit,
         "B0 01 40 B0 21 08",
         {"bank A fader 2 = 8192 (50 %; MSB, no LSB yet)", "bank A fader 2 = 8200 (50 %; MSB then LSB)"}},
        {"14-bit pairs, LSB first, running status",
         fourteenBit,
         "B0 21 08 01 40 21 00 01 7F",
         {"bank A fader 2 = 8 (0 %; LSB, no MSB yet)", "bank A fader 2 = 8200 (50 %; LSB then MSB)",
          "bank A fader 2 = 8192 (50 %; LSB, no MSB yet)", "bank A fader 2 = 16256 (99 %; LSB then MSB)"}},
        {"14-bit, an MSB then LSBs alone: each LSB completes the MSB",
         fourteenBit,
         "B0 00 40 B0 20 00 B0 20 10 20 7F 00 41 20 01",
         {"bank A fader 1 = 8192 (50 %; MSB, no LSB yet)", "bank A fader 1 = 8192 (50 %; MSB then LSB)",
          "bank A fader 1 = 8208 (50 %; MSB then LSB)", "bank A fader 1 = 8319 (51 %; MSB then LSB)",
          "bank A fader 1 = 8320 (51 %; MSB, no LSB yet)", "bank A fader 1 = 8321 (51 %; MSB then LSB)"}},
        {"14-bit, LSB first: an LSB waits for its MSB, also after a pair",
         fourteenBit,
         "B0 20 08 00 40 20 10 20 11 00 41",
         {"bank A fader 1 = 8 (0 %; LSB, no MSB yet)", "bank A fader 1 = 8200 (50 %; LSB then MSB)",
          "bank A fader 1 = 8208 (50 %; LSB, no MSB yet)", "bank A fader 1 = 8209 (50 %; LSB, no MSB yet)",
          "bank A fader 1 = 8337 (51 %; LSB then MSB)"}},
        {"14-bit pairs are kept apart by channel and by fader",
         [] (ControllerState& s) { fourteenBit (s), channel (s, 0); },
         "B0 00 40 B1 20 05 B0 21 05 B0 20 05",
         {"bank A fader 1 = 8192 (50 %; MSB, no LSB yet)", "bank A fader 1 = 5 (0 %; LSB, no MSB yet)",
          "bank A fader 2 = 5 (0 %; LSB, no MSB yet)", "bank A fader 1 = 8197 (50 %; MSB then LSB)"}},
        {"14-bit, MSB only",
         fourteenBit,
         "B0 01 40 B0 01 41",
         {"bank A fader 2 = 8192 (50 %; MSB, no LSB yet)", "bank A fader 2 = 8320 (51 %; MSB, no LSB yet)"}},
        {"14-bit range ends",
         fourteenBit,
         "B0 00 00 20 00 00 7F 20 7F",
         {"bank A fader 1 = 0 (0 %; MSB, no LSB yet)", "bank A fader 1 = 0 (0 %; MSB then LSB)",
          "bank A fader 1 = 16256 (99 %; MSB, no LSB yet)", "bank A fader 1 = 16383 (100 %; MSB then LSB)"}},
        {"the 7-bit controller is not sent at 14-bit",
         fourteenBit,
         "B0 11 40",
         {"CC 17 on channel 1: not in this configuration"}},
        {"channel 0 takes every channel",
         [] (ControllerState& s) { channel (s, 0); },
         "B4 11 40 9F 00 7F",
         {"bank A fader 2 = 64 (50 %)", "bank A button 1 on"}},
        {"channel 16",
         [] (ControllerState& s) { channel (s, 16); },
         "BF 11 40 B0 11 40 90 00 7F",
         {"bank A fader 2 = 64 (50 %)",
          "CC 17 on channel 1: not in this configuration (bank A fader 2 sends it on channel 16)",
          "note 0 on channel 1: not in this configuration (bank A button 1 sends it on channel 16)"}},
        {"notes: on, note on with velocity 0, note off",
         {},
         "90 00 7F 00 00 80 00 40",
         {"bank A button 1 on", "bank A button 1 off (note on, velocity 0)", "bank A button 1 off"}},
        {"a button's number as a controller",
         {},
         "B0 05 7F 05 00",
         {"bank B button 2 on (as CC 5 = 127, not as a note)", "bank B button 2 off (as CC 5 = 0, not as a note)"}},
        {"a controller that is a fader's wins over a button's number",
         fourteenBit,
         "B0 05 40",
         {"bank B fader 2 = 8192 (50 %; MSB, no LSB yet)"}},
        {"messages no control sends",
         {},
         "B2 64 40 C0 05 E0 00 40 92 50 7F",
         {"CC 100 on channel 3: not in this configuration", "program change 5 on channel 1: not in this configuration",
          "pitch bend 8192 on channel 1: not in this configuration",
          "note 80 on channel 3: not in this configuration"}},
        {"system messages, and a clock byte inside a message",
         {},
         "F0 01 02 F7 B0 F8 11 40",
         {"SysEx (4 bytes): not from a control", "clock: not from a control", "bank A fader 2 = 64 (50 %)"}},
        {"a capture that starts in the middle of a message", {}, "11 40 B0 12 00", {"bank A fader 3 = 0 (0 %)"}},
    };

    // Each case starts from a fresh factory model, so no case's setup carries into the next.
    for (const auto& c : cases)
    {
        DefaultModel model;
        if (c.setup)
            c.setup (model.state);

        // The configuration is taken from the tree after the setup has run, so the reader sees
        // exactly what the case set.
        EXPECT_EQ (readAll (UnitConfiguration::fromSettings (model.state.tree), hexBytes (c.bytes)), c.expected)
            << c.name;
    }
}

// A message that controls of several banks send goes to the bank the unit is on, which the
// reader learns from messages only one bank sends.
TEST (UnitMessages, ASharedMessageGoesToTheBankTheUnitIsOn)
{
    // Bank B's fader 1 is given CC 16, the number bank A's fader 1 sends at factory, so one
    // message belongs to two banks.
    DefaultModel model;
    model.state.setParameter (ids::fader1_cc, 16, 1); // bank B's fader 1 sends what bank A's does
    const auto unit = UnitConfiguration::fromSettings (model.state.tree);

    // With no current bank given, the reader starts on bank 0, and the shared message goes to bank
    // A and names bank B as the other sender.
    EXPECT_EQ (readAll (unit, hexBytes ("B0 10 40")),
               std::vector<std::string>{"bank A fader 1 = 64 (50 %) (bank B sends the same)"});
    // Starting on bank 1 puts the same bytes to bank B instead, naming bank A.
    EXPECT_EQ (readAll (unit, hexBytes ("B0 10 40"), 1),
               std::vector<std::string>{"bank B fader 1 = 64 (50 %) (bank A sends the same)"});

    // Fader 2 of bank B is bank B's alone: the unit is on bank B from then on.
    EXPECT_EQ (
        readAll (unit, hexBytes ("B0 15 00 10 40")),
        (std::vector<std::string>{"bank B fader 2 = 0 (0 %)", "bank B fader 1 = 64 (50 %) (bank A sends the same)"}));
}

// The configuration the listener expects is the one the unit receives: values the encoder
// clamps are expected as sent.
TEST (UnitMessages, TheExpectedConfigurationIsTheOneSent)
{
    // Two of these values are out of the encoder's range or left as set, so the expected
    // configuration is compared with what an upload would carry.
    DefaultModel model;
    model.state.setParameter (ids::channel_select, 12, ids::globalBank);
    model.state.setParameter (ids::fader3_cc, 300, 2);
    model.state.setParameter (ids::button4_cc, 99, 3);
    model.state.setParameter (ids::max2_msb, 64, 1);

    const auto unit = UnitConfiguration::fromSettings (model.state.tree);
    EXPECT_EQ (unit.channel, 12);
    EXPECT_FALSE (unit.fourteenBit);
    // The controller number 300 is expected as 127, the value the encoder sends once it clamps.
    EXPECT_EQ (unit.banks[2].faders[2].controller, 127);
    // A button's number within range, 99, is expected unchanged.
    EXPECT_EQ (unit.banks[3].buttons[3], 99);
    // At 7-bit a fader's top is its MSB alone: 64.
    EXPECT_EQ (unit.banks[1].faders[1].top, 64);

    model.state.setParameter (ids::midi14BitToggle, true, ids::globalBank);
    model.state.setParameter (ids::max2_lsb, 5, 1);
    const auto fourteen = UnitConfiguration::fromSettings (model.state.tree);
    EXPECT_TRUE (fourteen.fourteenBit);
    EXPECT_EQ (fourteen.banks[1].faders[1].controller, 5); // fader2_cc_14b of bank B
    // At 14-bit the top joins the MSB and the LSB: 64 × 128 + 5 = 8197.
    EXPECT_EQ (fourteen.banks[1].faders[1].top, 64 * 128 + 5);
}

//==============================================================================
namespace
{
// One round trip: a setup of the factory model, and the behaviour the model of the unit sends
// with. The behaviour sets how buttons are sent and in what order a 14-bit pair goes out.
struct RoundTripCase
{
    std::string name;
    Setup setup;
    UnitModel::Behaviour behaviour;
};

// Builds the upload for the state with the device code, framed into one block, and copies it into
// a vector. Tests can then index it, change a byte or compare two uploads with ==.
std::vector<juce::uint8> uploadOf (ControllerState& state)
{
    // The index [1] of these messages is the texts message read elsewhere. Framing joins all the
    // messages into the byte string a port would carry.
    const auto bytes = frameConfigurationMessages (buildConfigurationMessages (sysex::deviceCode, state));
    return {static_cast<const juce::uint8*> (bytes.getData()),
            static_cast<const juce::uint8*> (bytes.getData()) + bytes.getSize()};
}

// Reads the messages in order through one reader and returns one event for each, so a 14-bit pair
// is completed across the two reads.
std::vector<UnitEvent> feed (UnitMessageReader& reader, const std::vector<juce::MidiMessage>& messages)
{
    std::vector<UnitEvent> events;
    for (const auto& m : messages)
        events.push_back (reader.read (m));
    return events;
}
} // namespace

// The model of the unit takes an upload as the encoder makes it, holds the very configuration
// that was encoded, and sends for every control what the reader puts down to that control.
TEST (UnitModel, RoundTripsAgainstTheEncoder)
{
    using B = UnitModel::ButtonMessages;
    using P = UnitModel::PairOrder;

    // "factory" leaves both the setup and the behaviour empty, so the model's default behaviour is
    // used.
    const std::vector<RoundTripCase> cases{
        {"factory", {}, {}},
        {"7-bit, ranges, channel 9, buttons as controllers",
         [] (ControllerState& s)
         {
             channel (s, 9);
             s.setParameter (ids::fader2_cc, 70, 2);
             s.setParameter (ids::min2_msb, 10, 2);
             s.setParameter (ids::max2_msb, 110, 2);
             s.setParameter (ids::button3_cc, 100, 1);
         },
         {B::controllers, P::msbFirst, 1}},
        {"14-bit, MSB first, notes released by velocity 0",
         [] (ControllerState& s)
         {
             fourteenBit (s);
             s.setParameter (ids::max1_msb, 100, 3);
             s.setParameter (ids::max1_lsb, 3, 3);
             s.setParameter (ids::min1_msb, 2, 3);
         },
         {B::notesOnOff, P::msbFirst, 1}},
        {"14-bit, LSB first, any channel",
         [] (ControllerState& s) { fourteenBit (s), channel (s, 0); },
         {B::notes, P::lsbFirst, 7}},
        {"14-bit, MSB only", fourteenBit, {B::notes, P::msbOnly, 1}},
    };

    for (const auto& c : cases)
    {
        DefaultModel model;
        if (c.setup)
            c.setup (model.state);

        const auto upload = uploadOf (model.state);
        UnitModel unit;
        // ASSERT stops this test when an upload is refused, since nothing after it could then be
        // compared.
        ASSERT_TRUE (unit.receive (upload.data(), upload.size()).wasOk()) << c.name;
        unit.setBehaviour (c.behaviour);

        // What the unit holds encodes to the bytes it received.
        ControllerState held (ids::root, nullptr);
        // The unit's settings go into a fresh state so the encoder can run over what the unit
        // holds.
        held.tree = unit.getSettings();
        // Re-encoding what the unit holds must give the very bytes it received, byte for byte.
        EXPECT_EQ (uploadOf (held), upload) << c.name;

        // The reader works from the editor's configuration, not from the unit's. Every event
        // matching below shows that the two agree.
        const auto expected = UnitConfiguration::fromSettings (model.state.tree);
        UnitMessageReader reader (expected);

        for (int bank = 0; bank < UnitConfiguration::numBanks; ++bank)
        {
            // The bank is switched before any move, so every message the model sends belongs to
            // that bank's controls.
            unit.setBank (bank);

            for (int n = 1; n <= 4; ++n)
            {
                const auto& fader = expected.banks[(size_t) bank].faders[(size_t) n - 1];

                // The bottom, an inner point and the top of each fader.
                for (const auto position : {0.0, 0.4, 1.0})
                {
                    // At 14-bit one move can send two messages, and the first may read as a half
                    // pair. Only the last event is judged, after the pair is complete.
                    const auto events = feed (reader, unit.moveFader (n, position));
                    ASSERT_FALSE (events.empty());
                    const auto& last = events.back();
                    EXPECT_EQ (last.kind, UnitEvent::Kind::fader) << c.name << " " << last.describe (expected);
                    EXPECT_EQ (last.bank, bank) << c.name;
                    EXPECT_EQ (last.control, n - 1) << c.name;

                    // MSB alone loses the low 7 bits; everything else arrives exactly.
                    const auto sent = fader.valueAt (position);
                    // With MSB only, the top of a full range, 16383, arrives as 16383 / 128 × 128
                    // = 16256.
                    EXPECT_EQ (last.value, c.behaviour.pairOrder == P::msbOnly ? sent / 128 * 128 : sent)
                        << c.name << " " << last.describe (expected);
                }

                for (const auto pressed : {true, false})
                {
                    // Every behaviour must send a press or a release as exactly one message,
                    // whether a note, a note with velocity 0, or a controller.
                    const auto events = feed (reader, pressed ? unit.pressButton (n) : unit.releaseButton (n));
                    ASSERT_EQ (events.size(), 1u);
                    EXPECT_EQ (events[0].kind, UnitEvent::Kind::button)
                        << c.name << " " << events[0].describe (expected);
                    EXPECT_EQ (events[0].bank, bank) << c.name;
                    EXPECT_EQ (events[0].control, n - 1) << c.name;
                    EXPECT_EQ (events[0].pressed, pressed) << c.name;
                }
            }
        }
    }
}

// "Fader 2 to 40 %" and "button 3 pressed" as the unit puts them on the wire.
TEST (UnitModel, SendsWhatTheUnitSends)
{
    UnitModel unit;
    const auto bytesOf = [] (const std::vector<juce::MidiMessage>& messages)
    {
        juce::String hex;
        for (const auto& m : messages)
            hex << juce::String::toHexString (m.getRawData(), m.getRawDataSize()) << " | ";
        return hex.toStdString();
    };

    // The unit starts on bank A at channel 1, 7-bit, so fader 2 sends CC 17 (0x11).
    EXPECT_EQ (bytesOf (unit.moveFader (2, 0.4)), "b0 11 33 | "); // 0.4 x 127 = 50.8
    // Button 3 is note 2. A press is a note on with velocity 127, and a release is a note off with
    // velocity 0.
    EXPECT_EQ (bytesOf (unit.pressButton (3)), "90 02 7f | ");
    EXPECT_EQ (bytesOf (unit.releaseButton (3)), "80 02 00 | ");

    // Bank C is index 2. Its fader 1 sends CC 16 + 2 × 4 = 24 (0x18), and the full position sends
    // 127.
    unit.setBank (2);
    EXPECT_EQ (bytesOf (unit.moveFader (1, 1.0)), "b0 18 7f | ");

    DefaultModel model;
    fourteenBit (model.state);
    channel (model.state, 2);
    // An upload for 14-bit on channel 2, which the unit does not hold yet.
    const auto upload = uploadOf (model.state);

    // An upload arrives as three SysEx messages; the third completes it.
    MidiByteStream stream ([&] (const juce::MidiMessage& m) { unit.receive (m); });
    // Everything but the last byte leaves the third SysEx message open, so the unit still holds
    // its 7-bit configuration.
    stream.push (upload.data(), upload.size() - 1);
    EXPECT_FALSE (unit.getConfiguration().fourteenBit);
    // The final byte ends the third message, and only then does the configuration change.
    stream.push (&upload.back(), 1);
    EXPECT_TRUE (unit.getConfiguration().fourteenBit);

    unit.setBank (0);
    // Channel 2 gives status 0xB1. Fader 2 sends its MSB on CC 1 with 0x40, then its LSB on CC 33
    // (0x21) with 0: together 8192.
    EXPECT_EQ (bytesOf (unit.moveFader (2, 0.5)), "b1 01 40 | b1 21 00 | ");
}

// A damaged upload is refused as the decoder refuses it, and the unit keeps what it held.
TEST (UnitModel, KeepsItsConfigurationWhenAnUploadIsDamaged)
{
    DefaultModel model;
    fourteenBit (model.state);
    auto upload = uploadOf (model.state);
    // Changing the device code makes the upload one the decoder must refuse.
    upload[3] = 0x02; // the device code's last byte

    UnitModel unit;
    // The refusal comes back as a failed result from receive and is also kept as the last receipt.
    EXPECT_TRUE (unit.receive (upload.data(), upload.size()).failed());
    EXPECT_TRUE (unit.getLastReceipt().failed());
    // The model was never given a good upload, so it still holds its factory 7-bit configuration.
    EXPECT_FALSE (unit.getConfiguration().fourteenBit);
}

//==============================================================================
namespace
{
// A user working through the check: every fader from bottom to top, every button pressed.
std::vector<juce::MidiMessage> everyControl (const UnitModel& unit, double top = 1.0)
{
    // Gathers the messages in the order the user makes them. The cases below cut this list at a
    // fixed count.
    std::vector<juce::MidiMessage> messages;
    const auto add = [&messages] (const std::vector<juce::MidiMessage>& more)
    { messages.insert (messages.end(), more.begin(), more.end()); };

    // Each fader goes to its bottom, its middle and the given top. A top below 1.0 leaves the
    // upper end of the range unreached.
    for (int n = 1; n <= 4; ++n)
        for (const auto position : {0.0, 0.5, top})
            add (unit.moveFader (n, position));

    // Each button is pressed and released in turn, after all the faders.
    for (int n = 1; n <= 4; ++n)
    {
        add (unit.pressButton (n));
        add (unit.releaseButton (n));
    }
    return messages;
}

struct CheckCase
{
    std::string name;
    Setup configuration; // what the editor holds
    Setup unitHolds;     // what the unit took last, on top of the same
    std::function<std::vector<juce::MidiMessage> (const UnitModel&)> user;
    // The whole report the check must write, compared character for character.
    std::string report;
};
} // namespace

// The check's verdicts, with the model of the unit holding the editor's configuration or an older
// one: all good, a wrong number, a wrong channel, a range not reached, a message of no control.
TEST (UnitCheck, NamesWhatTheUnitDidNotDoAsConfigured)
{
    // Builds the report for a factory bank A in which every control answered: CC 16 to 19 with
    // full 7-bit ranges and notes 0 to 3, under the given heading.
    const auto allOk = [] (const juce::String& heading)
    {
        return (heading + "\nfader 1: ok (CC 16, 0 to 127)\nfader 2: ok (CC 17, 0 to 127)\n"
                          "fader 3: ok (CC 18, 0 to 127)\nfader 4: ok (CC 19, 0 to 127)\nbutton 1: ok (note 0)\n"
                          "button 2: ok (note 1)\nbutton 3: ok (note 2)\nbutton 4: ok (note 3)\n"
                          "All 8 controls answered as configured.\n")
            .toStdString();
    };

    const std::vector<CheckCase> cases{
        {"all good",
         {},
         {},
         [] (const UnitModel& u) { return everyControl (u); },
         allOk ("Check of bank A (channel 1, 7-bit)")},
        {"all good at 14-bit on any channel, MSB only",
         [] (ControllerState& s) { fourteenBit (s), channel (s, 0); },
         {},
         [] (const UnitModel& u) { return everyControl (u); },
         "Check of bank A (any channel, 14-bit)\nfader 1: ok (CC 0/32, 0 to 16383)\nfader 2: ok (CC 1/33, 0 to 16383)\n"
         "fader 3: ok (CC 2/34, 0 to 16383)\nfader 4: ok (CC 3/35, 0 to 16383)\nbutton 1: ok (note 0)\n"
         "button 2: ok (note 1)\nbutton 3: ok (note 2)\nbutton 4: ok (note 3)\nAll 8 controls answered as "
         "configured.\n"},
        {"wrong number", [] (ControllerState& s) { s.setParameter (ids::fader3_cc, 60, 1); },
         [] (ControllerState& s) { s.setParameter (ids::fader3_cc, 22, 0); },
         [] (const UnitModel& u) { return everyControl (u); },
         "Check of bank A (channel 1, 7-bit)\nfader 1: ok (CC 16, 0 to 127)\nfader 2: ok (CC 17, 0 to 127)\n"
         "fader 3: not heard\n  fader 3 sent CC 22; this configuration has 18: the unit may not have taken the upload\n"
         "fader 4: ok (CC 19, 0 to 127)\nbutton 1: ok (note 0)\nbutton 2: ok (note 1)\nbutton 3: ok (note 2)\n"
         "button 4: ok (note 3)\n7 of 8 controls answered as configured.\n"},
        {"a number another bank has",
         {},
         [] (ControllerState& s) { s.setParameter (ids::button1_cc, 5, 0); },
         [] (const UnitModel& u)
         {
             auto m = everyControl (u);
             // This count holds only while each fader move is a single message, which the MSB-only
             // behaviour below ensures.
             m.resize (12 + 2); // the faders, then button 1 pressed and released
             return m;
         },
         "Check of bank A (channel 1, 7-bit)\nfader 1: ok (CC 16, 0 to 127)\nfader 2: ok (CC 17, 0 to 127)\n"
         "fader 3: ok (CC 18, 0 to 127)\nfader 4: ok (CC 19, 0 to 127)\nbutton 1: not heard\n"
         "  button 1 sent note 5; this configuration has 0: the unit may not have taken the upload, or is on bank B\n"
         "button 2: not heard\nbutton 3: not heard\nbutton 4: not heard\n4 of 8 controls answered as configured.\n"},
        {"wrong channel",
         {},
         [] (ControllerState& s) { channel (s, 2); },
         [] (const UnitModel& u)
         {
             auto m = everyControl (u);
             // Only fader 1's first move is kept. On channel 2 it is not heard, and no other
             // control sends at all.
             m.resize (3);
             return m;
         },
         "Check of bank A (channel 1, 7-bit)\nfader 1: not heard\n  fader 1 sent on channel 2; this configuration has "
         "channel 1: the unit may not have taken the upload\nfader 2: not heard\nfader 3: not heard\n"
         "fader 4: not heard\nbutton 1: not heard\nbutton 2: not heard\nbutton 3: not heard\nbutton 4: not heard\n"
         "0 of 8 controls answered as configured.\n"},
        {"range not reached",
         {},
         {},
         [] (const UnitModel& u) { return everyControl (u, 0.8); },
         "Check of bank A (channel 1, 7-bit)\nfader 1: reached 0 to 102 of its range 0 to 127\n"
         "fader 2: reached 0 to 102 of its range 0 to 127\nfader 3: reached 0 to 102 of its range 0 to 127\n"
         "fader 4: reached 0 to 102 of its range 0 to 127\nbutton 1: ok (note 0)\nbutton 2: ok (note 1)\n"
         "button 3: ok (note 2)\nbutton 4: ok (note 3)\n4 of 8 controls answered as configured.\n"},
        {"a message no control sends",
         {},
         {},
         [] (const UnitModel&) { return std::vector<juce::MidiMessage>{juce::MidiMessage::programChange (1, 5)}; },
         "Check of bank A (channel 1, 7-bit)\nfader 1: not heard\n  fader 1 sent program change 5; this "
         "configuration has CC 16: the unit may not have taken the upload\nfader 2: not heard\nfader 3: not heard\n"
         "fader 4: not heard\nbutton 1: not heard\nbutton 2: not heard\nbutton 3: not heard\nbutton 4: not heard\n"
         "0 of 8 controls answered as configured.\n"},
    };

    for (const auto& c : cases)
    {
        // The editor's configuration is what the check expects.
        DefaultModel editor;
        if (c.configuration)
            c.configuration (editor.state);

        // The unit took the editor's configuration, or an older one that differs as given.
        DefaultModel older;
        // The unit's configuration starts as a copy of the editor's, so a case changes only what
        // it names.
        older.state.tree = editor.state.tree.createCopy();
        if (c.unitHolds)
            c.unitHolds (older.state);

        UnitModel unit;
        const auto upload = uploadOf (older.state);
        // ASSERT stops the case if the older upload is refused.
        ASSERT_TRUE (unit.receive (upload.data(), upload.size()).wasOk()) << c.name;
        // MSB only makes every fader move a single message even at 14-bit, and buttons go as
        // notes, which the expected reports name.
        unit.setBehaviour ({UnitModel::ButtonMessages::notes, UnitModel::PairOrder::msbOnly, 4});

        // The reader and the check both work from the editor's configuration, while the unit sends
        // from the older one.
        const auto configuration = UnitConfiguration::fromSettings (editor.state.tree);
        UnitMessageReader reader (configuration);
        // The check covers bank 0, which the report heads as bank A.
        UnitCheck check (configuration, 0);
        for (const auto& m : c.user (unit))
            check.take (reader.read (m));

        EXPECT_EQ (check.report().toStdString(), c.report) << c.name;
        // The check is complete exactly when the report says all 8 controls answered.
        EXPECT_EQ (check.isComplete(), juce::String (c.report).contains ("All 8")) << c.name;
    }
}

// The unit is judged by what it was last sent, not by the screen: a control that answers as sent is
// ticked, and where the screen has that control otherwise the check says why the unit differs from
// it. A unit that answers as neither is named as before.
TEST (UnitCheck, JudgesTheUnitByWhatWasSentAndNamesTheUnsentChange)
{
    // The separator the report puts between what a configuration has and what was last sent, built
    // from UTF-8 so it matches the report's text.
    const juce::String dash = juce::String::fromUTF8 (" \xe2\x80\x94 ");
    // What was uploaded in these cases: fader 3 of bank A sending CC 22 instead of 18.
    const auto sentFader3 = [] (ControllerState& s) { s.setParameter (ids::fader3_cc, 22, 0); };

    const struct
    {
        const char* name;
        ::Setup sent;      // on top of the factory configuration: what was uploaded
        ::Setup onScreen;  // on top of what was uploaded: what the editor shows now
        ::Setup unitHolds; // on top of what was uploaded: what the unit took
        // Parts the report must hold, each checked on its own rather than as the whole text.
        std::vector<juce::String> reportHas;
        std::vector<juce::String> reportLacks;
        // Whether the check counts as complete.
        bool complete;
    } cases[] = {
        {"the screen is what was sent",
         sentFader3,
         {},
         {},
         {"fader 3: ok (CC 22, 0 to 127)\n", "All 8 controls answered as configured.\n"},
         {"not uploaded", "otherwise on screen"},
         true},
        {"an unsent change to the control moved",
         sentFader3,
         [] (ControllerState& s) { s.setParameter (ids::fader3_cc, 18, 0); },
         {},
         {"fader 3: ok (CC 22, 0 to 127)\n  fader 3 sent CC 22; this configuration has 18" + dash +
              "CC 22 is what was last sent; your change to 18 was not uploaded\n",
          "All 8 controls answered as last sent.\n1 control is otherwise on screen: upload to send the changes.\n"},
         {"may not have taken"},
         true},
        {"an unsent change to another control",
         sentFader3,
         [] (ControllerState& s) { s.setParameter (ids::max1_msb, 100, 0); },
         {},
         {"fader 3: ok (CC 22, 0 to 127)\nfader 4",
          "fader 1: ok (CC 16, 0 to 127)\n  range of fader 1: this "
          "configuration has 0 to 100" +
              dash + "0 to 127 is what was last sent; your change to 0 to 100 was not uploaded\n"},
         {"fader 3 sent"},
         true},
        {"a unit that has neither",
         sentFader3,
         [] (ControllerState& s) { s.setParameter (ids::fader3_cc, 18, 0); },
         [] (ControllerState& s) { s.setParameter (ids::fader3_cc, 40, 0); },
         {"fader 3: not heard\n  fader 3 sent CC 40; what was last sent has 22 and this configuration 18: the unit may "
          "not have taken the upload\n"},
         {"CC 22 is what was last sent"},
         false},
        {"an unsent channel",
         {},
         [] (ControllerState& s) { channel (s, 3); },
         {},
         {"this configuration has channel 3" + dash +
              "channel 1 is what was last sent; your change to channel 3 was "
              "not uploaded\n",
          "All 8 controls answered as last sent.\n"},
         {"otherwise on screen"},
         true},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Three configurations: what was sent, what the screen now shows on top of it, and what
        // the unit took on top of it.
        DefaultModel sent;
        if (c.sent)
            c.sent (sent.state);

        DefaultModel screen, held;
        screen.state.tree = sent.state.tree.createCopy();
        held.state.tree = sent.state.tree.createCopy();
        if (c.onScreen)
            c.onScreen (screen.state);
        if (c.unitHolds)
            c.unitHolds (held.state);

        UnitModel unit;
        // The unit answers from its own configuration. That equals what was sent unless the case's
        // unitHolds changes it.
        const auto upload = uploadOf (held.state);
        ASSERT_TRUE (unit.receive (upload.data(), upload.size()).wasOk());

        const auto sentUnit = UnitConfiguration::fromSettings (sent.state.tree);
        const auto screenUnit = UnitConfiguration::fromSettings (screen.state.tree);
        UnitMessageReader reader (sentUnit);
        // The reader and the check judge by what was sent. The screen's configuration is passed
        // only when it differs, so with no unsent change the report names none.
        UnitCheck check (sentUnit, 0, screenUnit == sentUnit ? std::nullopt : std::optional (screenUnit));
        for (const auto& m : everyControl (unit))
            check.take (reader.read (m));

        const auto report = check.report();
        // Each part is checked separately, so a report can carry text the case does not list.
        for (const auto& part : c.reportHas)
            EXPECT_TRUE (report.contains (part)) << part << "\nin\n" << report;
        for (const auto& part : c.reportLacks)
            EXPECT_FALSE (report.contains (part)) << part << "\nin\n" << report;
        EXPECT_EQ (check.isComplete(), c.complete) << report;
    }
}

// What was sent, read back from its bytes, beside the screen: only parameters whose value changes
// what an upload sends count as changes the unit lacks.
TEST (SentConfiguration, CountsTheChangesOnScreenThatTheBytesDoNotCarry)
{
    const struct
    {
        const char* name;
        ::Setup onScreen;
        int unsent;
    } cases[] = {
        {"nothing changed", {}, 0},
        {"a controller number", [] (ControllerState& s) { s.setParameter (ids::fader3_cc, 40, 0); }, 1},
        {"a range, and a fader name",
         [] (ControllerState& s)
         { s.setParameter (ids::max2_msb, 100, 1), s.setParameter (ids::faderText[0], "Kick", 3); },
         2},
        {"a button name, which no message carries",
         [] (ControllerState& s) { s.setParameter (ids::textIds[4], "Play", 0); }, 0},
        {"a 14-bit number while the faders send 7-bit",
         [] (ControllerState& s) { s.setParameter (ids::faderCc14b[0], 9, 0); }, 0},
        {"the resolution", fourteenBit, 1},
        {"the same value written as text", [] (ControllerState& s) { s.setParameter (ids::fader3_cc, "18", 0); }, 0},
    };

    // The factory configuration is what was sent in every case below.
    DefaultModel sent;
    const auto bytes = uploadOf (sent.state);
    // Decodes the uploaded bytes back into a configuration. It must equal the one fromSettings
    // makes from the same tree.
    const auto read = SentConfiguration::read (juce::MemoryBlock (bytes.data(), bytes.size()), sysex::deviceCode);
    ASSERT_TRUE (read.has_value());
    EXPECT_EQ (read->getUnit(), UnitConfiguration::fromSettings (sent.state.tree));

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        DefaultModel screen;
        if (c.onScreen)
            c.onScreen (screen.state);

        // Counts only parameters whose new value would change the upload. A button's name, a
        // 14-bit number while at 7-bit, and "18" written as text for 18 count none. A range and a
        // fader name count one each.
        EXPECT_EQ (read->countUnsentChanges (screen.state.tree), c.unsent);
    }

    // Bytes that are no upload are not read back at all.
    juce::String error;
    auto damaged = bytes;
    // A byte with its top bit set inside a SysEx message is a status byte, not a data byte, so
    // reading must fail and the error must name it.
    damaged[5] = 0x90;
    EXPECT_FALSE (
        SentConfiguration::read (juce::MemoryBlock (damaged.data(), damaged.size()), sysex::deviceCode, &error));
    EXPECT_TRUE (error.contains ("data byte")) << error;
}

TEST (UnitCheck, AsksForOneControlAtATime)
{
    UnitModel unit;
    // The check and the reader use the unit's own factory configuration, so every control answers
    // as configured.
    const auto configuration = unit.getConfiguration();
    UnitMessageReader reader (configuration);
    UnitCheck check (configuration, 0);
    const auto take = [&] (const std::vector<juce::MidiMessage>& messages)
    {
        for (const auto& m : messages)
            check.take (reader.read (m));
    };

    // The check asks for one control at a time. A fader is asked to reach its top first and then
    // its bottom.
    EXPECT_EQ (check.instruction(), "Move fader 1 from one end to the other.");
    take (unit.moveFader (1, 1.0));
    EXPECT_EQ (check.instruction(), "Move fader 1 all the way to its bottom.");
    take (unit.moveFader (1, 0.0));
    EXPECT_EQ (check.instruction(), "Move fader 2 from one end to the other.");

    // Raw values 0 and 127 reach both ends of each remaining fader's range without positions.
    for (int n = 2; n <= 4; ++n)
        take (unit.sendFaderValue (n, 0)), take (unit.sendFaderValue (n, 127));
    EXPECT_EQ (check.instruction(), "Press button 1.");

    // Pressing alone is enough for each button here; no release is sent.
    for (int n = 1; n <= 4; ++n)
        take (unit.pressButton (n));
    EXPECT_TRUE (check.isComplete());
    // Once all is done, the instruction names the bank instead of a control.
    EXPECT_EQ (check.instruction(), "Every control of bank A answered as configured.");
}

// The queue between the input's thread and the message thread has a fixed size: a message thread
// that does not read lets no queue grow; what does not fit is dropped and counted, and what waits
// is read in one batch.
TEST (UnitListener, AQueueThatIsFullDropsAndCountsInsteadOfGrowing)
{
    ScriptedMidiInputs inputs;
    inputs.addDevice ("VAXO MIDI 1", "in");
    // A listener with room for eight waiting messages.
    UnitListener listener (inputs, 8);
    DefaultModel model;
    listener.setConfiguration (UnitConfiguration::fromSettings (model.state.tree));
    ASSERT_TRUE (listener.open ({"VAXO MIDI 1", "in"}));

    std::vector<juce::MidiMessage> flood;
    // One hundred values, 0 to 99, on CC 16 of channel 1, the factory bank A fader 1.
    for (int i = 0; i < 100; ++i)
        flood.push_back (juce::MidiMessage::controllerEvent (1, 16, i));

    ASSERT_TRUE (inputs.play ("in", flood));
    inputs.waitUntilPlayed();
    // Every message is counted as received, only eight wait, and the rest are dropped: 100 − 8 =
    // 92.
    EXPECT_EQ (listener.getReceivedCount(), 100u);
    EXPECT_EQ (listener.getWaitingCount(), 8);
    EXPECT_EQ (listener.getDroppedCount(), 92u);

    int batches = 0;
    std::vector<int> values;
    // The handlers are set only after the flood, so nothing has been read before this point.
    listener.onEvent = [&] (const UnitEvent& e) { values.push_back (e.value); };
    listener.onMessagesRead = [&] { ++batches; };
    listener.readWaitingMessages();

    EXPECT_EQ (batches, 1);
    // The eight kept are the first to arrive, 0 to 7, and the later ones were dropped.
    EXPECT_EQ (values, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    // Reading takes all that waited in one batch, which leaves the listener idle.
    EXPECT_TRUE (listener.isIdle());

    listener.close();
    // Closing the listener closes the input it opened.
    EXPECT_FALSE (inputs.isOpen ("in"));
}

// The system's inputs on a machine without them (or without a MIDI system): nothing is listed and
// nothing opens, without a crash.
TEST (UnitListener, TheSystemInputsRefuseWhatIsNotThere)
{
    // A callback that ignores every message, enough to ask the system to open a device.
    struct Ignore final : MidiInputs::Callback
    {
        void handleIncomingMidiMessage (const juce::MidiMessage&) override {}
    } ignore;

    auto& inputs = MidiInputs::system();
    // The list is not checked. Asking for it must simply not crash on a machine with no inputs.
    inputs.getAvailableDevices();
    // Neither an empty name nor an unknown one opens a device.
    EXPECT_EQ (inputs.openDevice ({}, ignore), nullptr);
    EXPECT_EQ (inputs.openDevice ("no such input", ignore), nullptr);

    UnitListener listener (inputs);
    // A listener on the system inputs fails to open an input that is not there and stays closed.
    EXPECT_FALSE (listener.open ({"no such input", "no such input"}));
    EXPECT_FALSE (listener.isOpen());
}
