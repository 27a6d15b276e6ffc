/*
 * Checks the configuration decoder against the encoder. Each test builds a configuration on a
 * fresh DefaultModel, encodes it into three framed SysEx messages, and decodes those bytes into a
 * ValueTree. Most tests then encode that tree again and require the same hex. Other tests check
 * that fields the messages leave out keep their factory value, that each brightness and number
 * byte reads as one chosen value, and that damaged input is refused with its reason while the tree
 * handed in stays as it was.
 */
#include "device/ConfigurationDecoder.h"
#include "model/ControlRanges.h"
#include "model/ControllerState.h"
#include "model/Defaults.h"
#include "model/Identifiers.h"
#include "support/DefaultModel.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
// The same code goes to both the encoder and the decoder, so every stream built here carries it.
// The refusal case that changes framed byte 2 expects a mismatch against this value.
constexpr int deviceCode = 0x010100;

using testing_support::DefaultModel;

// Wraps each payload in F0 … F7 and appends the three messages in order. A first payload of n
// bytes therefore puts its F7 at index 1 + n, which is the offset the refusal test calls
// controlsEnd.
std::vector<juce::uint8> framed (const std::array<SysExPayload, 3>& payloads)
{
    std::vector<juce::uint8> bytes;
    for (const auto& payload : payloads)
    {
        bytes.push_back (0xf0);
        bytes.insert (bytes.end(), payload.begin(), payload.end());
        bytes.push_back (0xf7);
    }
    return bytes;
}

std::vector<juce::uint8> encode (ControllerState& state)
{
    // Uses the fixed device code, so the decoder's check against deviceCode passes.
    return framed (buildConfigurationMessages (deviceCode, state));
}

// Decodes the bytes and encodes the result again.
std::vector<juce::uint8> roundTrip (const std::vector<juce::uint8>& bytes, juce::ValueTree& decoded)
{
    // EXPECT rather than ASSERT, so a failed decode is reported but the caller's hex comparison
    // still runs and shows both streams.
    const auto result = decodeConfigurationMessages (bytes.data(), bytes.size(), deviceCode, decoded);
    EXPECT_TRUE (result.wasOk()) << result.getErrorMessage();

    // A bare state whose tree is replaced by the decoded one. The second encoding therefore sees
    // only what the decoder produced, with no factory values filled in from a DefaultModel.
    ControllerState state (ids::root, nullptr);
    state.tree = decoded;
    return encode (state);
}

std::string hexOf (const std::vector<juce::uint8>& bytes)
{
    // Hex text makes a failed EXPECT_EQ print both byte streams in a form that can be compared by
    // eye.
    return juce::String::toHexString (bytes.data(), (int) bytes.size()).toStdString();
}
} // namespace

// Configurations made to reach every kind of byte: both resolutions, every brightness the editor
// offers, names that are padded, cut or replaced, and every value a numeric byte can hold.
TEST (ConfigurationDecoder, EveryCraftedConfigurationEncodesBackToTheSameBytes)
{
    // Each case is a name for SCOPED_TRACE and a change applied to a factory model before
    // encoding.
    std::vector<std::pair<std::string, std::function<void (ControllerState&)>>> cases{
        {"factory", [] (ControllerState&) {}},
        {"14-bit ranges",
         [] (ControllerState& s)
         {
             // The 14-bit controller numbers are sent only with this toggle on, as the
             // factory-value test shows for fader2_cc_14b. This case therefore reaches the 14-bit
             // fields and the msb/lsb range bytes.
             s.setParameter (ids::midi14BitToggle, true, ids::globalBank);
             s.setParameter (ids::fader3_cc_14b, 31, 2);
             s.setParameter (ids::max2_msb, 64, 1);
             s.setParameter (ids::max2_lsb, 8, 1);
             s.setParameter (ids::min2_lsb, 127, 1);
         }},
        {"names",
         [] (ControllerState& s)
         {
             s.setParameter (ids::fader1_text, "Pan", 0);
             // An empty name, a name with a non-ASCII character and a name with surrounding spaces
             // reach the padding, cutting and replacing of text bytes.
             s.setParameter (ids::fader2_text, "", 0);
             s.setParameter (ids::fader3_text, "Volume", 1);
             s.setParameter (ids::fader4_text, juce::String::fromUTF8 ("L\xc3\xa4uft"), 3);
             s.setParameter (ids::fader1_text, "  x  ", 2);
         }},
        {"values outside the editor's ranges",
         [] (ControllerState& s)
         {
             // Values below zero, above 127 and non-integral brightnesses, which the encoder must
             // still fit into 7-bit data bytes.
             s.setParameter (ids::channel_select, 200, ids::globalBank);
             s.setParameter (ids::fader1_cc, -5, 0);
             s.setParameter (ids::default_view, 9, ids::globalBank);
             s.setParameter (ids::screen_brightness, -1.0, ids::globalBank);
             s.setParameter (ids::led_brightness, 3.2, ids::globalBank);
         }},
    };

    // Steps of 3 give 1, 4, … 100: 34 display settings.
    for (int step = 1; step <= 100; step += 3)
        cases.emplace_back ("display brightness " + std::to_string (step), [step] (ControllerState& s)
                            { s.setParameter (ids::screen_brightness, (double) step, ids::globalBank); });

    for (int percent = 1; percent <= 100; ++percent)
        cases.emplace_back ("LED brightness " + std::to_string (percent), [percent] (ControllerState& s)
                            { s.setParameter (ids::led_brightness, (double) percent, ids::globalBank); });

    // 128 cases, each giving every non-string parameter in every bank the same byte value. The
    // toggle is skipped so the resolution stays at its factory setting.
    for (int byte = 0; byte <= 127; ++byte)
        cases.emplace_back ("every numeric byte " + std::to_string (byte),
                            [byte] (ControllerState& s)
                            {
                                defaults::forEachParameter (
                                    [&s, byte] (const juce::Identifier& parameter, int bank)
                                    {
                                        if (defaults::valueFor (parameter, bank).isString() ||
                                            parameter == ids::midi14BitToggle)
                                            return;
                                        s.setParameter (parameter, byte, bank);
                                    });
                            });

    // A fresh model per case, so one case's changes never carry into the next.
    for (const auto& [name, prepare] : cases)
    {
        SCOPED_TRACE (name);
        DefaultModel model;
        prepare (model.state);
        const auto bytes = encode (model.state);

        juce::ValueTree decoded;
        EXPECT_EQ (hexOf (roundTrip (bytes, decoded)), hexOf (bytes));
    }
}

