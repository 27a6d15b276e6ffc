#pragma once

#include <juce_events/juce_events.h>

namespace testing_support
{
// Lets queued asynchronous messages (async slider updates, change broadcasts, timers) run.
void pumpMessages (int milliseconds = 50);

// True when an X display is there for tests that put real windows on the desktop.
bool displayAvailable();

// Called once by the test main before JUCE starts; see the definition for why.
void prepareDisplay();
} // namespace testing_support
