/*
 * Builds the three configuration SysEx payloads from a ControllerState and sends them through a
 * RecordingMidiOutputs list, then checks the bytes that result. Small helpers turn hex text into
 * byte vectors and compute offsets inside the controls and texts payloads. Each test can then
 * patch a copy of the factory wire image and compare whole messages, not single fields. The cases
 * cover resolution switching, text fitting, numeric conversion and clamping, brightness scaling,
 * presets with missing nodes, and that neither building nor uploading changes the tree. They also
 * cover how uploads report their outcome and open and close an output once per press. On Linux,
 * one test checks that a FIFO in place of an ALSA configuration file shuts the system MIDI lists.
 */
#include "app/MainComponent.h"
#include "device/ConfigurationMessages.h"
#include "device/MidiInputs.h"
#include "device/MidiOutputs.h"
#include "device/Upload.h"
#include "model/ControllerState.h"
#include "model/Defaults.h"
#include "model/Identifiers.h"
#include "support/DefaultModel.h"
#include "support/RecordingMidiOutputs.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <limits>
#include <set>

namespace
{
using Bytes = std::vector<juce::uint8>;

// Taken from MainComponent, so building and uploading here use the code that class declares.
constexpr int deviceCode = MainComponent::deviceCode;

// Splits on spaces, commas and semicolons with no quote characters, and skips empty tokens so a
// double space such as "03  10" adds no byte. Each token is read as hex and cast to its low eight
// bits, so "F0 01" gives {0xF0, 0x01}.
Bytes hexBytes (const juce::String& hex)
{
    Bytes bytes;
    for (const auto& token : juce::StringArray::fromTokens (hex, " ,;", {}))
        if (token.isNotEmpty())
            bytes.push_back ((juce::uint8) token.getHexValue32());
    return bytes;
}

// Parses the pattern once per repetition and appends it; times of zero or less gives an empty
// vector. For example repeated ("7F", 8) gives eight 0x7F bytes.
Bytes repeated (const juce::String& hex, int times)
{
    Bytes bytes;
    for (int i = 0; i < times; ++i)
    {
        const auto once = hexBytes (hex);
        bytes.insert (bytes.end(), once.begin(), once.end());
    }
    return bytes;
}

// Appends the parts in list order, so the result is the messages laid end to end as they are sent.
Bytes concat (std::initializer_list<Bytes> parts)
{
    Bytes bytes;
    for (const auto& part : parts)
        bytes.insert (bytes.end(), part.begin(), part.end());
    return bytes;
}

// The characters of the C string without its terminating null, for comparing against fixed-width
// text fields.
Bytes textBytes (const char* text) { return Bytes (text, text + std::strlen (text)); }

// The factory configuration as it goes over the wire: three SysEx messages, 190 bytes.
const Bytes factoryControls = concat ({
    hexBytes ("F0 01 01 00 01 00"),
    hexBytes ("00 01 02 03  10 11 12 13"),
    repeated ("7F", 8),
    repeated ("00", 8),
    hexBytes ("04 05 06 07  14 15 16 17"),
    repeated ("7F", 8),
    repeated ("00", 8),
    hexBytes ("08 09 0A 0B  18 19 1A 1B"),
    repeated ("7F", 8),
    repeated ("00", 8),
    hexBytes ("0C 0D 0E 0F  1C 1D 1E 1F"),
    repeated ("7F", 8),
    repeated ("00", 8),
    hexBytes ("F7"),
});
// F0, sixteen identical five-byte fader name fields (four banks of four faders, 80 bytes), then
// F7: 82 bytes. With the 103-byte controls message and the 5-byte display message, the total is
// 190.
const Bytes factoryTexts = concat ({hexBytes ("F0"), repeated ("75 6E 73 65 74", 16), hexBytes ("F7")});
// Display payload bytes are, in order, default view, screen brightness and LED brightness, as the
// numeric cases below index them.
const Bytes factoryDisplay = hexBytes ("F0 00 7F 7F F7");

using testing_support::DefaultModel;

// Offsets of the fields in the payload of the controls message.
constexpr size_t channelOffset = 3;
// Payload byte that is 0 for 7-bit and 1 for 14-bit resolution.
constexpr size_t resolutionOffset = 4;
// The bank blocks follow five header bytes. Four blocks of 24 make the 101-byte controls payload,
// which is factoryControls without its F0 and F7.
constexpr size_t bankBlockStart = 5;
// Within a block, as the offsets used below show: 0-3 button numbers, 4-7 fader controllers, 8-11
// max coarse, 12-15 max fine, 16-19 min coarse, 20-23 min fine. This fits the factory image: four
// 7F groups for max, then 00 for min.
constexpr size_t bankBlockSize = 24;
constexpr size_t faderCcOffset = 4;

// Offset into the unframed payload; the tests add 1 when indexing a framed message to skip F0. For
// example bank 1, offset 8 gives 5 + 24 + 8 = 37.
size_t controlsOffset (int bank, size_t offsetInBlock)
{
    return bankBlockStart + bankBlockSize * (size_t) bank + offsetInBlock;
}

// Twenty bytes per bank, five per fader, with fader counted from 1. textOffset (2, 2) = 40 + 5 =
// 45.
size_t textOffset (int bank, int fader) { return 20 * (size_t) bank + 5 * (size_t) (fader - 1); }

// Looks up the bank's list by its identifier in ids::listTypes, then the child whose id property
// is the parameter name. If either is missing, JUCE returns an invalid ValueTree, which the tests
// use to check that a removed node stays gone.
juce::ValueTree findNode (ControllerState& state, const juce::Identifier& parameter, int bank)
{
    return state.tree.getChildWithName (ids::listTypes[(size_t) bank])
        .getChildWithProperty (ids::id, parameter.toString());
}

// With no undo manager; if the node is missing, the invalid child makes removeChild do nothing.
void removeNode (ControllerState& state, const juce::Identifier& parameter, int bank)
{
    auto list = state.tree.getChildWithName (ids::listTypes[(size_t) bank]);
    list.removeChild (list.getChildWithProperty (ids::id, parameter.toString()), nullptr);
}

// Quotes strings and spells booleans, so a trace tells "1" from 1 and from true.
juce::String describe (const juce::var& value)
{
    if (value.isString())
        return "\"" + value.toString() + "\"";
    if (value.isBool())
        return (bool) value ? "true" : "false";
    return value.toString();
}

// SysEx data must stay at or below 0x7F, because a byte with the top bit set would read as a MIDI
// status byte inside the message.
void expectAllDataBytesInRange (const std::array<SysExPayload, 3>& messages)
{
    for (const auto& payload : messages)
        for (auto byte : payload)
            EXPECT_LE (byte, 0x7f);
}
} // namespace

