#pragma once

namespace testing_support
{
// True when an X display is there for tests that put real windows on the desktop.
bool displayAvailable();

// Call once, before JUCE starts, in every test, tool or benchmark program that makes desktop
// windows; see the definition for why.
void prepareDisplay();
} // namespace testing_support
