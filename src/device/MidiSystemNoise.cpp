#include "MidiSystemNoise.h"

#include <juce_audio_devices/juce_audio_devices.h>

#if JUCE_LINUX && JUCE_ALSA
#include <alsa/asoundlib.h>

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

juce::String firstComplaint()
{
    const std::scoped_lock lock (complaintLock);
    return complaint;
}
} // namespace midiSystemNoise

#else
// Other systems' MIDI libraries report through return values, not on standard error.
namespace midiSystemNoise
{
void silence() {}

juce::String firstComplaint() { return {}; }
} // namespace midiSystemNoise
#endif
