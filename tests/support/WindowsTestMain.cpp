// The main of the test program built for Windows. There the user's application-data folder comes
// from the user's profile, not from an environment variable, so it cannot be redirected the way
// the Linux tests redirect HOME: the tests that build the editor's main component find or write
// Init.preset in %APPDATA% as the editor does. tests/windows_test.sh runs them in a fresh Wine
// prefix, a profile of their own.
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);

    const juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
