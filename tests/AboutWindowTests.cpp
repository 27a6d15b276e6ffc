#include "editor/AboutWindow.h"
#include "support/Pictures.h"
#include "support/TestHelpers.h"

#include <gtest/gtest.h>

#include <optional>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace
{

// A logo that fills its whole view box, so where it lands shows the area it was fitted into.
constexpr const char* solidLogoSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 1732 959">
  <rect x="0" y="0" width="1732" height="959" fill="#ffffff"/></svg>)";

constexpr const char* notXml = "<svg this is not a drawing";

bool isLight (juce::Colour c) { return c.getAlpha() > 200 && c.getBrightness() > 0.5f; }

using testing_support::boundsOfPixels;
using testing_support::snapshotOf;

// The embedded fonts without any drawing, so that every light pixel is text or the border.
AboutWindow::Resources textOnly()
{
    auto resources = AboutWindow::embeddedResources();
    resources.makerLogoSvg = nullptr;
    resources.closeIconSvg = nullptr;
    return resources;
}

// An owner in the middle of the screen, as the editor of a main window would be.
struct Owner
{
    Owner (int width, int height)
    {
        const auto screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
        component.setBounds (juce::Rectangle<int> (width, height).withCentre (screen.getCentre()));
    }

    juce::Component component;
};

juce::Component* childNamed (juce::Component& parent, const juce::String& name)
{
    for (auto* child : parent.getChildren())
        if (child->getName() == name)
            return child;
    return nullptr;
}

juce::HyperlinkButton* supportLinkOf (juce::Component& window)
{
    for (auto* child : window.getChildren())
        if (auto* link = dynamic_cast<juce::HyperlinkButton*> (child))
            return link;
    return nullptr;
}
} // namespace

TEST (AboutWindow, TakesHalfItsOwnersSizeAndLaysOutItsChildrenInProportion)
{
    struct Case
    {
        int ownerWidth, ownerHeight;
        juce::Rectangle<int> window, exitButton, supportLink;
        float linkFontHeight;
    };

    const Case cases[]{
        {1216, 800, {0, 0, 608, 400}, {6, 12, 61, 40}, {132, 330, 345, 32}, 25.6f},
        // Halves are truncated: 400.5 x 300.5 becomes 400 x 300.
        {801, 601, {0, 0, 400, 300}, {4, 9, 40, 30}, {87, 248, 227, 24}, 19.2f},
    };

    for (const auto& c : cases)
    {
        Owner owner (c.ownerWidth, c.ownerHeight);
        AboutWindow window ("About", "1.1.0", &owner.component);

        EXPECT_EQ (window.getLocalBounds(), c.window);
        EXPECT_EQ (window.getName(), "About");
        EXPECT_FALSE (window.isVisible());
        EXPECT_TRUE (window.isOnDesktop());
        EXPECT_TRUE (window.isAlwaysOnTop());
        EXPECT_FALSE (window.isOpaque());

        // Hidden until shown, and centred over its owner.
        EXPECT_EQ (window.getScreenBounds().getCentre(), owner.component.getScreenBounds().getCentre());

        auto* exitButton = childNamed (window, "ExitButton");
        ASSERT_NE (exitButton, nullptr);
        EXPECT_EQ (exitButton->getBounds(), c.exitButton);

        auto* link = supportLinkOf (window);
        ASSERT_NE (link, nullptr);
        EXPECT_EQ (link->getBounds(), c.supportLink);
        EXPECT_EQ (link->getButtonText(), AboutWindow::supportEmailAddress);
        EXPECT_EQ (link->getURL().toString (false), AboutWindow::supportEmailAddress);
    }
}

TEST (AboutWindow, LogoIsFittedCentredIntoTheUpperMiddle)
{
    Owner owner (1216, 800);
    auto resources = AboutWindow::embeddedResources();
    resources.makerLogoSvg = solidLogoSvg;
    AboutWindow window ("About", "1.1.0", &owner.component, resources);

    // The area is (167.2, 20, 273.6, 180); the logo keeps its 1732 : 959 shape, so it is as wide
    // as the area and about 151.5 high, centred from y = 34.2.
    const auto logo = boundsOfPixels (snapshotOf (window), {100, 8, 408, 200}, isLight);

    ASSERT_TRUE (logo.has_value());
    EXPECT_NEAR (logo->getX(), 167, 1);
    EXPECT_NEAR (logo->getRight(), 441, 1);
    EXPECT_NEAR (logo->getY(), 34, 1);
    EXPECT_NEAR (logo->getBottom(), 186, 1);
}

