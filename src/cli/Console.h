#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// What the operating system hands a console program, made the same everywhere: the arguments as
// Unicode text and standard streams that carry bytes unchanged.
namespace console
{
// The arguments after the program's name. On Windows they are taken from the wide command line,
// since argv holds them in the ANSI code page, which cannot spell every file name.
// Elsewhere an argument that is not UTF-8 text is refused (nothing returned): JUCE's conversion of
// such bytes writes past its buffer, and a file of that name could not be opened through JUCE.
std::optional<juce::StringArray> arguments (int argc, char* argv[]);

// On Windows, puts standard input, output and error into binary mode (text mode would turn every
// 0x0A of a SysEx message into 0x0D 0x0A on the way out, and on the way in end the input at a
// byte 0x1A, an ordinary controller value, and drop the 0x0D of every 0x0D 0x0A) and a console
// into UTF-8. Elsewhere there is nothing to do.
void useBinaryStandardStreams();
} // namespace console
