// The main of the test programs built for Windows. The user's application-data folder there comes
// from the user's profile, not from an environment variable, so there is no HOME to redirect: the
// tests that need a clean profile run in a fresh one (tests/windows_test.sh gives them a new Wine
// prefix), and none of the tests built for Windows writes into the preset library.
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);

    const juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
