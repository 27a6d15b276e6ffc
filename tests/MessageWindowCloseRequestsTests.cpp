// A request to close the program as Windows sends it: a WM_CLOSE to each of its top-level windows,
// JUCE's hidden message window among them. Only Windows has that window, so the tests are built
// for Windows only (cmake/WindowsTests.cmake) and run under Wine by tests/windows_test.sh.
#include "app/MessageWindowCloseRequests.h"
#include "support/TestHelpers.h"

#include <gtest/gtest.h>

#if JUCE_WINDOWS
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace juce
{
extern HWND juce_messageWindowHandle;
} // namespace juce

// Messages that JUCE posts after the request (here an asynchronous call, in the program the
// request to quit that the close box's WM_CLOSE just made) must still arrive.
TEST (MessageWindowCloseRequests, aCloseRequestToTheHiddenWindowIsPassedOnAndTheWindowStays)
{
    const auto window = juce::juce_messageWindowHandle;
    ASSERT_NE (window, nullptr);
    const auto juceProcedure = GetWindowLongPtrW (window, GWLP_WNDPROC);

    {
        int requests = 0;
        const MessageWindowCloseRequests closeRequests ([&requests] { ++requests; });

        // Nothing of JUCE's is waiting, so the close request is handled before the call below.
        testing_support::pumpMessages();
        ASSERT_TRUE (PostMessageW (window, WM_CLOSE, 0, 0));
        bool called = false;
        juce::MessageManager::callAsync ([&called] { called = true; });

        EXPECT_TRUE (testing_support::runMessageLoopUntil ([&called] { return called; }))
            << "an asynchronous call posted after the close request never arrived";
        EXPECT_EQ (requests, 1);
        EXPECT_TRUE (IsWindow (window));
    }

    // Once the object is gone, the window is JUCE's alone again.
    EXPECT_EQ (GetWindowLongPtrW (window, GWLP_WNDPROC), juceProcedure);
}
#endif
