#pragma once

#include <juce_core/juce_core.h>

// Text from a file, a command line or a device, made safe to print: one line stays one item,
// and nothing reaches the terminal as a control sequence.
namespace terminalText
{
// Control characters (C0, DEL, C1), line and paragraph separators and the characters that
// reorder text on screen are written as escapes (\n, \t, \x1b, \u2028); everything else is
// kept, backslashes included, so that a Windows path prints as itself.
juce::String escaped (const juce::String& text);

// The same between double quotes, with backslashes and quotes escaped too, so that the quoted
// form reads back to exactly one text.
juce::String quoted (const juce::String& text);

// A name in a message, escaped and between single quotes as the tool has always written names.
juce::String named (const juce::String& text);

// "1 byte", "2 bytes".
juce::String counted (size_t count, const juce::String& thing);
} // namespace terminalText
