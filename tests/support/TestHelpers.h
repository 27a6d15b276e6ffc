#pragma once

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace testing_support
{
// Lets queued asynchronous messages (async slider updates, change broadcasts, timers) run.
void pumpMessages (int milliseconds = 50);

// The alert boxes on screen now, the newest last.
juce::Array<juce::AlertWindow*> visibleAlerts();

// Presses the button of that text on the newest alert box, as a user would, and lets the answer
// arrive. False when no box shows such a button.
bool answerAlert (const juce::String& buttonText);
} // namespace testing_support
