#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <vector>

class ParameterTable;

// Two controls of one bank that send the same message, so that whatever hears the unit cannot
// tell them apart. A conflict is allowed (a user may want two faders on one controller); it is
// shown, never refused.
//
// The configuration is read as the encoder reads it: a missing parameter counts as its factory
// value, and a number is taken as the unit receives it (a whole number within 0..127), also when
// the controls do not offer it. Only what the resolution in use sends counts: in 7-bit mode the
// 7-bit controller numbers, in 14-bit mode the 14-bit ones. Buttons send notes and faders
// controllers, so a fader and a button never conflict, and a bank is only ever played alone, so
// the same numbers in two banks are no conflict either.
namespace conflicts
{
struct Control
{
    enum class Kind
    {
        fader,
        button
    };

    Kind kind;
    int bank;  // 0..3, banks A..D
    int index; // fader or button number minus one

    // "bank B fader 2"
    juce::String name() const;

    bool operator== (const Control&) const = default;
};

struct Conflict
{
    enum class Kind
    {
        sameController,   // 7-bit: both faders send controller `number`
        samePair,         // 14-bit: both send the pair `number` (MSB) and `number` + 32 (LSB)
        overlappingPairs, // 14-bit: `number` is the LSB of `first` and the MSB of `second`
        sameNote          // both buttons send note `number`
    };

    Kind kind;
    Control first; // the lower-numbered control, except for overlappingPairs (see Kind)
    Control second;
    int number;

    // The control the conflict pairs with `control`, which must be one of the two.
    const Control& other (const Control& control) const { return control == first ? second : first; }

    // "bank B fader 2 and fader 3 both send CC 21"
    juce::String describe() const;

    bool operator== (const Conflict&) const = default;
};

// Every conflict of the configuration, bank A to D, faders before buttons, in the order of the
// controls. Three controls on one message make three conflicts, one for each two of them.
std::vector<Conflict> find (const ParameterTable& configuration);

// The same from a settings tree, which is only read: nothing is created in it.
std::vector<Conflict> find (const juce::ValueTree& configuration);
} // namespace conflicts