//==============================================================================
TEST (ConfigurationMessages, FactoryDefaultsGoOverTheWireByteForByte)
{
    DefaultModel model;
    RecordingMidiOutputs outputs;
    // Position 0 in uploadConfiguration below refers to this first and only listed output.
    outputs.addDevice ("VAXO", "vaxo-out");

    // Arguments: the outputs to list, the chosen position in that list, the device code and the
    // state to read.
    ASSERT_EQ (uploadConfiguration (outputs, 0, deviceCode, model.state), UploadResult::sent);

    const auto& sent = outputs.getSentMessages();
    ASSERT_EQ (sent.size(), 3u);
    EXPECT_EQ (sent[0].bytes, factoryControls);
    EXPECT_EQ (sent[1].bytes, factoryTexts);
    EXPECT_EQ (sent[2].bytes, factoryDisplay);
    // 103 + 82 + 5 bytes, so no extra message or byte goes out between or after the three.
    EXPECT_EQ (outputs.getSentBytes().size(), 190u);

    // All three messages must reach the one output, as a single upload.
    for (const auto& message : sent)
        EXPECT_EQ (message.identifier, "vaxo-out");
}

TEST (ConfigurationMessages, PayloadsCarryNoFramingAndKeepTheirLengths)
{
    DefaultModel model;
    // Returns payloads only; framing with F0 and F7 happens at send time, which is why the
    // comparison below trims the first and last byte.
    const auto messages = buildConfigurationMessages (deviceCode, model.state);

    EXPECT_EQ (messages[0], Bytes (factoryControls.begin() + 1, factoryControls.end() - 1));
    EXPECT_EQ (messages[1].size(), sysex::textsSize);
    EXPECT_EQ (messages[2], hexBytes ("00 7F 7F"));
}

