/* A window manager's two duties that the end-to-end tests need on a bare X server:
 *   xwindow intern            interns the window-manager atoms, so that programs started afterwards
 *                             register for the close protocol;
 *   xwindow close WINDOW_ID   asks a window to close with WM_DELETE_WINDOW, as a window manager's
 *                             close button does;
 *   xwindow launch PROGRAM [ARGS...]
 *                             starts a program, waits until it maps its first top-level window,
 *                             asks that window to close, waits for the program to end and prints
 *                             "mapped_us=N maxrss_kb=N status=N" (time from exec to map, peak
 *                             resident memory). */
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static long long nowMicroseconds (void)
{
    struct timespec t;
    clock_gettime (CLOCK_MONOTONIC, &t);
    return (long long) t.tv_sec * 1000000LL + t.tv_nsec / 1000;
}

/* A window can vanish between its map and our request; that is the program's business, not an error here. */
static int ignoreErrors (Display* display, XErrorEvent* error)
{
    (void) display;
    (void) error;
    return 0;
}

static void sendDelete (Display* display, Window window, Atom protocols, Atom deleteWindow)
{
    XEvent event;
    memset (&event, 0, sizeof (event));
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = protocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long) deleteWindow;
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent (display, window, False, NoEventMask, &event);
    XFlush (display);
}

static int launch (Display* display, Atom protocols, Atom deleteWindow, char** argv)
{
    XSetErrorHandler (ignoreErrors);
    Window root = DefaultRootWindow (display);
    XSelectInput (display, root, SubstructureNotifyMask);
    XSync (display, False);

    long long start = nowMicroseconds();
    pid_t child = fork();
    if (child == 0)
    {
        execvp (argv[0], argv);
        _exit (127);
    }

    /* A program may map a window and replace it moments later (JUCE recreates a window whose
     * title bar or border style changes), so the start-up ends with the map of the window that is
     * still there once the program has settled. */
    Window maps[64];
    long long mapTimes[64];
    int numMaps = 0;
    long long settleUntil = 0;

    while (numMaps == 0 || nowMicroseconds() < settleUntil)
    {
        if (numMaps > 0 && !XPending (display))
        {
            usleep (1000);
            continue;
        }

        XEvent event;
        XNextEvent (display, &event);
        if (event.type == MapNotify && !event.xmap.override_redirect && numMaps < 64)
        {
            mapTimes[numMaps] = nowMicroseconds();
            maps[numMaps++] = event.xmap.window;
            settleUntil = mapTimes[numMaps - 1] + 300000;
        }
    }

    Window mapped = maps[numMaps - 1];
    long long mappedAt = mapTimes[numMaps - 1];
    for (int i = numMaps - 1; i >= 0; --i)
    {
        XWindowAttributes attributes;
        if (XGetWindowAttributes (display, maps[i], &attributes) && attributes.map_state == IsViewable)
        {
            mapped = maps[i];
            mappedAt = mapTimes[i];
            break;
        }
    }

    if (getenv ("XWINDOW_DEBUG"))
        fprintf (stderr, "%d maps, closing 0x%lx\n", numMaps, mapped);

    sendDelete (display, mapped, protocols, deleteWindow);

    int status = 0;
    struct rusage usage;
    for (int waited = 0;; waited += 10)
    {
        pid_t done = wait4 (child, &status, WNOHANG, &usage);
        if (done == child)
            break;
        if (waited > 10000)
        {
            kill (child, SIGKILL);
            wait4 (child, &status, 0, &usage);
            break;
        }
        usleep (10000);
    }

    printf ("mapped_us=%lld maxrss_kb=%ld status=%d\n", mappedAt - start, usage.ru_maxrss,
            WIFEXITED (status) ? WEXITSTATUS (status) : 128 + WTERMSIG (status));
    return 0;
}

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        fprintf (stderr, "usage: xwindow intern | xwindow close WINDOW_ID | xwindow launch PROGRAM [ARGS...]\n");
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
    /* The atoms a window manager would have made; without them JUCE asks about atom 0 (whether a
     * window is minimised, for one) once a window is used. */
    static const char* const windowManagerAtoms[] = {"WM_TAKE_FOCUS",
                                                     "_NET_WM_PING",
                                                     "WM_STATE",
                                                     "WM_CHANGE_STATE",
                                                     "_NET_WM_STATE",
                                                     "_NET_WM_STATE_HIDDEN",
                                                     "_NET_WM_STATE_FULLSCREEN",
                                                     "_NET_WM_WINDOW_TYPE",
                                                     "_NET_WM_WINDOW_TYPE_NORMAL",
                                                     "_NET_WM_WINDOW_TYPE_COMBO",
                                                     "_NET_WM_ALLOWED_ACTIONS",
                                                     "_NET_FRAME_EXTENTS",
                                                     "_NET_WORKAREA",
                                                     "_MOTIF_WM_HINTS"};
    for (size_t i = 0; i < sizeof (windowManagerAtoms) / sizeof (windowManagerAtoms[0]); ++i)
        XInternAtom (display, windowManagerAtoms[i], False);

    int status = 0;
    if (strcmp (argv[1], "launch") == 0 && argc >= 3)
    {
        status = launch (display, protocols, deleteWindow, argv + 2);
    }
    else if (strcmp (argv[1], "close") == 0 && argc == 3)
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
