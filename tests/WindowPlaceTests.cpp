// The main window opens where and as large as it was when it closed, and never off every screen.
#include "app/MainComponent.h"
#include "app/VaxoApplication.h"
#include "app/WindowPlace.h"
#include "support/Display.h"
#include "support/TestHelpers.h"

#include <gtest/gtest.h>

using testing_support::pumpMessages;

namespace
{
using windowPlace::Screen;

// A main screen of 1920 x 1080 with a task bar along its bottom, and a second one to its right.
const juce::Array<Screen> twoScreens{Screen{{0, 0, 1920, 1040}, true}, Screen{{1920, 0, 1280, 1024}, false}};
const juce::Point<int> minimum{800, 600};

// Fixture for tests that open real windows: each test starts, and each run ends, with no place
// remembered in the settings.
class WindowPlaceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The check comes before forgetPlace, because forgetting a place itself opens a window.
        if (!testing_support::displayAvailable())
            GTEST_SKIP() << "no X display for the window";
        forgetPlace();
    }

    void TearDown() override
    {
        // A skipped test opened no window and had no display, so nothing is cleared.
        if (!IsSkipped())
            forgetPlace();
    }

    // Closes a window as the program does, which writes its place into the settings.
    static void close (std::unique_ptr<vaxoApplication::MainWindow>& window)
    {
        window.reset();
        pumpMessages();
    }

    static void forgetPlace() { remember ({}); }

    // Leaves the state in the settings as if a window had been closed with it.
    static void remember (const juce::String& state)
    {
        auto window = std::make_unique<vaxoApplication::MainWindow> ("vaxo");
        auto* content = dynamic_cast<MainComponent*> (window->getContentComponent());
        // A fatal assertion here returns only from remember, not from the calling test.
        ASSERT_NE (content, nullptr);
        window->removeFromDesktop();
        content->getSettings().setWindowState (state);
        window.reset();
        pumpMessages();
    }

    static juce::String rememberedState()
    {
        // Reads a fresh ApplicationSettings for the library folder, so the result is the state the
        // closed window left, not one held by a window.
        const ApplicationSettings settings (getLibraryFolder ("vaxo"), nullptr);
        return settings.getWindowState();
    }

    static juce::Rectangle<int> screenArea()
    {
        // totalArea includes the task bar; the test at 155 checks against userArea, which leaves
        // it out.
        return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->totalArea;
    }
};
} // namespace

TEST_F (WindowPlaceTest, TheWindowOpensWhereItWasClosedAtItsSize)
{
    auto window = std::make_unique<vaxoApplication::MainWindow> ("vaxo");
    const juce::Rectangle<int> place{60, 40, 900, 700};
    window->setBounds (place);
    pumpMessages();
    close (window);

    window = std::make_unique<vaxoApplication::MainWindow> ("vaxo");
    pumpMessages();
    EXPECT_EQ (window->getBounds(), place);
    // The content takes the window's full 900 width.
    EXPECT_EQ (window->getContentComponent()->getWidth(), 900);
}

TEST_F (WindowPlaceTest, APlaceOffEveryScreenIsBroughtBackOntoOne)
{
    auto window = std::make_unique<vaxoApplication::MainWindow> ("vaxo");
    const auto screen = screenArea();
    // The rectangle starts 2000 right of and 1500 below the primary screen's corner, off every
    // screen beside it in this layout.
    window->setBounds (screen.getRight() + 2000, screen.getBottom() + 1500, 850, 650);
    pumpMessages();
    close (window);

    window = std::make_unique<vaxoApplication::MainWindow> ("vaxo");
    pumpMessages();
    EXPECT_TRUE (screen.contains (window->getBounds())) << window->getBounds().toString();
    // Fitting moves the window back but keeps its 850 width.
    EXPECT_EQ (window->getWidth(), 850);
}