TEST (ConfigurationMessages, FourteenBitResolutionSendsTheFourteenBitControllers)
{
    DefaultModel model;
    model.state.setParameter (ids::midi14BitToggle, true, ids::globalBank);

    auto expected = factoryControls;
    // The 1 skips the F0 of the framed message; payload byte 4 carries the resolution flag.
    expected[1 + resolutionOffset] = 0x01;
    for (int bank = 0; bank < ids::numBanks; ++bank)
        for (int fader = 0; fader < 4; ++fader)
            expected[1 + controlsOffset (bank, faderCcOffset + (size_t) fader)] = (juce::uint8) (4 * bank + fader);

    RecordingMidiOutputs outputs;
    outputs.addDevice ("VAXO", "vaxo-out");
    ASSERT_EQ (uploadConfiguration (outputs, 0, deviceCode, model.state), UploadResult::sent);

    ASSERT_EQ (outputs.getSentMessages().size(), 3u);
    EXPECT_EQ (outputs.getSentMessages()[0].bytes, expected);
    EXPECT_EQ (outputs.getSentMessages()[1].bytes, factoryTexts);
    EXPECT_EQ (outputs.getSentMessages()[2].bytes, factoryDisplay);
}

// However the toggle was stored, and whatever the rest holds, switching the resolution changes only
// the flag and the fader controller numbers of each bank.
TEST (ConfigurationMessages, ResolutionModesDifferOnlyInFlagAndFaderControllers)
{
    struct Mode
    {
        juce::var off, on;
    };
    // Each pair stores the toggle as a different var type, so the builder must read it by value,
    // not by type.
    const Mode modes[] = {
        {false, true}, // written by the editor
        {"0", "1"},    // read back from a preset file
        {0.0, 1.0},    // a slider-like double
        {0, 2},        // any non-zero integer turns it on
    };

    for (const auto& mode : modes)
    {
        SCOPED_TRACE ("toggle " + describe (mode.off) + " / " + describe (mode.on));

        DefaultModel model;
        auto& state = model.state;
        // Distinct values everywhere, so a field read from the wrong parameter shows.
        for (int bank = 0; bank < ids::numBanks; ++bank)
            for (int n = 0; n < 4; ++n)
            {
                // Every field that could be read by mistake gets its own value and type: 7-bit
                // controllers as ints (40 + 4 * bank + n), 14-bit ones as strings (20 + ...), max
                // fine as doubles, and min coarse as ints.
                state.setParameter (ids::faderCc[(size_t) n], 40 + 4 * bank + n, bank);
                state.setParameter (ids::faderCc14b[(size_t) n], juce::String (20 + 4 * bank + n), bank);
                state.setParameter (ids::maxLsb[(size_t) n], 100.0 + bank + n, bank);
                state.setParameter (ids::minMsb[(size_t) n], 60 + n, bank);
            }
        // A fader whose two controller numbers agree leaves its byte unchanged between the modes.
        state.setParameter (ids::fader2_cc_14b, 41, 0);

        state.setParameter (ids::midi14BitToggle, mode.off, ids::globalBank);
        const auto sevenBit = buildConfigurationMessages (deviceCode, state);
        state.setParameter (ids::midi14BitToggle, mode.on, ids::globalBank);
        const auto fourteenBit = buildConfigurationMessages (deviceCode, state);

        // The length must not depend on the mode, otherwise the offset-by-offset comparison below
        // would be meaningless.
        ASSERT_EQ (sevenBit[0].size(), sysex::controlsSize);
        ASSERT_EQ (fourteenBit[0].size(), sysex::controlsSize);
        EXPECT_EQ (sevenBit[1], fourteenBit[1]);
        EXPECT_EQ (sevenBit[2], fourteenBit[2]);

        EXPECT_EQ (sevenBit[0][resolutionOffset], 0);
        EXPECT_EQ (fourteenBit[0][resolutionOffset], 1);

        // Collects every fader controller offset, so the loop below can require all other bytes to
        // match between modes.
        std::set<size_t> faderCcBytes;
        for (int bank = 0; bank < ids::numBanks; ++bank)
            for (int n = 0; n < 4; ++n)
            {
                const auto offset = controlsOffset (bank, faderCcOffset + (size_t) n);
                faderCcBytes.insert (offset);
                EXPECT_EQ (sevenBit[0][offset], (juce::uint8) (40 + 4 * bank + n));
                EXPECT_EQ (fourteenBit[0][offset], bank == 0 && n == 1 ? 41 : (juce::uint8) (20 + 4 * bank + n));
            }

        for (size_t offset = 0; offset < sysex::controlsSize; ++offset)
        {
            if (offset != resolutionOffset && faderCcBytes.count (offset) == 0)
            {
                EXPECT_EQ (sevenBit[0][offset], fourteenBit[0][offset]) << "offset " << offset;
            }
        }
    }
}

