// The main window opens where and as large as it was when it closed, and never off every screen.
#include "app/MainComponent.h"
#include "app/VaxoApplication.h"
#include "support/Display.h"
#include "support/TestHelpers.h"

#include <gtest/gtest.h>

using testing_support::pumpMessages;

namespace
{
class WindowPlaceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!testing_support::displayAvailable())
            GTEST_SKIP() << "no X display for the window";
        forgetPlace();
    }

    void TearDown() override { forgetPlace(); }

    // Closes a window as the program does, which writes its place into the settings.
    static void close (std::unique_ptr<vaxoApplication::MainWindow>& window)
    {
        window.reset();
        pumpMessages();
    }

    static void forgetPlace()
    {
        auto window = std::make_unique<vaxoApplication::MainWindow> ("vaxo");
        auto* content = dynamic_cast<MainComponent*> (window->getContentComponent());
        ASSERT_NE (content, nullptr);
        window->removeFromDesktop();
        content->getSettings().setWindowState ({});
        window.reset();
        pumpMessages();
    }

    static juce::Rectangle<int> screenArea()
    {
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
    EXPECT_EQ (window->getContentComponent()->getWidth(), 900);
}

TEST_F (WindowPlaceTest, APlaceOffEveryScreenIsBroughtBackOntoOne)
{
    auto window = std::make_unique<vaxoApplication::MainWindow> ("vaxo");
    const auto screen = screenArea();
    window->setBounds (screen.getRight() + 2000, screen.getBottom() + 1500, 850, 650);
    pumpMessages();
    close (window);

    window = std::make_unique<vaxoApplication::MainWindow> ("vaxo");
    pumpMessages();
    EXPECT_TRUE (screen.contains (window->getBounds())) << window->getBounds().toString();
    EXPECT_EQ (window->getWidth(), 850);
}