TEST (AboutWindow, TextRowsStayInsideTheirColumnEvenWhenTooLong)
{
    // Rows start at y = 215, 239, 263 and 287, each 20 high, in the column from x = 121.6 over a
    // width of 364.8: all the text lies in (121, 215) to (487, 307).
    const juce::Rectangle<int> column{121, 215, 366, 92};

    for (const auto& version : {juce::String ("1.1.0"), juce::String::repeatedString ("9.", 120)})
    {
        Owner owner (1216, 800);
        AboutWindow window ("About", version, &owner.component, textOnly());
        const auto image = snapshotOf (window);

        // Between the border and the support link, text appears only in the column.
        const auto text = boundsOfPixels (image, {8, 8, 592, 316}, isLight);
        ASSERT_TRUE (text.has_value());
        EXPECT_TRUE (column.contains (*text)) << text->toString() << " for version of length " << version.length();

        for (int row = 0; row < 4; ++row)
            EXPECT_TRUE (boundsOfPixels (image, {121, 215 + row * 24, 366, 20}, isLight).has_value()) << "row " << row;

        // The value is right-aligned: a long version reaches the right end of its row.
        const auto versionRow = boundsOfPixels (image, {300, 287, 200, 20}, isLight);
        ASSERT_TRUE (versionRow.has_value());
        EXPECT_GT (versionRow->getRight(), 470);
    }
}

TEST (AboutWindow, EscapeEndsTheModalStateAndOtherKeysDoNot)
{
    Owner owner (1216, 800);

    struct Case
    {
        juce::KeyPress key;
        bool closes;
    };

    const Case cases[]{
        {juce::KeyPress (juce::KeyPress::escapeKey), true},
        {juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0), true},
        {juce::KeyPress (juce::KeyPress::returnKey), false},
        {juce::KeyPress (juce::KeyPress::spaceKey), false},
        {juce::KeyPress ('q', juce::ModifierKeys::commandModifier, 'q'), false},
        {juce::KeyPress ('x'), false},
        {juce::KeyPress (juce::KeyPress::F1Key), false},
    };

    for (const auto& c : cases)
    {
        AboutWindow window ("About", "1.1.0", &owner.component);
        window.enterModalState (false);

        EXPECT_EQ (window.keyPressed (c.key), c.closes) << c.key.getTextDescription();
        EXPECT_EQ (window.isCurrentlyModal(), !c.closes) << c.key.getTextDescription();

        window.exitModalState (0);
    }
}

TEST (AboutWindow, ModalLoopEndsWithTheExitButtonOrEscape)
{
    Owner owner (1216, 800);

    struct Case
    {
        const char* name;
        std::function<void (AboutWindow&)> close;
    };

    const Case cases[]{
        {"exit button",
         [] (AboutWindow& window)
         {
             if (auto* button = dynamic_cast<juce::Button*> (childNamed (window, "ExitButton")))
                 button->triggerClick();
         }},
        {"Escape", [] (AboutWindow& window) { window.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)); }},
    };

    for (const auto& c : cases)
    {
        AboutWindow window ("About", "1.1.0", &owner.component);
        bool wasShowing = false;

        // Runs inside the modal loop.
        juce::MessageManager::callAsync (
            [&]
            {
                wasShowing = window.isShowing();
                c.close (window);
            });

        // A window that did not close would hang here; the test's time-out then reports it.
        EXPECT_EQ (window.runModalLoop(), 0) << c.name;
        EXPECT_TRUE (wasShowing) << c.name;
    }
}

// Pointer positions are live on X, so the drag warps the real pointer and sends the same events
// through the window's peer that a hand on the mouse would.
TEST (AboutWindow, DraggingMovesTheWindowButNeverPastAScreenEdge)
{
    const auto screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    Owner owner (1216, 800);

    struct Case
    {
        const char* name;
        juce::Point<int> pointerTarget;
    };

    const Case cases[]{
        {"top left", screen.getTopLeft()},
        {"bottom right", screen.getBottomRight() - juce::Point<int> (1, 1)},
        {"top right", screen.getTopRight() - juce::Point<int> (1, 0)},
        {"bottom left", screen.getBottomLeft() - juce::Point<int> (0, 1)},
        {"a little to the right", screen.getCentre() + juce::Point<int> (40, 10)},
    };

    for (const auto& c : cases)
    {
        AboutWindow window ("About", "1.1.0", &owner.component);
        window.setVisible (true);
        testing_support::pumpMessages();

        auto* peer = window.getPeer();
        ASSERT_NE (peer, nullptr);

        const auto start = window.getBounds();
        const auto grip = window.getScreenBounds().getCentre(); // on the panel, away from both buttons
        const auto type = juce::MouseInputSource::InputSourceType::mouse;
        const juce::ModifierKeys down (juce::ModifierKeys::leftButtonModifier);
        auto time = juce::Time::currentTimeMillis();

        auto send = [&] (juce::Point<int> screenPosition, juce::ModifierKeys mods)
        {
            juce::Desktop::setMousePosition (screenPosition);
            peer->handleMouseEvent (type, peer->globalToLocal (screenPosition.toFloat()), mods,
                                    juce::MouseInputSource::defaultPressure, 0.0f, time++);
        };

        send (grip, {});
        send (grip, down);
        for (int step = 1; step <= 8; ++step)
            send (grip + (c.pointerTarget - grip) * step / 8, down);
        send (c.pointerTarget, {});
        testing_support::pumpMessages();

        const auto end = window.getBounds();
        EXPECT_TRUE (screen.contains (end)) << c.name << ": " << end.toString() << " outside " << screen.toString();
        EXPECT_EQ (end.getWidth(), start.getWidth()) << c.name;
        EXPECT_EQ (end.getHeight(), start.getHeight()) << c.name;

        // Where nothing stops it, the window follows the pointer exactly.
        const auto unconstrained = start + (c.pointerTarget - grip);
        if (screen.contains (unconstrained))
            EXPECT_EQ (end, unconstrained) << c.name;
        else
            EXPECT_NE (end, start) << c.name << ": the window did not move towards the edge";
    }
}