TEST (ConfigurationMessages, FaderTextsArePaddedCutAndKeptToPrintableAscii)
{
    struct Case
    {
        juce::var text;
        const char* expected;
    };
    // Each field takes exactly five bytes. Shorter names are padded with spaces and longer ones
    // cut, and every character outside printable ASCII becomes a single '?', however many UTF-8
    // bytes it takes.
    const Case cases[] = {
        {"Volume", "Volum"},
        {"Pan", "Pan  "},
        {"", "     "},
        {"~ ok", "~ ok "},                                        // 0x7E is still printable
        {juce::String::fromUTF8 ("Gr\xc3\xbc\xc3\x9f"), "Gr?? "}, // two 2-byte characters
        {juce::String::fromUTF8 ("\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\xe3\x81\xae\xe5\x90\x8d\xe5\x89\x8d"),
         "?????"},                                                            // six 3-byte characters, cut after five
        {juce::String::fromUTF8 ("\xf0\x9f\x8e\xb9Keys"), "?Keys"},           // a 4-byte character
        {juce::String ("a\tb") + juce::String::charToString (0x7f), "a?b? "}, // control characters
        {63.9, "63.9 "},                                                      // a number is sent as its text
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("text " + describe (c.text));
        DefaultModel model;
        // Bank 2 fader 2, at text offset 45.
        model.state.setParameter (ids::fader2_text, c.text, 2);

        const auto messages = buildConfigurationMessages (deviceCode, model.state);
        const auto& texts = messages[1];
        ASSERT_EQ (texts.size(), sysex::textsSize);

        const auto at = (std::ptrdiff_t) textOffset (2, 2);
        EXPECT_EQ (Bytes (texts.begin() + at, texts.begin() + at + 5), textBytes (c.expected));

        // Every other field still says "unset": the text neither spilled over nor shifted anything.
        auto others = texts;
        // Removing the five bytes of the edited field must leave the other fifteen factory fields
        // exactly, so a longer or shorter write would shift them and fail here.
        others.erase (others.begin() + at, others.begin() + at + 5);
        EXPECT_EQ (others, repeated ("75 6E 73 65 74", 15));
        expectAllDataBytesInRange (messages);
    }
}

