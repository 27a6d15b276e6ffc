#include "MidiSystemNoise.h"

#include <juce_audio_devices/juce_audio_devices.h>

#if JUCE_LINUX && JUCE_ALSA
#include <alsa/asoundlib.h>

#include <sys/stat.h>

#include <cstdarg>
#include <mutex>

namespace
{
std::mutex complaintLock;
juce::String complaint;

// ALSA's default handler prints "ALSA lib FILE:LINE:(FUNCTION) TEXT: REASON"; only the text and
// the reason mean anything to a user.
void keepComplaint (const char*, int, const char*, int error, const char* format, ...)
{
    char text[512];
    va_list arguments;
    va_start (arguments, format);
    std::vsnprintf (text, sizeof (text), format, arguments);
    va_end (arguments);

    const std::scoped_lock lock (complaintLock);

    if (complaint.isEmpty())
        complaint = juce::String::fromUTF8 (text) + (error != 0 ? juce::String (": ") + snd_strerror (error) : "");
}
} // namespace

namespace midiSystemNoise
{
void silence() { snd_lib_error_set_handler (&keepComplaint); }

juce::String configurationThatWouldBlock()
{
    const auto home = juce::SystemStats::getEnvironmentVariable ("HOME", {});
    const auto configHome = juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {});

    // The files ALSA's own configuration names for the user; it skips those that are missing.
    juce::StringArray paths;
    if (home.isNotEmpty())
        paths.add (home + "/.asoundrc");
    if (configHome.isNotEmpty())
        paths.add (configHome + "/alsa/asoundrc");
    else if (home.isNotEmpty())
        paths.add (home + "/.config/alsa/asoundrc");

    for (const auto& path : paths)
    {
        // stat, not open: opening a FIFO is what would block.
        struct stat info;
        if (::stat (path.toRawUTF8(), &info) == 0 && !S_ISREG (info.st_mode))
            return path + " is not a regular file, and the MIDI system would wait for ever reading it";
    }

    return {};
}

juce::String unavailableReason()
{
    if (const auto blocking = configurationThatWouldBlock(); blocking.isNotEmpty())
        return blocking;

    const std::scoped_lock lock (complaintLock);
    return complaint;
}
} // namespace midiSystemNoise

#else
// Other systems' MIDI libraries report through return values, not on standard error.
namespace midiSystemNoise
{
void silence() {}

juce::String unavailableReason() { return {}; }

juce::String configurationThatWouldBlock() { return {}; }
} // namespace midiSystemNoise
#endif
