/* A window manager's two duties that the end-to-end tests need on a bare X server, and a way to
 * time a program's start-up on one:
 *   xwindow intern            interns the window-manager atoms, so that programs started afterwards
 *                             register for the close protocol;
 *   xwindow close WINDOW_ID   asks a window to close with WM_DELETE_WINDOW, as a window manager's
 *                             close button does;
 *   xwindow launch PROGRAM [ARGS...]
 *                             starts a program, waits until it has mapped a top-level window and
 *                             drawn it, asks that window to close, waits for the program to end
 *                             and prints "startup_us=N total_us=N mapped_us=N drawn_us=N
 *                             maxrss_kb=N status=N": the time the program was at work (from exec
 *                             to its last drawing, plus from the close request to its end), the
 *                             time from exec to its end, from exec to the map and to the last
 *                             drawing of the window it was asked to close, and its peak resident
 *                             memory;
 *   xwindow record PROGRAM [ARGS...]
 *                             starts a program and prints the title of every top-level window it
 *                             maps, one line each ("mapped TITLE"), as they appear, until it ends;
 *                             ends with its status. A test can so count the windows a program
 *                             showed (an error box, say) once it has ended, without waiting for
 *                             any to appear or not. */
#define _GNU_SOURCE
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

enum
{
    /* How long a program may take to show its window, and to end once asked to close. */
    startTimeoutMs = 30000,
    closeTimeoutMs = 10000,
    /* A program whose windows have seen no map, unmap or drawing for this long is done starting.
     * Generous, so that a slow font search between two drawings is never taken for the end. */
    quietMs = 300,
    /* A close request that comes while the program waits on the server for something else can
     * stay unread in its queue on a server with no other traffic; it is repeated until the
     * program ends. */
    repeatCloseMs = 100,
    maxWindows = 64
};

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

static Status sendDelete (Display* display, Window window, Atom protocols, Atom deleteWindow)
{
    XEvent event;
    memset (&event, 0, sizeof (event));
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = protocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long) deleteWindow;
    event.xclient.data.l[1] = CurrentTime;
    const Status sent = XSendEvent (display, window, False, NoEventMask, &event);
    XFlush (display);
    return sent;
}

/* The child's end wakes the event loop through this pipe, so that it is seen at once. */
static int childEndedPipe[2];

static void noteChildEnded (int signalNumber)
{
    (void) signalNumber;
    const char byte = 0;
    if (write (childEndedPipe[1], &byte, 1) < 0)
        return;
}

struct ShownWindow
{
    Window window;
    long long mappedAt, drawnAt;
};

/* Start-up is over once the program has shown its window and gone quiet. A program that shows
 * text loads its fonts while it paints, after the window is mapped, so the map alone is not the
 * end. What the program draws is seen through the server's DAMAGE extension, watched on each
 * window from its creation on. A program may map a window and replace it moments later (JUCE
 * recreates a window whose title bar or border style changes), so the close request goes to the
 * newest window still shown. The quiet wait before it is the benchmark's, not the program's, and
 * is left out of the start-up time. */