TEST (ConfigurationMessages, NumericValuesConvertLikeTheModelReadsThem)
{
    struct Case
    {
        juce::Identifier parameter;
        int bank;
        juce::var value;
        // Which payload to check: 0 controls, 1 texts, 2 display.
        int message;
        // Offset within that unframed payload.
        size_t offset;
        juce::uint8 expected;
    };
    // Strings are parsed with leading spaces allowed and fractions dropped (63.9 becomes 63), and
    // unparsable text gives 0. Values beyond the 32-bit range, huge doubles and 64-bit integers
    // clamp to 127; negatives and NaN give 0. The channel is only kept within a data byte, so 17
    // stays 17 and 1000 gives 127.
    const Case cases[] = {
        // What the editor and preset files store
        {ids::max1_msb, 1, 63.9, 0, controlsOffset (1, 8), 63},
        {ids::max1_msb, 1, "127.0", 0, controlsOffset (1, 8), 127},
        {ids::min3_lsb, 2, "63.9", 0, controlsOffset (2, 22), 63},
        {ids::button4_cc, 3, " 12", 0, controlsOffset (3, 3), 12},
        {ids::channel_select, 4, 16, 0, channelOffset, 0x10},
        {ids::channel_select, 4, 0.0, 0, channelOffset, 0x00},
        {ids::default_view, 4, true, 2, 0, 1},
        {ids::default_view, 4, "1", 2, 0, 1},
        {ids::default_view, 4, false, 2, 0, 0},
        {ids::max2_lsb, 0, "abc", 0, controlsOffset (0, 13), 0},
        // Out of range, as only an edited preset file brings them: clamped into a data byte
        {ids::fader1_cc, 0, 128, 0, controlsOffset (0, 4), 127},
        {ids::fader1_cc, 0, "200", 0, controlsOffset (0, 4), 127},
        {ids::fader1_cc, 0, 300.7, 0, controlsOffset (0, 4), 127},
        {ids::fader1_cc, 0, -1, 0, controlsOffset (0, 4), 0},
        {ids::fader1_cc, 0, "-3", 0, controlsOffset (0, 4), 0},
        {ids::fader1_cc, 0, -0.5, 0, controlsOffset (0, 4), 0},
        {ids::button1_cc, 1, "99999999999", 0, controlsOffset (1, 0), 127},
        {ids::button1_cc, 1, "4294967296", 0, controlsOffset (1, 0), 127},
        {ids::button1_cc, 1, "-99999999999", 0, controlsOffset (1, 0), 0},
        {ids::button1_cc, 1, 1.0e300, 0, controlsOffset (1, 0), 127},
        {ids::button1_cc, 1, (juce::int64) 5000000000, 0, controlsOffset (1, 0), 127},
        {ids::button1_cc, 1, std::numeric_limits<double>::quiet_NaN(), 0, controlsOffset (1, 0), 0},
        {ids::channel_select, 4, 17, 0, channelOffset, 17},
        {ids::channel_select, 4, 1000, 0, channelOffset, 127},
        // Brightness: scaled as doubles, then clamped
        {ids::screen_brightness, 4, 1.0, 2, 1, 4},
        {ids::screen_brightness, 4, "100", 2, 1, 127},
        {ids::screen_brightness, 4, 200.0, 2, 1, 127},
        {ids::screen_brightness, 4, -50.0, 2, 1, 0},
        {ids::led_brightness, 4, 1.0, 2, 2, 1},
        {ids::led_brightness, 4, 150, 2, 2, 127},
        {ids::led_brightness, 4, -1.0, 2, 2, 0},
        {ids::led_brightness, 4, "50.5", 2, 2, 64},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.parameter.toString() + " in bank " + juce::String (c.bank) + " = " + describe (c.value));
        DefaultModel model;
        model.state.setParameter (c.parameter, c.value, c.bank);

        const auto messages = buildConfigurationMessages (deviceCode, model.state);
        // Lengths are checked first, so a bad value cannot shift the layout unnoticed before the
        // byte is indexed.
        ASSERT_EQ (messages[0].size(), sysex::controlsSize);
        ASSERT_EQ (messages[2].size(), sysex::displaySize);
        EXPECT_EQ (messages[(size_t) c.message][c.offset], c.expected);
        expectAllDataBytesInRange (messages);
    }
}

