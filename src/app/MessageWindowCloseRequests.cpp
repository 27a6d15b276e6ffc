/*
 * Hooks JUCE's hidden message window on Windows by swapping in a window procedure that turns
 * WM_CLOSE into a call to the stored function and passes every other message on to JUCE's own
 * procedure. The destructor puts JUCE's procedure back. A file-level pointer lets the free
 * procedure reach the active object's function.
 */
#include "MessageWindowCloseRequests.h"

#include <juce_events/juce_events.h>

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
// JUCE's hidden message window, made when the message manager starts and kept until it ends.
extern HWND juce_messageWindowHandle;
} // namespace juce

namespace
{
// There is one message window, so one object at a time takes its close requests.
const std::function<void()>* closeRequestedNow = nullptr;
WNDPROC juceWindowProcedure = nullptr;

LRESULT CALLBACK windowProcedure (HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CLOSE)
    {
        // Even with an empty function, the close is swallowed and the window stays.
        if (closeRequestedNow != nullptr && *closeRequestedNow)
            (*closeRequestedNow)();

        return 0;
    }

    return CallWindowProcW (juceWindowProcedure, window, message, wParam, lParam);
}
} // namespace

MessageWindowCloseRequests::MessageWindowCloseRequests (std::function<void()> closeRequestedToUse)
    : closeRequested (std::move (closeRequestedToUse))
{
    JUCE_ASSERT_MESSAGE_THREAD
    jassert (closeRequestedNow == nullptr);

    const auto window = juce::juce_messageWindowHandle;
    // With no message window, or when another object already holds the hook, nothing is swapped,
    // and the destructor later does nothing either.
    if (window == nullptr || closeRequestedNow != nullptr)
        return;

    closeRequestedNow = &closeRequested;
    juceWindowProcedure = reinterpret_cast<WNDPROC> (
        SetWindowLongPtrW (window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR> (&windowProcedure)));
}

MessageWindowCloseRequests::~MessageWindowCloseRequests()
{
    if (closeRequestedNow != &closeRequested)
        return;

    const auto window = juce::juce_messageWindowHandle;
    // JUCE's procedure is put back only while ours is still installed; if something replaced it
    // since, writing JUCE's back would drop that newer one.
    if (window != nullptr && IsWindow (window) &&
        GetWindowLongPtrW (window, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR> (&windowProcedure))
        SetWindowLongPtrW (window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR> (juceWindowProcedure));

    closeRequestedNow = nullptr;
}

#else
MessageWindowCloseRequests::MessageWindowCloseRequests (std::function<void()> closeRequestedToUse)
    : closeRequested (std::move (closeRequestedToUse))
{
}

MessageWindowCloseRequests::~MessageWindowCloseRequests() = default;
#endif
