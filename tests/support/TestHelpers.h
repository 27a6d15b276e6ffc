#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <initializer_list>
#include <utility>

namespace testing_support
{
// Runs the message loop until every message posted before the call has been handled, and the
// messages those post in turn, a few steps deep: async slider and combo box notifications, change
// broadcasts, asynchronous calls. Timers that are not yet due do not run.
void pumpMessages();

// Runs the message loop until the condition holds, for events from outside the message queue
// (the X server, a timer). The time limit only guards against a hang; false when it ran out.
bool runMessageLoopUntil (const std::function<bool()>& condition, int timeLimitMilliseconds = 10000);

// The alert boxes on screen now, the newest last.
juce::Array<juce::AlertWindow*> visibleAlerts();

// Presses the button of that text on the newest alert box, as a user would, and lets the answer
// arrive. False when no box shows such a button.
bool answerAlert (const juce::String& buttonText);

// The keyboard focus leaves the field, as when the user clicks elsewhere, and the field's
// listeners hear of it.
inline void leaveField (juce::TextEditor& field)
{
    field.focusLost (juce::Component::focusChangedDirectly);
    pumpMessages();
}

// A system's list of MIDI devices, as name and identifier pairs.
inline juce::Array<juce::MidiDeviceInfo> midiDevices (std::initializer_list<std::pair<juce::String, juce::String>> list)
{
    juce::Array<juce::MidiDeviceInfo> result;
    for (const auto& [name, identifier] : list)
        result.add (juce::MidiDeviceInfo (name, identifier));
    return result;
}
} // namespace testing_support
