#include "VaxoApplication.h"

#include <cstdlib>
#include <cstring>

#if JUCE_LINUX || JUCE_BSD
#include <clocale>
#include <langinfo.h>
#endif

namespace
{
// What the environment must say before JUCE starts, so before main.
//
// At start-up JUCE asks gsettings for the desktop's scale. Behind it, dconf keeps a cache in
// XDG_CACHE_HOME or HOME/.cache, which for an empty or relative HOME is a folder it creates under
// the working directory. Without a home the lookup answers from memory instead, as on a desktop
// that has no settings; it must be decided before JUCE starts, so before main.
[[maybe_unused]] const bool environmentSettled = []
{
#if JUCE_LINUX || JUCE_BSD
    // JUCE reads these as UTF-8 text, and a byte that can neither start nor continue a character
    // makes its conversion write past the end of its buffer. Such a path could not be opened
    // through JUCE anyway: without it the program runs as with no home (no library, said once) or
    // with the system's temporary folder.
    for (const auto* variable : {"HOME", "TMPDIR"})
        if (const char* value = std::getenv (variable);
            value != nullptr && !juce::CharPointer_UTF8::isValidString (value, (int) std::strlen (value)))
            ::unsetenv (variable);

    const auto isAbsolute = [] (const char* variable)
    {
        const char* value = std::getenv (variable);
        return value != nullptr && value[0] == '/';
    };

    if (!isAbsolute ("HOME") && !isAbsolute ("XDG_CACHE_HOME"))
        ::setenv ("GSETTINGS_BACKEND", "memory", 0);

    // JUCE reads each typed key in the locale the environment names and takes what it gets as
    // UTF-8; in any other locale (none set at all, on a bare machine) every letter beyond ASCII
    // typed into a box would be lost. The program's own locale stays "C" as for any program.
    if (::setlocale (LC_CTYPE, "") == nullptr || std::strcmp (::nl_langinfo (CODESET), "UTF-8") != 0)
    {
        ::setenv ("LC_CTYPE", "C.UTF-8", 1);

        if (const char* all = std::getenv ("LC_ALL"); all != nullptr && all[0] != '\0')
            ::setenv ("LC_ALL", "C.UTF-8", 1);
    }

    ::setlocale (LC_CTYPE, "C");
#endif
    return true;
}();
} // namespace

START_JUCE_APPLICATION (vaxoApplication)
