#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <array>
#include <vector>

class ControllerState;

using SysExPayload = std::vector<juce::uint8>;

// The three SysEx payloads (without 0xF0 and 0xF7) that carry a whole configuration to the unit:
// controls (101 bytes), fader texts (80 bytes) and display settings (3 bytes). The unit parses
// them by position, so every field is always present: a parameter that is missing or undefined
// is sent with its factory value, and every byte is kept within 0..127.
//
// When `adjustments` is given, every value that could not be sent as stored is listed there.
struct EncodingAdjustment
{
    enum class Kind
    {
        clamped,           // a number outside what one data byte holds, sent as 0 or 127
        charactersReplaced // a text with characters the display cannot show, sent with "?"
    };

    Kind kind;
    juce::Identifier parameter;
    int bank;
    juce::var storedValue;
};

std::array<SysExPayload, 3> buildConfigurationMessages (int deviceCode, ControllerState& state,
                                                        std::vector<EncodingAdjustment>* adjustments = nullptr);

// The same from a settings tree, which is only read: nothing is created in it, no lock is taken.
std::array<SysExPayload, 3> buildConfigurationMessages (int deviceCode, const juce::ValueTree& configuration,
                                                        std::vector<EncodingAdjustment>* adjustments = nullptr);

// The three messages as they go over the wire and into a .syx file: each framed 0xF0 ... 0xF7,
// one after the other.
juce::MemoryBlock frameConfigurationMessages (const std::array<SysExPayload, 3>& payloads);

// The display-message bytes of the two brightness values, as the encoder computes them.
juce::uint8 screenBrightnessByte (double percent);
juce::uint8 ledBrightnessByte (double percent);

namespace sysex
{
// The device code whose three low bytes open the first configuration message; the editor and
// vaxo-cli both send it.
inline constexpr int deviceCode = 0x010100;

inline constexpr size_t controlsSize = 101;
inline constexpr size_t textsSize = 80;
inline constexpr size_t displaySize = 3;
inline constexpr int textFieldLength = 5;
} // namespace sysex

// What the unit's display makes of a name: the first five characters, each printable ASCII
// character as it is and any other as "?", filled up with spaces. The encoder sends exactly these
// characters, so what the editor previews is what the unit shows.
struct UnitDisplayText
{
    juce::String characters;                             // always five
    std::array<bool, sysex::textFieldLength> replaced{}; // which of them stand for a character the display cannot show
    int numCut = 0;                                      // how many characters of the name come after the fifth
};

UnitDisplayText unitDisplayText (const juce::String& name);
