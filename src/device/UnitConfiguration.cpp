/*
 * Derives a UnitConfiguration by building the configuration messages from settings and reading the
 * first message at fixed byte offsets, so what it holds is what an upload would send. Each bank
 * occupies bankBlockSize bytes after the channel and resolution bytes, in groups of numControls
 * for buttons, controllers and the four range parts. Fader helpers convert between raw values and
 * a 0..1 position.
 */
#include "UnitConfiguration.h"

#include <cmath>

namespace
{
constexpr size_t channelOffset = 3;
constexpr size_t resolutionOffset = 4;
constexpr size_t firstBankOffset = 5;
constexpr size_t bankBlockSize = 24;
constexpr size_t buttonsOffset = 0, controllersOffset = 4, maxMsbOffset = 8, maxLsbOffset = 12, minMsbOffset = 16,
                 minLsbOffset = 20;
} // namespace

// For example, bottom 0 and top 127 with value 64 gives 64/127, about 0.504. Values outside the
// range are clamped to 0 or 1.
double UnitConfiguration::Fader::positionOf (int value) const noexcept
{
    // A fader whose two ends are the same value sends nothing else; that value counts as its top.
    if (bottom == top)
        return value >= top ? 1.0 : 0.0;

    // A range with bottom above top still maps bottom to 0 and top to 1, because the signs cancel.
    return juce::jlimit (0.0, 1.0, (double) (value - bottom) / (double) (top - bottom));
}

int UnitConfiguration::Fader::valueAt (double position) const noexcept
{
    const auto clamped = juce::jlimit (0.0, 1.0, position);
    // For example, position 0.5 on 0..127 gives 0 + lround(63.5) = 64.
    return bottom + (int) std::lround (clamped * (double) (top - bottom));
}

bool UnitConfiguration::Fader::covers (int value) const noexcept
{
    // Inverted ranges are covered as well, because the ends are ordered before comparing.
    return value >= juce::jmin (bottom, top) && value <= juce::jmax (bottom, top);
}

UnitConfiguration UnitConfiguration::fromSettings (const juce::ValueTree& settings)
{
    // Only the first built message is read; it holds the channel, resolution and bank data at
    // these offsets.
    const auto controls = buildConfigurationMessages (sysex::deviceCode, settings)[0];
    UnitConfiguration unit;
    unit.channel = controls[channelOffset];
    unit.fourteenBit = controls[resolutionOffset] != 0;

    for (size_t b = 0; b < (size_t) numBanks; ++b)
    {
        // Bank b starts at 5 + 24·b, so bank 1's block begins at byte 29.
        const auto* block = controls.data() + firstBankOffset + b * bankBlockSize;
        auto& bank = unit.banks[b];

        for (size_t n = 0; n < (size_t) numControls; ++n)
        {
            bank.buttons[n] = block[buttonsOffset + n];

            auto& fader = bank.faders[n];
            fader.controller = block[controllersOffset + n];

            // The range is sent as two 7-bit parts; in 7-bit mode the unit uses the upper part alone.
            if (unit.fourteenBit)
            {
                // For example, MSB 127 and LSB 127 give 127·128 + 127 = 16383.
                fader.bottom = block[minMsbOffset + n] * 128 + block[minLsbOffset + n];
                fader.top = block[maxMsbOffset + n] * 128 + block[maxLsbOffset + n];
            }
            else
            {
                fader.bottom = block[minMsbOffset + n];
                fader.top = block[maxMsbOffset + n];
            }
        }
    }

    return unit;
}
