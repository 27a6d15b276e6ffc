/*
 * Interns the window-manager atoms through one display connection that stays open for the rest of
 * the process.
 */
#include "WindowManagerAtoms.h"

#include <X11/Xlib.h>

#include <initializer_list>

namespace testing_support
{
void internWindowManagerAtoms()
{
    // Opened on the first call only, and never closed; a failed open is not retried.
    static Display* const display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return;

    for (auto* name : {"WM_PROTOCOLS", "WM_DELETE_WINDOW", "WM_TAKE_FOCUS", "_NET_WM_PING", "WM_STATE",
                       "WM_CHANGE_STATE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN", "_NET_WM_WINDOW_TYPE"})
        XInternAtom (display, name, False);

    // Returns only once the server has handled every intern.
    XSync (display, False);
}
} // namespace testing_support