TEST (AboutWindow, UnreadableArtworkAndFontsLeaveAWorkingWindow)
{
    // Looks like a font file to a casual glance, but its tables lie outside the data.
    const juce::uint8 truncatedFont[]{0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x10, 0x00, 0x00,
                                      0x00, 0x00, 'c',  'm',  'a',  'p',  0x00, 0x00, 0x00, 0x00,
                                      0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0x10, 0x00};
    const char garbage[] = "definitely not a TrueType file";

    struct Case
    {
        const char* name;
        AboutWindow::Resources resources;
    };

    const Case cases[]{
        {"nothing at all", {}},
        {"text in place of everything", {notXml, notXml, garbage, sizeof (garbage), garbage, sizeof (garbage)}},
        {"fonts whose tables lie outside them",
         {notXml, notXml, truncatedFont, sizeof (truncatedFont), truncatedFont, sizeof (truncatedFont)}},
    };

    for (const auto& c : cases)
    {
        Owner owner (1216, 800);
        AboutWindow window ("About", "1.1.0", &owner.component, c.resources);
        const auto image = snapshotOf (window);

        // No logo, and an exit button without an image ...
        EXPECT_FALSE (boundsOfPixels (image, {167, 20, 274, 180}, isLight).has_value()) << c.name;
        EXPECT_FALSE (boundsOfPixels (image, {8, 14, 58, 36}, isLight).has_value()) << c.name;

        // ... but the rows and the link are written in the default typeface, and the window still
        // closes.
        for (int row = 0; row < 4; ++row)
            EXPECT_TRUE (boundsOfPixels (image, {121, 215 + row * 24, 366, 20}, isLight).has_value())
                << c.name << ", row " << row;
        EXPECT_TRUE (boundsOfPixels (image, {132, 330, 345, 32}, isLight).has_value()) << c.name;

        window.enterModalState (false);
        EXPECT_TRUE (window.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey))) << c.name;
        EXPECT_FALSE (window.isCurrentlyModal()) << c.name;
    }
}

TEST (AboutWindow, EachWindowMakesItsOwnFontsAndDrawsTheSameText)
{
    Owner owner (1216, 800);
    juce::Image first;

    for (int opening = 0; opening < 3; ++opening)
    {
        AboutWindow window ("About", "1.1.0", &owner.component);
        const auto image = snapshotOf (window);

        if (opening == 0)
        {
            first = image;
            continue;
        }

        int differences = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                differences += image.getPixelAt (x, y) != first.getPixelAt (x, y) ? 1 : 0;

        EXPECT_EQ (differences, 0) << "opening " << opening + 1;
    }
}

#if defined(__GLIBC__)
#include <malloc.h>
#endif

TEST (AboutWindow, RepeatedOpeningsReleaseTheirFontsAndDrawings)
{
#if defined(__GLIBC__)
    Owner owner (1216, 800);

    auto openAndClose = [&]
    {
        AboutWindow window ("About", "1.1.0", &owner.component);
        juce::MessageManager::callAsync ([&] { window.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)); });
        window.runModalLoop();
    };

    // The first openings fill the caches that every drawing shares.
    for (int i = 0; i < 3; ++i)
        openAndClose();
    testing_support::pumpMessages();
    const auto before = mallinfo2().uordblks;

    constexpr int openings = 20;
    for (int i = 0; i < openings; ++i)
        openAndClose();
    testing_support::pumpMessages();
    const auto after = mallinfo2().uordblks;

    // Each opening loads two font files of some hundred kilobytes; kept, they would add megabytes.
    const auto growth = after > before ? after - before : 0;
    EXPECT_LT (growth, 256u * 1024u) << "heap grew by " << growth << " bytes over " << openings << " openings";
#else
    GTEST_SKIP() << "heap figures are read from the GNU C library";
#endif
}
