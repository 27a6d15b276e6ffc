#pragma once

#include <functional>

namespace testing_support
{
// The body of every test program's main: a temporary HOME, GoogleTest and JUCE's message loop.
// beforeJuceStarts runs once GoogleTest has read its options, before JUCE starts.
int runTestProgram (int argc, char** argv, const std::function<void()>& beforeJuceStarts = {});
} // namespace testing_support
