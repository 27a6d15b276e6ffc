/*
 * Makes the arguments and standard streams that the system hands a console program the same on
 * every platform, with Windows and the other systems in separate branches of each function.
 */
#include "Console.h"

#include <cstring>

#if JUCE_WINDOWS
#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#include <windows.h>

#include <shellapi.h>
#endif

namespace console
{
std::optional<juce::StringArray> arguments (int argc, char* argv[])
{
    juce::StringArray result;

#if JUCE_WINDOWS
    juce::ignoreUnused (argc, argv);
    int count = 0;

    if (auto** wide = CommandLineToArgvW (GetCommandLineW(), &count))
    {
        // Starts at 1, as the other branch does, because entry 0 is the program's own name.
        for (int i = 1; i < count; ++i)
            result.add (juce::String (wide[i]));

        // The array from CommandLineToArgvW is freed only after each string has been copied into
        // result.
        LocalFree (wide);
    }
#else
    for (int i = 1; i < argc; ++i)
    {
        if (!juce::CharPointer_UTF8::isValidString (argv[i], (int) std::strlen (argv[i])))
            return std::nullopt;

        result.add (juce::String::fromUTF8 (argv[i]));
    }
#endif

    return result;
}

void useBinaryStandardStreams()
{
#if JUCE_WINDOWS
    _setmode (_fileno (stdin), _O_BINARY);
    _setmode (_fileno (stdout), _O_BINARY);
    _setmode (_fileno (stderr), _O_BINARY);
    SetConsoleOutputCP (CP_UTF8);
#endif
}
} // namespace console
