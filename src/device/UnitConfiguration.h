#pragma once

#include "ConfigurationMessages.h"

#include <array>

// What the unit does with a configuration, as far as its MIDI output goes: the channel it sends
// on, the resolution of its faders, and per bank the controller each fader sends with the range of
// values it covers, and the number each button sends.
//
// It is read from the controls message, the very bytes the unit receives, so what the editor
// expects to hear is what an upload of the same configuration makes the unit send: a value the
// encoder had to clamp or fill in is expected as sent, not as stored.
struct UnitConfiguration
{
    static constexpr int numBanks = 4;
    static constexpr int numControls = 4; // faders, and buttons, per bank

    struct Fader
    {
        // In 7-bit mode the controller of the fader; in 14-bit mode the controller of its most
        // significant 7 bits, the least significant ones following on controller + 32.
        int controller = 0;
        // The values the fader sends at the bottom and at the top of its travel, on the 7-bit
        // (0..127) or 14-bit (0..16383) scale. The bottom may lie above the top: the fader then
        // runs the other way.
        int bottom = 0;
        int top = 127;

        // Where a value lies between the two ends, 0 at the bottom and 1 at the top, clamped.
        double positionOf (int value) const noexcept;
        // The value the fader sends at a position between 0 (bottom) and 1 (top).
        int valueAt (double position) const noexcept;
        bool covers (int value) const noexcept;

        bool operator== (const Fader&) const = default;
    };

    struct Bank
    {
        std::array<Fader, numControls> faders;
        std::array<int, numControls> buttons{};

        bool operator== (const Bank&) const = default;
    };

    // 1..16; 0 (or a value no channel has) when the unit may send on any channel.
    int channel = 1;
    bool fourteenBit = false;
    std::array<Bank, numBanks> banks;

    bool operator== (const UnitConfiguration&) const = default;

    bool anyChannel() const noexcept { return channel < 1 || channel > 16; }
    bool acceptsChannel (int midiChannel) const noexcept { return anyChannel() || midiChannel == channel; }

    // The configuration a settings tree makes the unit hold once uploaded, read from the controls
    // message the encoder builds of it. The tree is only read.
    static UnitConfiguration fromSettings (const juce::ValueTree& settings);

    static juce::String bankName (int bank) { return juce::String::charToString ((juce::juce_wchar) ('A' + bank)); }
};
