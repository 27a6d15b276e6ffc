#include "Display.h"

#include <X11/Xlib.h>

#include <cstdlib>
#include <initializer_list>

namespace testing_support
{
namespace
{
    bool displayIsReady = false;

    int ignoreXError (Display*, XErrorEvent*) { return 0; }
} // namespace

bool displayAvailable() { return displayIsReady; }

// A test program is no JUCE application, so Xlib's default error handler stays in place and ends
// the process on the first harmless error (a bare X server without a window manager lacks atoms
// such as WM_STATE that JUCE asks about). The program proper runs with JUCE's handler, which
// ignores them; this sets up the same, and interns the window-manager protocol atoms as a window
// manager would. The connection stays open for the life of the program, so the server keeps them.
void prepareDisplay()
{
    if (std::getenv ("DISPLAY") == nullptr)
        return;

    auto* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return;

    XSetErrorHandler (ignoreXError);

    for (const auto* name : {"WM_PROTOCOLS", "WM_DELETE_WINDOW", "WM_TAKE_FOCUS", "_NET_WM_PING", "WM_STATE",
                             "WM_CHANGE_STATE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN", "_NET_WM_STATE_FULLSCREEN",
                             "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_COMBO",
                             "_NET_WM_ALLOWED_ACTIONS", "_NET_FRAME_EXTENTS", "_NET_WORKAREA", "_MOTIF_WM_HINTS"})
        XInternAtom (display, name, False);

    XSync (display, False);
    displayIsReady = true;
}
} // namespace testing_support