// Random configurations, values of every type and size included, as a property: decoding what the
// encoder made and encoding it again gives the same bytes.
TEST (ConfigurationDecoder, RandomConfigurationsEncodeBackToTheSameBytes)
{
    // A fixed seed makes a failing round reproducible from its number.
    juce::Random random (20261217);

    for (int round = 0; round < 300; ++round)
    {
        DefaultModel model;
        defaults::forEachParameter (
            [&random, &model] (const juce::Identifier& parameter, int bank)
            {
                juce::var value;
                // Any type goes to any parameter. The five branches give an int in [-300, 300), a
                // double in [-100, 300), a bool, a numeric string with an "x" appended, and text
                // of 0 to 8 code points between 1 and 0x2FFE.
                switch (random.nextInt (5))
                {
                case 0:
                    value = random.nextInt ({-300, 300});
                    break;
                case 1:
                    value = random.nextDouble() * 400.0 - 100.0;
                    break;
                case 2:
                    value = random.nextBool();
                    break;
                case 3:
                    value = juce::String (random.nextInt (200)) + "x";
                    break;
                default:
                {
                    juce::String text;
                    // The loop runs nextInt (9) times, so the text may be empty.
                    for (int i = random.nextInt (9); --i >= 0;)
                        text += (juce::juce_wchar) random.nextInt ({1, 0x2fff});
                    value = text;
                }
                }
                model.state.setParameter (parameter, value, bank);
            });

        const auto bytes = encode (model.state);
        juce::ValueTree decoded;
        // ASSERT stops at the first round that differs and names it.
        ASSERT_EQ (hexOf (roundTrip (bytes, decoded)), hexOf (bytes)) << "round " << round;
    }
}

TEST (ConfigurationDecoder, WhatTheMessagesDoNotCarryKeepsItsFactoryValue)
{
    DefaultModel model;
    model.state.setParameter (ids::button3_text, "Mute", 1);
    // At 7-bit resolution this 14-bit number is not in the bytes, so the decoded tree must show
    // the factory value instead.
    model.state.setParameter (ids::fader2_cc_14b, 30, 0); // not sent at 7-bit
    model.state.setParameter (ids::fader2_cc, 77, 0);
    const auto bytes = encode (model.state);

    juce::ValueTree decoded;
    ASSERT_TRUE (decodeConfigurationMessages (bytes.data(), bytes.size(), deviceCode, decoded).wasOk());
    ControllerState state (ids::root, nullptr);
    state.tree = decoded;

    // The name "Mute" is not carried by the messages, so the decoded tree reports the factory
    // name, not "Mute".
    EXPECT_EQ (state.getParameter (ids::button3_text, 1).toString(), "unset");
    // The 14-bit number set to 30 reads back as the factory 1, while the 7-bit number that is sent
    // reads back as 77.
    EXPECT_EQ ((int) state.getParameter (ids::fader2_cc_14b, 0), 1);
    EXPECT_EQ ((int) state.getParameter (ids::fader2_cc, 0), 77);
    // Pins the decoded tree's child count, so a decoder that adds or drops a top-level node fails.
    EXPECT_EQ (decoded.getNumChildren(), 5);
}

