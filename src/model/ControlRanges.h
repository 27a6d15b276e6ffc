#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <optional>
#include <vector>

// What each control of the editor offers, and how a stored value compares with it.
//
// A preset file may hold any value, and the editor keeps and uploads it as it is; only the values
// listed here can be set, shown and written back by the editor's own controls. Every door a value
// comes through judges it here: the controls mark a value they do not offer, imports name it, the
// clipboard refuses it.
namespace controlRanges
{
// Whole numbers from `lowest` to `highest`, `step` apart from `lowest`.
struct Range
{
    int lowest;
    int highest;
    int step = 1;
};

// The range of the control that edits the parameter; none for texts and names that are no parameter.
std::optional<Range> rangeOf (const juce::Identifier& parameter);

// The control as the surface names it: "MIDI CH", "F1 CC (7-bit)", "B3 NOTE", "display brightness".
juce::String controlName (const juce::Identifier& parameter);

// "0–16", or with a step other than one "1, 4, 7 … 100".
juce::String describe (const Range& range);

// The number a stored value holds: a number, or a text that is one written plainly ("16",
// "127.0", "-3", white space around it allowed), as preset files hold numbers. Nothing for any
// other text ("abc", "+5", "1e2"), which the controls and the unit would each read their own way,
// and for a missing value.
std::optional<double> numberIn (const juce::var& stored);

// Whether the control shows and writes back the stored value as it is: a whole number of its range,
// on one of its steps.
bool offers (const Range& range, const juce::var& stored);

// The stored value as the user reads it: "127", "63.9", a text in quotes (shortened when long).
juce::String valueText (const juce::var& stored);

// Why the control of the parameter cannot offer the stored value ("127 is outside 0–16 of MIDI
// CH"); empty when it does, for texts and for a missing value.
juce::String describeProblem (const juce::Identifier& parameter, const juce::var& stored);

// A stored value that its control does not offer.
struct Finding
{
    juce::Identifier parameter;
    int bank; // 0..3 banks A..D, 4 the global section
    juce::var value;

    // "127 is outside 0–119 of F1 CC (7-bit) in bank A"
    juce::String describe() const;
};

// Every such value of a configuration, global section first, then banks A to D. Missing values
// are no finding: the factory value stands in for them.
std::vector<Finding> valuesTheControlsDoNotOffer (const juce::ValueTree& configuration);

// The whole number the unit receives for a stored value, before it is fitted into a data byte:
// juce::var's integer conversion (a double truncated toward zero, a text's leading integer, a
// boolean 0 or 1), saturating at the limits of an int where juce::var would wrap around. The
// editor reads its on/off values this way too, so that it shows what the unit is sent.
int wholeNumberAsSent (const juce::var& stored);

// The most characters a name field holds: what a user can type, and what a paste may bring.
inline constexpr int maxTextLength = 256;

// The text without the characters a preset file cannot hold: XML 1.0 has no way to write control
// characters other than tab and line breaks, the two non-characters U+FFFE and U+FFFF, or a half
// of a surrogate pair, so a text holding one would be saved as a file no reader accepts. Text
// that is not valid UTF-8 is read as JUCE reads it, character by character, and written again.
juce::String savableText (const juce::String& text);
} // namespace controlRanges