static int launch (Display* display, Atom protocols, Atom deleteWindow, char** argv)
{
    int damageEventBase = 0, damageErrorBase = 0;
    if (!XDamageQueryExtension (display, &damageEventBase, &damageErrorBase))
    {
        fprintf (stderr, "xwindow: the X server has no DAMAGE extension\n");
        return 1;
    }

    if (pipe (childEndedPipe) != 0)
        return 1;
    struct sigaction onChildEnd;
    memset (&onChildEnd, 0, sizeof (onChildEnd));
    onChildEnd.sa_handler = noteChildEnded;
    onChildEnd.sa_flags = SA_NOCLDSTOP | SA_RESTART;
    sigaction (SIGCHLD, &onChildEnd, NULL);

    XSetErrorHandler (ignoreErrors);
    Window root = DefaultRootWindow (display);
    XSelectInput (display, root, SubstructureNotifyMask);
    XSync (display, False);

    const int debug = getenv ("XWINDOW_DEBUG") != NULL;
    const long long start = nowMicroseconds();
    pid_t child = fork();
    if (child == 0)
    {
        execvp (argv[0], argv);
        _exit (127);
    }

    struct ShownWindow shown[maxWindows];
    int numShown = 0;
    struct ShownWindow closing = {None, 0, 0};
    long long lastChange = start, closeSentAt = 0, lastCloseAt = 0;
    int status = 0;
    struct rusage usage;
    memset (&usage, 0, sizeof (usage));

    for (;;)
    {
        if (wait4 (child, &status, WNOHANG, &usage) == child)
            break;

        const long long now = nowMicroseconds();

        /* A program that shows nothing, or does not end when asked, is stopped; its status says so. */
        if ((closeSentAt == 0 && now - start > startTimeoutMs * 1000LL) ||
            (closeSentAt > 0 && now - closeSentAt > closeTimeoutMs * 1000LL))
        {
            kill (child, SIGKILL);
            wait4 (child, &status, 0, &usage);
            break;
        }

        if (closeSentAt == 0 && numShown > 0 && shown[numShown - 1].drawnAt > 0 && now - lastChange >= quietMs * 1000LL)
        {
            closing = shown[numShown - 1];
            if (debug)
                fprintf (stderr, "%8lld us: quiet, asking 0x%lx to close\n", now - start, closing.window);
            sendDelete (display, closing.window, protocols, deleteWindow);
            closeSentAt = lastCloseAt = nowMicroseconds();
        }
        else if (closeSentAt > 0 && now - lastCloseAt >= repeatCloseMs * 1000LL)
        {
            sendDelete (display, closing.window, protocols, deleteWindow);
            lastCloseAt = now;
        }

        if (!XPending (display))
        {
            struct pollfd fds[2] = {{ConnectionNumber (display), POLLIN, 0}, {childEndedPipe[0], POLLIN, 0}};
            poll (fds, 2, 5);
            continue;
        }

        XEvent event;
        XNextEvent (display, &event);
        const long long at = nowMicroseconds();

        if (event.type == CreateNotify && !event.xcreatewindow.override_redirect)
        {
            XDamageCreate (display, event.xcreatewindow.window, XDamageReportNonEmpty);
            XFlush (display);
        }
        else if (event.type == MapNotify && !event.xmap.override_redirect && numShown < maxWindows)
        {
            shown[numShown].window = event.xmap.window;
            shown[numShown].mappedAt = at;
            shown[numShown++].drawnAt = 0;
            lastChange = at;
            if (debug)
                fprintf (stderr, "%8lld us: mapped 0x%lx\n", at - start, event.xmap.window);
        }
        else if (event.type == UnmapNotify)
        {
            for (int i = 0; i < numShown; ++i)
            {
                if (shown[i].window == event.xunmap.window)
                {
                    memmove (&shown[i], &shown[i + 1], (size_t) (numShown - i - 1) * sizeof (shown[0]));
                    --numShown;
                    lastChange = at;
                    if (debug)
                        fprintf (stderr, "%8lld us: unmapped 0x%lx\n", at - start, event.xunmap.window);
                    break;
                }
            }
        }
        else if (event.type == damageEventBase + XDamageNotify)
        {
            const XDamageNotifyEvent* damage = (const XDamageNotifyEvent*) &event;
            XDamageSubtract (display, damage->damage, None, None);
            for (int i = 0; i < numShown; ++i)
            {
                if (shown[i].window == damage->drawable)
                {
                    shown[i].drawnAt = at;
                    lastChange = at;
                    if (debug)
                        fprintf (stderr, "%8lld us: drawn 0x%lx\n", at - start, damage->drawable);
                }
            }
        }
    }

    const long long end = nowMicroseconds();
    const long long startup = closeSentAt > 0 ? (closing.drawnAt - start) + (end - closeSentAt) : -1;
    printf ("startup_us=%lld total_us=%lld mapped_us=%lld drawn_us=%lld maxrss_kb=%ld status=%d\n", startup,
            end - start, closing.window != None ? closing.mappedAt - start : -1,
            closing.window != None ? closing.drawnAt - start : -1, usage.ru_maxrss,
            WIFEXITED (status) ? WEXITSTATUS (status) : 128 + WTERMSIG (status));
    return closeSentAt > 0 ? 0 : 1;
}