// Several values encode to each byte; a byte reads as the one the control offers, else the one
// nearest its range. Every byte of the two brightness fields, and a number field at and beyond
// its control's range.
TEST (ConfigurationDecoder, EachByteReadsAsTheValueNearestItsControlsRange)
{
    DefaultModel model;
    const auto factory = encode (model.state);
    // For a factory stream of N bytes, F7 is at N - 1, LEDs at N - 2, display at N - 3 and view at
    // N - 4 = displayAt.
    const auto displayAt = factory.size() - 4; // [view] [display] [LEDs] F7 end the bytes

    // Each field pairs a parameter, its byte index and its encoding function. This lets the loop
    // check that the value read from a byte encodes back to that byte.
    const struct
    {
        juce::Identifier parameter;
        size_t offset;
        juce::uint8 (*encode) (double);
    } fields[] = {
        {ids::screen_brightness, displayAt + 1, screenBrightnessByte},
        {ids::led_brightness, displayAt + 2, ledBrightnessByte},
    };

    for (const auto& field : fields)
    {
        // Dereferences without a check, so both brightness parameters must have a range in
        // controlRanges.
        const auto range = *controlRanges::rangeOf (field.parameter);

        for (int byte = 0; byte < 128; ++byte)
        {
            SCOPED_TRACE (field.parameter.toString() + " byte " + juce::String (byte));
            auto bytes = factory;
            bytes[field.offset] = (juce::uint8) byte;

            juce::ValueTree decoded;
            // Every one of the 128 bytes must survive decode and encode unchanged, and the value
            // read must encode to it.
            ASSERT_EQ (hexOf (roundTrip (bytes, decoded)), hexOf (bytes));
            ControllerState state (ids::root, nullptr);
            state.tree = decoded;
            const auto value = (double) state.getParameter (field.parameter, ids::globalBank);
            ASSERT_EQ (field.encode (value), byte);

            // A value the control offers needs no more checks. The rest covers values the decoder
            // had to pick outside what the control offers.
            if (controlRanges::offers (range, value))
                continue;

            // Not offered: no step of the control gives the byte, and a value beyond the range has
            // nothing in hundredths between it and the range that does.
            for (int step = range.lowest; step <= range.highest; step += range.step)
                EXPECT_NE (field.encode (step), byte) << step;

            // Works in hundredths and walks from the value toward the range. Every hundredth in
            // between must encode to a different byte, so the value read is the candidate nearest
            // the range. For display byte 0, read as -1.62, h runs from -161 up to just under
            // range.lowest * 100.
            const auto hundredths = juce::roundToInt (value * 100);
            for (int h = hundredths + 1; h < range.lowest * 100; ++h)
                EXPECT_NE (field.encode (h / 100.0), byte) << h;
            for (int h = hundredths - 1; h > range.highest * 100; --h)
                EXPECT_NE (field.encode (h / 100.0), byte) << h;
        }
    }

    // As the user reads them: bytes below what 1 % gives come from just below 1 %.
    const struct
    {
        juce::Identifier parameter;
        int byte;
        double value;
    } read[] = {
        {ids::screen_brightness, 0, -1.62}, {ids::screen_brightness, 2, -0.01}, {ids::screen_brightness, 3, 0.8},
        {ids::screen_brightness, 4, 1.0},   {ids::screen_brightness, 5, 2.0},   {ids::screen_brightness, 127, 100.0},
        {ids::led_brightness, 0, 0.78},     {ids::led_brightness, 1, 1.0},      {ids::led_brightness, 127, 100.0},
    };

    // Exact double equality, so the decoder must produce these values exactly; byte 0 of the
    // display reads -1.62, not a rounded 1 %.
    for (const auto& r : read)
    {
        SCOPED_TRACE (r.parameter.toString() + " byte " + juce::String (r.byte));
        auto bytes = factory;
        // The display byte follows the view byte and the LED byte follows the display byte.
        bytes[r.parameter == ids::screen_brightness ? displayAt + 1 : displayAt + 2] = (juce::uint8) r.byte;
        juce::ValueTree decoded;
        // The returned bytes are not compared here. Only the value read is checked, while
        // roundTrip still expects the decode to succeed.
        roundTrip (bytes, decoded);
        ControllerState state (ids::root, nullptr);
        state.tree = decoded;
        EXPECT_EQ ((double) state.getParameter (r.parameter, ids::globalBank), r.value);
    }

    // A number byte is its own value: the only one that encodes to it, or, for 0 and 127, the one
    // of all those the encoder fits into the byte that lies nearest the range, which starts at 0.
    for (const auto& [offset, parameter] : {std::pair<size_t, juce::Identifier>{4, ids::channel_select},
                                            std::pair<size_t, juce::Identifier>{1 + 5 + 4, ids::fader1_cc},
                                            std::pair<size_t, juce::Identifier>{displayAt, ids::default_view}})
    {
        // Both ends, 0 and 127, are where several values share a byte. Each must read as the value
        // nearest the range, while the others must read back as themselves.
        for (int byte : {0, 1, 16, 17, 119, 120, 127})
        {
            SCOPED_TRACE (parameter.toString() + " byte " + juce::String (byte));
            auto bytes = factory;
            bytes[offset] = (juce::uint8) byte;
            juce::ValueTree decoded;
            ASSERT_EQ (hexOf (roundTrip (bytes, decoded)), hexOf (bytes));
            ControllerState state (ids::root, nullptr);
            state.tree = decoded;
            // fader1_cc is stored per bank and read from bank 0. The channel and view are read
            // from the global bank.
            EXPECT_EQ ((int) state.getParameter (parameter, parameter == ids::fader1_cc ? 0 : ids::globalBank), byte);
        }
    }
}

