#pragma once

#include <juce_core/juce_core.h>

#include <ostream>

// What vaxo-cli prints for --help, and after a line saying what is wrong with the usage.
namespace commandLine
{
extern const char* const usage;

// Says what is wrong with the usage, then the usage; the exit status of wrong usage.
int usageFailure (std::ostream& err, const juce::String& problem);
} // namespace commandLine
