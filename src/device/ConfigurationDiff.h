#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <vector>

// What differs between two configurations, one line per parameter:
// "bank B fader 2 controller (7-bit): 21 → 22".
namespace configurationDiff
{
enum class Terms
{
    // Every parameter as stored, both controller numbers of each fader, the button names and
    // every name in full: what differs between two presets. Numbers compare by value ("64" and
    // 64.0 are equal); a missing parameter counts as its factory value, as the editor loads it.
    everyParameter,

    // What the unit receives: each side is first made what an upload of it gives the unit, so a
    // preset and the .syx made from it are equal. Only what is sent is compared (the controller
    // of the resolution in use, names as the display shows them, no button names), and numbers
    // as they arrive (clamped to a data byte, brightness as its byte).
    asTheUnitReceives
};

struct Difference
{
    // The parameter on the second side, and its bank (0..3 banks A..D, 4 the global section):
    // which control of the second configuration to mark.
    juce::Identifier parameter;
    int bank;

    juce::String what;   // "bank B fader 2 controller (7-bit)", "MIDI channel"
    juce::String before; // the first side's value: "21", "14-bit", or a name as it is
    juce::String after;  // the second side's
    bool isName = false; // before and after are names: shown in quotes

    // "bank B fader 2 controller (7-bit): 21 → 22", names in double quotes.
    juce::String describe() const;
};

// The differences from `first` to `second`: the global section, then banks A to D, each fader
// with its controllers, range and name, then each button. Empty when they are equal. The trees
// are only read.
std::vector<Difference> compare (const juce::ValueTree& first, const juce::ValueTree& second, Terms terms);
} // namespace configurationDiff