// Screen brightness maps 1-100 to value * 124 / 100 + 3, and LED brightness to value * 127 / 100,
// both truncated. For example screen 52 gives 6448 / 100 + 3 = 67, and LED 99 gives 12573 / 100 =
// 125. The test requires the double scaling to agree with these integer results at every value
// tested.
TEST (ConfigurationMessages, BrightnessCoversTheEditorRangesWithoutRounding)
{
    DefaultModel model;

    for (int value = 1; value <= 100; value += 3)
    {
        model.state.setParameter (ids::screen_brightness, (double) value, ids::globalBank);
        EXPECT_EQ (buildConfigurationMessages (deviceCode, model.state)[2][1], value * 124 / 100 + 3) << value;
    }

    for (int value = 1; value <= 100; ++value)
    {
        model.state.setParameter (ids::led_brightness, (double) value, ids::globalBank);
        EXPECT_EQ (buildConfigurationMessages (deviceCode, model.state)[2][2], value * 127 / 100) << value;
    }
}

// A preset file brings every value as a string, and an old or edited one may lack parameters or
// whole lists; the messages must keep their layout, the missing fields standing at their factory values.
TEST (ConfigurationMessages, PresetWithMissingParametersKeepsEveryLength)
{
    DefaultModel model;
    auto& state = model.state;
    // The only two edits, so the expected messages below are the factory ones with these two
    // fields patched.
    state.setParameter (ids::fader2_cc, 42, 1);
    state.setParameter (ids::fader1_text, "Bass", 2);

    // Through XML and back, as a preset file is read: every value becomes a string.
    const auto xml = state.tree.createXml();
    ASSERT_NE (xml, nullptr);
    // Replacing the tree with its XML round trip turns every stored value into a string, as a
    // preset file brings them.
    state.tree = juce::ValueTree::fromXml (*xml);
    ASSERT_TRUE (state.tree.getChildWithName (ids::aList).getChild (0)[ids::value].isString());

    // Removes nodes from the global list and from bank lists, a whole list, and finally just the
    // value property of one node. Each missing field must come out at its factory value without
    // any byte moving.
    removeNode (state, ids::channel_select, ids::globalBank);
    removeNode (state, ids::led_brightness, ids::globalBank);
    removeNode (state, ids::max3_msb, 0);
    removeNode (state, ids::fader4_text, 2);
    state.tree.removeChild (state.tree.getChildWithName (ids::dList), nullptr);
    findNode (state, ids::min2_lsb, 1).removeProperty (ids::value, nullptr);

    auto expectedControls = Bytes (factoryControls.begin() + 1, factoryControls.end() - 1);
    // Bank 1 fader 2 controller: 5 + 24 + 4 + 1 = 34.
    expectedControls[controlsOffset (1, faderCcOffset + 1)] = 42;
    auto expectedTexts = Bytes (factoryTexts.begin() + 1, factoryTexts.end() - 1);
    const auto bass = textBytes ("Bass ");
    // Bank 2 fader 1 starts at text offset 40; "Bass" is padded to five bytes.
    std::copy (bass.begin(), bass.end(), expectedTexts.begin() + (std::ptrdiff_t) textOffset (2, 1));

    // Building reads the tree and adds nothing to it, so a second build sees the same tree.
    const auto before = state.tree.toXmlString();
    // A second build must give the same bytes, which would fail if the first build had added nodes
    // with different values.
    for (int upload = 1; upload <= 2; ++upload)
    {
        SCOPED_TRACE ("build " + juce::String (upload));
        const auto messages = buildConfigurationMessages (deviceCode, state);
        EXPECT_EQ (messages[0], expectedControls);
        EXPECT_EQ (messages[1], expectedTexts);
        EXPECT_EQ (messages[2], hexBytes ("00 7F 7F"));
    }

    // The removed node must not be created again by building.
    EXPECT_FALSE (findNode (state, ids::max3_msb, 0).isValid());
    EXPECT_EQ (state.tree.toXmlString(), before);
}

