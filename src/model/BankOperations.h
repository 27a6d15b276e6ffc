#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <vector>

class ControllerState;

// Whole-bank and whole-strip edits: copy and paste through a plain text, swap, reset. A fader
// strip is a fader's 7-bit and 14-bit controller numbers, its range and its name; a button strip
// its number and its name field.
//
// The text is meant to be read and kept by people too (in a note, a message), one value a line:
//
//     vaxo fader
//     cc = 16
//     cc_14b = 0
//     ...
//     text = "Volume"
//
// Numbers are whole numbers within the range of the control they land in (see ControlRanges);
// texts are quoted, with the escapes of JSON, and lose what a preset file cannot hold. A text that
// is not exactly such a block, with every value of its kind once, or that holds a number its
// control does not offer or a name longer than a name field takes, is refused whole.
namespace bankOperations
{
enum class Kind
{
    bank,
    fader,
    button
};

// What a copy holds: the values in the order of the kind's parameters.
struct Content
{
    Kind kind = Kind::bank;
    std::vector<juce::var> values;
};

// The parameters of the kind, in text order: for a strip, those of its fader or button 0..3.
std::vector<juce::Identifier> parametersOf (Kind kind, int strip);

// The values of a bank (0..3) or of one strip in it. Numbers are read as the unit receives them
// (whole, within 0..127); a missing value is its factory value.
Content copy (ControllerState& state, Kind kind, int bank, int strip = 0);

juce::String toText (const Content& content);

// Reads a text made by toText. On failure `content` is left alone and the result says why, naming
// the line, and for a number the value and its control's range.
juce::Result fromText (const juce::String& text, Content& content);

// Writes the content into the bank (and strip). Only values that differ are written, so that a
// paste of what is there already changes nothing. The caller makes it one undo step.
void paste (ControllerState& state, const Content& content, int bank, int strip = 0);

// Exchanges every per-bank value of two banks.
void swap (ControllerState& state, int bankA, int bankB);

// Returns the bank to its factory values.
void reset (ControllerState& state, int bank);

// "bank", "fader", "button": the word the text opens with, after the product name.
juce::String kindName (Kind kind);
} // namespace bankOperations