// Anything the encoder would not have produced is refused with what is wrong, and the
// configuration handed in stays as it was.
TEST (ConfigurationDecoder, RefusesWhatTheEncoderCannotProduce)
{
    DefaultModel model;
    const auto good = encode (model.state);
    const auto controlsEnd = 1 + sysex::controlsSize; // index of the first message's F7

    using Bytes = std::vector<juce::uint8>;
    // The damage follows the framing. The third message is F0, 3 data bytes and F7, so dropping 5
    // bytes leaves two messages, and erasing end - 3 to end - 1 leaves one data byte. controlsEnd
    // + 2 is the first data byte of message 2, past its F0. 0x90 has the high bit set, which no
    // data byte may have.
    const struct
    {
        const char* name;
        std::function<void (Bytes&)> damage;
        const char* reason;
    } cases[] = {
        {"empty file", [] (Bytes& b) { b.clear(); }, "ends after 0 of the 3 messages"},
        {"two messages only", [] (Bytes& b) { b.resize (b.size() - 5); }, "ends after 2 of the 3 messages"},
        {"a data byte short", [=] (Bytes& b) { b.erase (b.begin() + (long) controlsEnd - 1); },
         "message 1 (controls) has 100 data bytes; it must have 101"},
        {"one data byte", [] (Bytes& b) { b.erase (b.end() - 3, b.end() - 1); },
         "message 3 (display) has 1 data byte; it must have 3"},
        {"no F0", [] (Bytes& b) { b[0] = 0x01; }, "message 1 (controls) does not start with F0"},
        {"no F7", [=] (Bytes& b) { b.erase (b.begin() + (long) controlsEnd); },
         "message 1 (controls) does not end with F7"},
        {"no F7 at the end", [] (Bytes& b) { b.pop_back(); }, "message 3 (display) does not end with F7"},
        {"wrong device code", [] (Bytes& b) { b[2] = 0x02; }, "wrong device code 01 02 00; this unit's is 01 01 00"},
        {"a status byte inside", [] (Bytes& b) { b[10] = 0x90; }, "data byte 10 is 0x90"},
        {"a fourth message",
         [] (Bytes& b) {
             b.insert (b.end(), {0xf0, 0x01, 0xf7});
         },
         "a fourth message"},
        {"trailing bytes",
         [] (Bytes& b) {
             b.insert (b.end(), {0x00, 0x00});
         },
         "2 bytes follow the third message"},
        {"resolution byte 2", [] (Bytes& b) { b[5] = 0x02; }, "the resolution byte is 2"},
        {"a text byte the display cannot show", [=] (Bytes& b) { b[controlsEnd + 2] = 0x7f; },
         "message 2 (texts): byte 1 is 0x7F"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto bytes = good;
        c.damage (bytes);

        // A ValueTree copy refers to the model's own tree, so the final check requires the decoder
        // to leave the handle it was given pointing at that tree.
        auto configuration = model.state.tree;
        const auto result = decodeConfigurationMessages (bytes.data(), bytes.size(), deviceCode, configuration);

        EXPECT_TRUE (result.failed());
        // The reason only has to appear in the message, so extra context around it does not fail
        // the case.
        EXPECT_TRUE (result.getErrorMessage().contains (c.reason)) << result.getErrorMessage();
        EXPECT_EQ (configuration, model.state.tree);
    }
}