TEST (ConfigurationMessages, BuildingChangesNoValue)
{
    DefaultModel model;
    // An out-of-range number and a non-ASCII text, which building clamps and replaces in its
    // output but must not write back into the tree.
    model.state.setParameter (ids::max1_msb, 300, 0);
    model.state.setParameter (ids::fader1_text, juce::String::fromUTF8 ("\xc3\xa9t\xc3\xa9"), 0);
    const auto before = model.state.tree.toXmlString();

    buildConfigurationMessages (deviceCode, model.state);

    EXPECT_EQ (model.state.tree.toXmlString(), before);
}

//==============================================================================
TEST (Upload, ReportsWhereTheMessagesWentOrWhyNot)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<const char*, const char*>> devices; // name, identifier, in list order
        const char* refusing;
        // Position in the device list as it is when the upload runs; -1 means nothing was chosen.
        int position;
        UploadResult expected;
        const char* receiver; // identifier the messages reach, or nullptr
    };
    // Opening fails for a refused identifier, an empty identifier or a position past the end of
    // the list, and each of these must send nothing. A position still counts in the list of now,
    // so an output plugged in front shifts which one receives.
    const Case cases[] = {
        {"the chosen output", {{"Synth", "synth"}, {"VAXO", "vaxo"}}, "", 1, UploadResult::sent, "vaxo"},
        {"nothing chosen", {{"VAXO", "vaxo"}}, "", -1, UploadResult::noDevice, nullptr},
        {"nothing chosen, no outputs", {}, "", -1, UploadResult::noDevice, nullptr},
        {"an output that refuses to open", {{"VAXO", "vaxo"}}, "vaxo", 0, UploadResult::failed, nullptr},
        {"an output with an empty identifier", {{"VAXO", ""}}, "", 0, UploadResult::failed, nullptr},
        // The list changed after the chooser was filled: the position applies to the list of now.
        {"the chosen output was unplugged", {{"Synth", "synth"}}, "", 1, UploadResult::failed, nullptr},
        {"an output was plugged in before it",
         {{"New", "new"}, {"Synth", "synth"}, {"VAXO", "vaxo"}},
         "",
         1,
         UploadResult::sent,
         "synth"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        DefaultModel model;
        // With a node missing, the XML comparison below shows whether an upload ever fills the gap
        // in.
        removeNode (model.state, ids::fader1_cc, 0);
        const auto before = model.state.tree.toXmlString();

        RecordingMidiOutputs outputs;
        for (const auto& [name, identifier] : c.devices)
            outputs.addDevice (name, identifier);
        // Names the identifier whose opening the recording outputs make fail.
        outputs.setRefusesToOpen (c.refusing);

        EXPECT_EQ (uploadConfiguration (outputs, c.position, deviceCode, model.state), c.expected);
        // Whatever the outcome, no output may stay open after the call returns.
        EXPECT_EQ (outputs.getOpenOutputCount(), 0);
        // An upload reads the configuration and changes nothing in it, not even a missing node.
        EXPECT_EQ (model.state.tree.toXmlString(), before);

        if (c.receiver != nullptr)
        {
            ASSERT_EQ (outputs.getSentMessages().size(), 3u);
            for (const auto& message : outputs.getSentMessages())
                EXPECT_EQ (message.identifier, c.receiver);
            EXPECT_EQ (outputs.getSentBytes().size(), 190u);
            // A successful upload opens once and closes once, sending all three messages through
            // that one open.
            EXPECT_EQ (outputs.getOpenCount(), 1);
            EXPECT_EQ (outputs.getCloseCount(), 1);
        }
        else
        {
            EXPECT_TRUE (outputs.getSentMessages().empty());
            // Failed or skipped uploads must not leave a recorded open behind.
            EXPECT_EQ (outputs.getOpenCount(), 0);
        }
    }
}

