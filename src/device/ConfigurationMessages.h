#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <vector>

class ControllerState;

using SysExPayload = std::vector<juce::uint8>;

// The three SysEx payloads (without 0xF0 and 0xF7) that carry a whole configuration to the unit:
// controls (101 bytes), fader texts (80 bytes) and display settings (3 bytes). The unit parses
// them by position, so every field is always present: a parameter that is missing or undefined
// is sent with its factory value, and every byte is kept within 0..127.
std::array<SysExPayload, 3> buildConfigurationMessages (int deviceCode, ControllerState& state);

namespace sysex
{
inline constexpr size_t controlsSize = 101;
inline constexpr size_t textsSize = 80;
inline constexpr size_t displaySize = 3;
inline constexpr int textFieldLength = 5;
} // namespace sysex
