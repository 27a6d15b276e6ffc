/*
 * Makes a temporary HOME, lets GoogleTest read its options, runs the optional hook, then runs
 * every test while a JUCE GUI initialiser is alive.
 */
#include "TestMain.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>

namespace testing_support
{
int runTestProgram (int argc, char** argv, const std::function<void()>& beforeJuceStarts)
{
    // Tests must never read or write the user's real preset library.
    const auto home = juce::File::createTempFile ("vaxo-test-home");
    home.createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    // Unset so that a configuration path taken from the environment cannot lead outside the
    // temporary HOME.
    unsetenv ("XDG_CONFIG_HOME");

    testing::InitGoogleTest (&argc, argv);
    if (beforeJuceStarts)
        beforeJuceStarts();

    int result = 0;
    {
        const juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();
    }

    home.deleteRecursively();
    return result;
}
} // namespace testing_support
