#include "Conflicts.h"

#include "ControlRanges.h"
#include "Identifiers.h"
#include "ParameterTable.h"

#include <array>

namespace conflicts
{
namespace
{
    constexpr int highestDataByte = 127;

    // A 14-bit fader sends its MSB on its controller and its LSB 32 above it, the usual convention
    // and the one the editor listens for. So the pairs of two faders share a message not only when
    // their controllers are equal but also when they lie 32 apart: with fader 1 on 1 (LSB on 33) and
    // fader 2 on 33, controller 33 carries fader 1's fine part and fader 2's coarse part, and what
    // hears it cannot tell which fader moved. The editor's controls offer 0..31, where pairs never
    // overlap; a preset file may hold any number, and the unit receives it as it is (within one
    // data byte). A controller above 95 has no LSB controller at all, so it only meets the pair of
    // a controller 32 below it.
    constexpr int lsbControllerOffset = 32;

    bool fourteenBitInUse (const ParameterTable& table)
    {
        return controlRanges::wholeNumberAsSent (table.valueAsSent (ids::midi14BitToggle, ids::globalBank)) != 0;
    }

    const char* controlWord (Control::Kind kind) { return kind == Control::Kind::fader ? "fader" : "button"; }

    juce::String cc (int number) { return "CC " + juce::String (number); }
} // namespace

juce::String Control::name() const
{
    return "bank " + juce::String::charToString ((juce::juce_wchar) ('A' + bank)) + " " + controlWord (kind) + " " +
           juce::String (index + 1);
}

juce::String Conflict::describe() const
{
    // Always two controls of one bank: the bank is named once.
    auto text =
        first.name() + " and " + controlWord (second.kind) + " " + juce::String (second.index + 1) + " both send ";

    switch (kind)
    {
    case Kind::sameController:
        return text + cc (number);
    case Kind::samePair:
        if (number + lsbControllerOffset > highestDataByte)
            return text + cc (number) + " (14-bit)";
        return text + "the 14-bit pair " + cc (number) + " and " + cc (number + lsbControllerOffset);
    case Kind::overlappingPairs:
        return text + cc (number) + " (the LSB of fader " + juce::String (first.index + 1) + ", the MSB of fader " +
               juce::String (second.index + 1) + ")";
    case Kind::sameNote:
        return text + "note " + juce::String (number);
    }

    return text;
}

std::vector<Conflict> find (const ParameterTable& configuration)
{
    std::vector<Conflict> found;
    const auto fourteenBit = fourteenBitInUse (configuration);
    const auto& faderControllers = fourteenBit ? ids::faderCc14b : ids::faderCc;

    for (int bank = 0; bank < ids::numBanks; ++bank)
    {
        std::array<int, 4> faders{}, buttons{};
        for (size_t n = 0; n < 4; ++n)
        {
            faders[n] = configuration.dataByteAsSent (faderControllers[n], bank);
            buttons[n] = configuration.dataByteAsSent (ids::buttonCc[n], bank);
        }

        const auto fader = [bank] (int n) { return Control{Control::Kind::fader, bank, n}; };
        const auto button = [bank] (int n) { return Control{Control::Kind::button, bank, n}; };

        for (int a = 0; a < 4; ++a)
        {
            for (int b = a + 1; b < 4; ++b)
            {
                const auto ca = faders[(size_t) a], cb = faders[(size_t) b];

                if (ca == cb)
                    found.push_back ({fourteenBit ? Conflict::Kind::samePair : Conflict::Kind::sameController,
                                      fader (a), fader (b), ca});
                else if (fourteenBit && ca + lsbControllerOffset == cb)
                    found.push_back ({Conflict::Kind::overlappingPairs, fader (a), fader (b), cb});
                else if (fourteenBit && cb + lsbControllerOffset == ca)
                    found.push_back ({Conflict::Kind::overlappingPairs, fader (b), fader (a), ca});
            }
        }

        for (int a = 0; a < 4; ++a)
            for (int b = a + 1; b < 4; ++b)
                if (buttons[(size_t) a] == buttons[(size_t) b])
                    found.push_back ({Conflict::Kind::sameNote, button (a), button (b), buttons[(size_t) a]});
    }

    return found;
}

std::vector<Conflict> find (const juce::ValueTree& configuration) { return find (ParameterTable (configuration)); }
} // namespace conflicts