TEST (Upload, EveryPressOpensSendsAndClosesAnew)
{
    DefaultModel model;
    RecordingMidiOutputs outputs;
    outputs.addDevice ("VAXO", "vaxo");

    for (int press = 1; press <= 2; ++press)
    {
        // Each press lists the devices again, then opens and closes the output; the counts must
        // grow by one per press.
        ASSERT_EQ (uploadConfiguration (outputs, 0, deviceCode, model.state), UploadResult::sent);
        EXPECT_EQ (outputs.getOpenCount(), press);
        EXPECT_EQ (outputs.getCloseCount(), press);
        EXPECT_EQ (outputs.getListCount(), press);
    }

    // The wire sees two full uploads back to back, with nothing in between.
    EXPECT_EQ (outputs.getSentBytes(),
               concat ({factoryControls, factoryTexts, factoryDisplay, factoryControls, factoryTexts, factoryDisplay}));
}

TEST (Upload, SendsTheConfigurationOfTheMomentOfThePress)
{
    DefaultModel model;
    RecordingMidiOutputs outputs;
    outputs.addDevice ("VAXO", "vaxo");

    ASSERT_EQ (uploadConfiguration (outputs, 0, deviceCode, model.state), UploadResult::sent);
    // A change between presses must show in the next upload, so state is read at upload time.
    model.state.setParameter (ids::channel_select, 9.0, ids::globalBank);
    ASSERT_EQ (uploadConfiguration (outputs, 0, deviceCode, model.state), UploadResult::sent);

    const auto& sent = outputs.getSentMessages();
    ASSERT_EQ (sent.size(), 6u);
    // Framed offset 4 is the channel byte, 1 at factory.
    EXPECT_EQ (sent[0].bytes[1 + channelOffset], 1);
    EXPECT_EQ (sent[3].bytes[1 + channelOffset], 9);
}

#if JUCE_LINUX
// The MIDI library reads the user's configuration files before anything else; a FIFO in their
// place would hold every list of the devices, and so the editor's start, for ever. The system's
// outputs and inputs then list nothing, open nothing, and say why.
TEST (SystemMidi, AConfigurationFileThatIsNoRegularFileKeepsTheMidiSystemShut)
{
    // Works inside the directory named by HOME, where the library looks for its per-user
    // configuration.
    const auto home = juce::File (juce::SystemStats::getEnvironmentVariable ("HOME", {}));
    const auto configHome = home.getChildFile (".config/alsa");
    ASSERT_TRUE (configHome.createDirectory());

    // Each of the two configuration locations is tried on its own, with the FIFO removed before
    // the next.
    for (const auto& path : {home.getChildFile (".asoundrc"), configHome.getChildFile ("asoundrc")})
    {
        SCOPED_TRACE (path.getFullPathName());
        // A named pipe readable and writable only by the owner; mkfifo returns 0 on success.
        ASSERT_EQ (::mkfifo (path.getFullPathName().toRawUTF8(), 0600), 0);

        // Both lists must be empty and opening must fail, instead of blocking on the FIFO.
        EXPECT_TRUE (MidiOutputs::system().getAvailableDevices().isEmpty());
        EXPECT_TRUE (MidiInputs::system().getAvailableDevices().isEmpty());
        EXPECT_EQ (MidiOutputs::system().openDevice ("anything"), nullptr);
        EXPECT_TRUE (
            MidiOutputs::system().getUnavailableReason().startsWith (path.getFullPathName() + " is not a regular file"))
            << MidiOutputs::system().getUnavailableReason();
        // Inputs and outputs must report the same reason.
        EXPECT_EQ (MidiInputs::system().getUnavailableReason(), MidiOutputs::system().getUnavailableReason());

        // Deleting the FIFO before the next path keeps the two cases apart.
        ASSERT_TRUE (path.deleteFile());
    }

    // Once both FIFOs are gone, the reason must no longer name them, so the system is not kept
    // shut by the earlier failure.
    EXPECT_FALSE (MidiOutputs::system().getUnavailableReason().contains ("is not a regular file"));
}
#endif