/* The title as the program set it: _NET_WM_NAME in UTF-8, else WM_NAME, whatever its type (JUCE
 * gives both as UTF-8, which XFetchName would refuse). A window that is mapped before it has a
 * title gets its line when the title comes. */
static Atom netWmName;

static int printTitle (Display* display, Window window)
{
    const Atom names[] = {netWmName, XA_WM_NAME};
    for (size_t i = 0; i < sizeof (names) / sizeof (names[0]); ++i)
    {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* title = NULL;
        if (XGetWindowProperty (display, window, names[i], 0, 1024, False, AnyPropertyType, &type, &format, &count,
                                &after, &title) == Success &&
            title != NULL && format == 8 && count > 0)
        {
            printf ("mapped %.*s\n", (int) count, (const char*) title);
            fflush (stdout);
            XFree (title);
            return 1;
        }
        if (title != NULL)
            XFree (title);
    }
    return 0;
}

static int record (Display* display, char** argv)
{
    if (pipe (childEndedPipe) != 0)
        return 1;
    struct sigaction onChildEnd;
    memset (&onChildEnd, 0, sizeof (onChildEnd));
    onChildEnd.sa_handler = noteChildEnded;
    onChildEnd.sa_flags = SA_NOCLDSTOP | SA_RESTART;
    sigaction (SIGCHLD, &onChildEnd, NULL);

    XSetErrorHandler (ignoreErrors);
    netWmName = XInternAtom (display, "_NET_WM_NAME", False);
    XSelectInput (display, DefaultRootWindow (display), SubstructureNotifyMask);
    XSync (display, False);

    pid_t child = fork();
    if (child == 0)
    {
        /* Standard output is the record's; what the program prints goes with its errors. */
        dup2 (2, 1);
        execvp (argv[0], argv);
        _exit (127);
    }

    Window untitled[maxWindows];
    int numUntitled = 0;
    int status = 0;

    for (;;)
    {
        if (waitpid (child, &status, WNOHANG) == child)
            break;

        if (!XPending (display))
        {
            struct pollfd fds[2] = {{ConnectionNumber (display), POLLIN, 0}, {childEndedPipe[0], POLLIN, 0}};
            poll (fds, 2, 100);
            continue;
        }

        XEvent event;
        XNextEvent (display, &event);

        if (event.type == CreateNotify && !event.xcreatewindow.override_redirect)
        {
            XSelectInput (display, event.xcreatewindow.window, PropertyChangeMask);
        }
        else if (event.type == MapNotify && !event.xmap.override_redirect)
        {
            if (!printTitle (display, event.xmap.window) && numUntitled < maxWindows)
                untitled[numUntitled++] = event.xmap.window;
        }
        else if (event.type == PropertyNotify &&
                 (event.xproperty.atom == XA_WM_NAME || event.xproperty.atom == netWmName))
        {
            for (int i = 0; i < numUntitled; ++i)
            {
                if (untitled[i] == event.xproperty.window && printTitle (display, untitled[i]))
                {
                    untitled[i] = untitled[--numUntitled];
                    break;
                }
            }
        }
    }

    return WIFEXITED (status) ? WEXITSTATUS (status) : 128 + WTERMSIG (status);
}

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        fprintf (stderr, "usage: xwindow intern | xwindow close WINDOW_ID | xwindow launch PROGRAM [ARGS...] | "
                         "xwindow record PROGRAM [ARGS...]\n");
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
    else if (strcmp (argv[1], "record") == 0 && argc >= 3)
    {
        status = record (display, argv + 2);
    }
    else if (strcmp (argv[1], "close") == 0 && argc == 3)
    {
        status = sendDelete (display, (Window) strtoul (argv[2], NULL, 0), protocols, deleteWindow) ? 0 : 1;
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