// Each case is traced through fit. "Hanging over the task bar": bottom 600+700=1300 exceeds 1040,
// so y becomes 1040-700=340. "Mostly on the main screen": 620 of its 1000 width lies on the main
// screen, so x becomes 1920-1000=920. "On no screen": the window is clamped into the main screen's
// corner at (1920-900, 1040-700) = (1020, 340). The screen flagged as main is chosen by its flag,
// not by its order in the list.
TEST (WindowPlaceFit, APlaceIsFittedIntoTheScreenItMostlyLiesOn)
{
    const struct
    {
        const char* what;
        juce::Rectangle<int> remembered, fitted;
        juce::Array<Screen> screens = twoScreens;
    } cases[] = {
        {"inside a screen: as it was", {100, 50, 900, 700}, {100, 50, 900, 700}},
        {"on the second screen: as it was", {2000, 100, 1000, 800}, {2000, 100, 1000, 800}},
        {"larger than every screen: the main screen's user area", {0, 0, 100000, 100000}, {0, 0, 1920, 1040}},
        {"larger, starting on the second screen", {2000, 10, 100000, 100000}, {1920, 0, 1280, 1024}},
        {"hanging over the task bar: moved up", {300, 600, 900, 700}, {300, 340, 900, 700}},
        {"mostly on the second screen: moved into it", {1700, 100, 1000, 800}, {1920, 100, 1000, 800}},
        {"mostly on the main screen: moved into it", {1300, 100, 1000, 800}, {920, 100, 1000, 800}},
        {"on no screen: onto the main one", {9000, 9000, 900, 700}, {1020, 340, 900, 700}},
        {"far off to the upper left", {-9000000, -9000000, 900, 700}, {0, 0, 900, 700}},
        {"smaller than the minimum: the minimum", {100, 100, 200, 100}, {100, 100, 800, 600}},
        {"a screen smaller than the minimum: the minimum at its corner",
         {50, 50, 1000, 900},
         {0, 0, 800, 600},
         juce::Array<Screen>{Screen{{0, 0, 640, 480}, true}}},
        {"on no screen, the main one listed second",
         {-5000, 0, 900, 700},
         {1920, 0, 900, 700},
         juce::Array<Screen>{Screen{{0, 0, 1920, 1040}, false}, Screen{{1920, 0, 1280, 1024}, true}}},
    };

    for (const auto& c : cases)
        EXPECT_EQ (windowPlace::fit (c.remembered, c.screens, minimum), c.fitted) << c.what;
}

// Judging by the cases, a state is "x y w h", optionally led by "fs" and followed by "frame top
// left bottom right". With frame 30 2 2 2, the window fits to x 2, y 30, width 1920-2-2=1916 and
// height 1040-30-2=1008. A frame top of 99999999 is cut to 1000, and the height stays at the 600
// minimum. A state with fewer than four numbers, a zero size or words gives an empty state.
TEST (WindowPlaceFit, AStateIsFittedWithItsFrameAndKeepsItsForm)
{
    const struct
    {
        const char* remembered;
        const char* fitted;
    } cases[] = {
        {"100 50 900 700", "100 50 900 700"},
        {"0 0 100000 100000", "0 0 1920 1040"},
        {"fs 0 0 100000 100000", "fs 0 0 1920 1040"},
        {"0 0 100000 100000 frame 30 2 2 2", "2 30 1916 1008 frame 30 2 2 2"},
        {"99999999999999999999 -99999999999999999999 4294967296 4294967296", "0 0 1920 1040"},
        {"0 0 100000 100000 frame 99999999 0 0 0", "0 1000 1920 600 frame 1000 0 0 0"},
        {"", ""},
        {"10 20 30", ""},
        {"fs", ""},
        {"0 0 0 0", ""},
        {"not a place at all", ""},
    };

    for (const auto& c : cases)
        EXPECT_EQ (windowPlace::fitState (c.remembered, twoScreens, minimum), juce::String (c.fitted)) << c.remembered;
}

TEST_F (WindowPlaceTest, ARememberedSizeLargerThanTheScreenOpensAtTheScreensSizeAndIsKeptSo)
{
    // A state 100000 pixels square can't fit on any screen.
    remember ("0 0 100000 100000");

    auto window = std::make_unique<vaxoApplication::MainWindow> ("vaxo");
    pumpMessages();
    const auto area = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    EXPECT_TRUE (area.contains (window->getBounds())) << window->getBounds().toString();
    EXPECT_GE (window->getWidth(), MainComponent::minimumWidth);
    close (window);

    // Tokens 2 and 3 are the width and height written when the window closed. They must be the
    // fitted size, not the 100000 that was remembered.
    const auto kept = juce::StringArray::fromTokens (rememberedState(), false);
    // This guards the indexing below.
    ASSERT_GE (kept.size(), 4) << rememberedState();
    EXPECT_LE (kept[2].getIntValue(), area.getWidth()) << rememberedState();
    EXPECT_LE (kept[3].getIntValue(), area.getHeight()) << rememberedState();
}
