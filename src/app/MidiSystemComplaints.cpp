/*
 * Installs an ALSA error handler that builds each complaint as ALSA's default handler would. It
 * prints the complaint to standard error only when that exact text has not been printed before.
 */
#include "MidiSystemComplaints.h"

#include <juce_audio_devices/juce_audio_devices.h>

#if JUCE_LINUX && JUCE_ALSA
#include <alsa/asoundlib.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <set>
#include <string>

namespace
{
std::mutex complaintsLock;
std::set<std::string> printed;

// The layout of ALSA's own handler: "ALSA lib FILE:LINE:(FUNCTION) TEXT[: REASON]".
void printOnce (const char* file, int line, const char* function, int error, const char* format, ...)
{
    // Longer text is cut to 511 bytes, so complaints that differ only beyond that count as one.
    char text[512];
    va_list arguments;
    va_start (arguments, format);
    std::vsnprintf (text, sizeof (text), format, arguments);
    va_end (arguments);

    auto complaint = std::string ("ALSA lib ") + (file != nullptr ? file : "") + ":" + std::to_string (line) + ":(" +
                     (function != nullptr ? function : "") + ") " + text;
    if (error != 0)
        complaint += std::string (": ") + snd_strerror (error);

    // The lock covers both the set and the print, so complaints from several threads neither
    // corrupt the set nor interleave.
    const std::scoped_lock lock (complaintsLock);

    if (printed.insert (complaint).second)
        std::fprintf (stderr, "%s\n", complaint.c_str());
}
} // namespace

void midiSystemComplaints::printEachOnlyOnce() { snd_lib_error_set_handler (&printOnce); }

#else
void midiSystemComplaints::printEachOnlyOnce() {}
#endif
