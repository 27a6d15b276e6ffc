#pragma once

#include <juce_events/juce_events.h>

namespace testing_support
{
// Lets queued asynchronous messages (async slider updates, change broadcasts, timers) run.
void pumpMessages (int milliseconds = 50);

} // namespace testing_support
