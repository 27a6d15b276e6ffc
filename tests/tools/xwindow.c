/* A window manager's two duties that the end-to-end tests need on a bare X server:
 *   xwindow intern            interns the window-manager atoms, so that programs started afterwards
 *                             register for the close protocol;
 *   xwindow close WINDOW_ID   asks a window to close with WM_DELETE_WINDOW, as a window manager's
 *                             close button does. */
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        fprintf (stderr, "usage: xwindow intern | xwindow close WINDOW_ID\n");
        return 2;
    }

    Display* display = XOpenDisplay (NULL);
    if (display == NULL)
    {
        fprintf (stderr, "xwindow: cannot open display\n");
        return 1;
    }

    Atom protocols = XInternAtom (display, "WM_PROTOCOLS", False);
    Atom deleteWindow = XInternAtom (display, "WM_DELETE_WINDOW", False);
    XInternAtom (display, "WM_TAKE_FOCUS", False);
    XInternAtom (display, "_NET_WM_PING", False);

    int status = 0;
    if (strcmp (argv[1], "close") == 0 && argc == 3)
    {
        XEvent event;
        memset (&event, 0, sizeof (event));
        event.xclient.type = ClientMessage;
        event.xclient.window = (Window) strtoul (argv[2], NULL, 0);
        event.xclient.message_type = protocols;
        event.xclient.format = 32;
        event.xclient.data.l[0] = (long) deleteWindow;
        event.xclient.data.l[1] = CurrentTime;
        status = XSendEvent (display, event.xclient.window, False, NoEventMask, &event) ? 0 : 1;
    }
    else if (strcmp (argv[1], "intern") != 0)
    {
        fprintf (stderr, "xwindow: unknown command %s\n", argv[1]);
        status = 2;
    }

    XSync (display, False);
    XCloseDisplay (display);
    return status;
}
