#include "InstanceChannel.h"

#include <juce_events/juce_events.h>

#include <atomic>

#if JUCE_WINDOWS
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#endif

#if JUCE_LINUX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

namespace
{
// What a later start sends before the path, so that nothing else that finds the socket is taken
// for a file.
const char openRequest[] = "vaxo-open 1\n";
const char takenReply[] = "taken\n";

// A path longer than this is no path a file system takes.
constexpr size_t maxRequestBytes = 65536;

// A start that cannot have the lock in this long (another start holding it while it hangs) goes
// its own way.
constexpr int lockTimeoutMilliseconds = 3000;
constexpr int lockRetryMilliseconds = 10;

// How long the listener waits for a connected start to send its request.
constexpr int requestTimeoutMilliseconds = 2000;

const juce::String socketSuffix{".socket"};
const juce::String lockSuffix{".lock"};
} // namespace

#if JUCE_LINUX
namespace
{
bool isPrivateFolder (const juce::File& folder)
{
    struct stat info;
    return ::lstat (folder.getFullPathName().toRawUTF8(), &info) == 0 && S_ISDIR (info.st_mode) &&
           info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

// The folder, made private when it does not exist yet, if it is private now.
juce::File privateFolder (const juce::File& folder)
{
    ::mkdir (folder.getFullPathName().toRawUTF8(), 0700);
    return isPrivateFolder (folder) ? folder : juce::File();
}

bool addressFor (const juce::File& socketFile, sockaddr_un& address)
{
    const auto path = socketFile.getFullPathName().toStdString();
    address = {};
    address.sun_family = AF_UNIX;

    if (path.size() >= sizeof (address.sun_path))
        return false;

    std::memcpy (address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// Waits for the socket to become readable; false after the timeout or on an error.
bool waitToRead (int socket, int timeoutMilliseconds)
{
    pollfd entry{socket, POLLIN, 0};
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMilliseconds;

    for (;;)
    {
        const auto now = juce::Time::getMillisecondCounter();
        if (now >= deadline)
            return false;

        const auto result = ::poll (&entry, 1, (int) (deadline - now));
        if (result > 0)
            return true;
        if (result == 0 || errno != EINTR)
            return false;
    }
}

bool sendAll (int socket, const void* data, size_t size)
{
    auto* bytes = static_cast<const char*> (data);

    while (size > 0)
    {
        const auto sent = ::send (socket, bytes, size, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return false;
        bytes += sent;
        size -= (size_t) sent;
    }

    return true;
}

// Reads until the other end has finished sending, at most `limit` bytes; false on a timeout, an
// error or too much.
bool receiveAll (int socket, juce::MemoryBlock& received, size_t limit, int timeoutMilliseconds)
{
    char buffer[4096];

    for (;;)
    {
        if (!waitToRead (socket, timeoutMilliseconds))
            return false;

        const auto got = ::recv (socket, buffer, sizeof (buffer), 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        if (received.getSize() + (size_t) got > limit)
            return false;
        received.append (buffer, (size_t) got);
    }
}

// Only a process of this user may hand over a file, whatever the folder's permissions say.
bool peerIsThisUser (int socket)
{
    ucred credentials{};
    socklen_t size = sizeof (credentials);
    return ::getsockopt (socket, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 && credentials.uid == ::geteuid();
}

// The file a request names: a full path in UTF-8 after the request's first line. None for
// anything else, which includes an empty request (a start that only looked).
juce::File fileRequested (const juce::MemoryBlock& request)
{
    const auto headerSize = sizeof (openRequest) - 1;
    const auto* bytes = static_cast<const char*> (request.getData());

    if (request.getSize() <= headerSize || std::memcmp (bytes, openRequest, headerSize) != 0)
        return {};

    const auto* path = bytes + headerSize;
    const auto pathSize = request.getSize() - headerSize;

    if (std::memchr (path, 0, pathSize) != nullptr || !juce::CharPointer_UTF8::isValidString (path, (int) pathSize))
        return {};

    const auto text = juce::String::fromUTF8 (path, (int) pathSize);
    return text.startsWithChar ('/') ? juce::File (text) : juce::File();
}
} // namespace

// Accepts later starts on a thread of its own, so that one that connects but never sends cannot
// hold up the window, and hands each file to the message thread.
struct InstanceChannel::Listener final : private juce::Thread
{
    // The listener waits for the message thread to take a file for less than the start that sent
    // it waits for the answer, so that the two never both open it.
    Listener (int socketToAccept, int handOverTimeout, std::function<void (const juce::File&)> open)
        : juce::Thread ("vaxo file hand-over"), socket (socketToAccept),
          answerTimeoutMilliseconds (handOverTimeout * 4 / 5),
          delivery (std::make_shared<std::function<void (const juce::File&)>> (std::move (open)))
    {
        if (::pipe2 (wakePipe, O_CLOEXEC) != 0)
            wakePipe[0] = wakePipe[1] = -1;

        startThread();
    }

    ~Listener() override
    {
        signalThreadShouldExit();

        if (wakePipe[1] >= 0)
        {
            const char wake = 0;
            [[maybe_unused]] const auto written = ::write (wakePipe[1], &wake, 1);
        }

        stopThread (requestTimeoutMilliseconds + 1000);
        *delivery = nullptr;

        for (const auto end : wakePipe)
            if (end >= 0)
                ::close (end);
    }

    void run() override
    {
        while (!threadShouldExit())
        {
            pollfd entries[2] = {{socket, POLLIN, 0}, {wakePipe[0], POLLIN, 0}};

            if (::poll (entries, wakePipe[0] >= 0 ? 2 : 1, wakePipe[0] >= 0 ? -1 : 100) < 0 && errno != EINTR)
                return;

            if (threadShouldExit())
                return;

            if ((entries[0].revents & POLLIN) == 0)
                continue;

            const auto client = ::accept4 (socket, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                continue;

            serve (client);
            ::close (client);
        }
    }

    void serve (int client)
    {
        juce::MemoryBlock request;

        if (!peerIsThisUser (client) || !receiveAll (client, request, maxRequestBytes, requestTimeoutMilliseconds))
            return;

        const auto file = fileRequested (request);
        if (file == juce::File())
            return;

        // The start that sent the file learns that it arrived only once the message thread has it,
        // so that it can open its own window instead when the running editor does not answer. A
        // file given up on here is not opened later either: the start opens it itself by then.
        enum : int
        {
            waiting,
            taken,
            givenUp
        };
        auto state = std::make_shared<std::atomic<int>> (waiting);
        auto done = std::make_shared<juce::WaitableEvent> (true);

        juce::MessageManager::callAsync (
            [delivery = delivery, state, done, file]
            {
                if (auto expected = (int) waiting;
                    *delivery != nullptr && state->compare_exchange_strong (expected, taken))
                {
                    (*delivery) (file);
                    done->signal();
                }
            });

        for (int waited = 0; waited < answerTimeoutMilliseconds && !threadShouldExit(); waited += 100)
            if (done->wait (100))
                break;

        if (auto expected = (int) waiting; state->compare_exchange_strong (expected, givenUp))
            return;

        done->wait (-1);
        sendAll (client, takenReply, sizeof (takenReply) - 1);
    }

    const int socket;
    const int answerTimeoutMilliseconds;
    int wakePipe[2] = {-1, -1};
    // What the message thread and the listening thread share, touched on the message thread only;
    // it outlives both, since a file may be on its way to the message thread when the channel goes.
    std::shared_ptr<std::function<void (const juce::File&)>> delivery;
};

InstanceChannel::~InstanceChannel()
{
    listener.reset();

    if (listeningSocket >= 0)
    {
        // The socket's name is given up only while it still is this editor's: a start that took
        // the folder over in between keeps its own.
        const auto path = folder.getChildFile (name + socketSuffix).getFullPathName();
        struct stat named;

        if (::lstat (path.toRawUTF8(), &named) == 0 && S_ISSOCK (named.st_mode) &&
            (juce::uint64) named.st_ino == socketInode)
            ::unlink (path.toRawUTF8());

        ::close (listeningSocket);
    }

    unlock();
}

juce::File InstanceChannel::findPrivateFolder()
{
    const auto runtime = juce::SystemStats::getEnvironmentVariable ("XDG_RUNTIME_DIR", {});

    if (runtime.startsWithChar ('/') && isPrivateFolder (juce::File (runtime)))
        return privateFolder (juce::File (runtime).getChildFile ("vaxo"));

    // TMPDIR or /tmp: a temporary folder that the system empties, not one kept across boots.
    const auto temporary = juce::SystemStats::getEnvironmentVariable ("TMPDIR", {});
    const auto parent = temporary.startsWithChar ('/') && juce::File (temporary).isDirectory() ? juce::File (temporary)
                                                                                               : juce::File ("/tmp");

    return privateFolder (parent.getChildFile ("vaxo-" + juce::String ((juce::uint32)::geteuid())));
}

bool InstanceChannel::lock()
{
    if (folder == juce::File())
        return false;

    lockHandle = ::open (folder.getChildFile (name + lockSuffix).getFullPathName().toRawUTF8(),
                         O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);

    if (lockHandle < 0)
        return false;

    for (int waited = 0; waited < lockTimeoutMilliseconds; waited += lockRetryMilliseconds)
    {
        if (::flock (lockHandle, LOCK_EX | LOCK_NB) == 0)
            return true;

        if (errno != EWOULDBLOCK && errno != EINTR)
            break;

        juce::Thread::sleep (lockRetryMilliseconds);
    }

    unlock();
    return false;
}

void InstanceChannel::unlock()
{
    if (lockHandle >= 0)
        ::close (lockHandle);

    lockHandle = -1;
}

bool InstanceChannel::listen()
{
    const auto socketFile = folder.getChildFile (name + socketSuffix);
    sockaddr_un address;

    if (!addressFor (socketFile, address))
        return false;

    // Nobody answers on it: an editor that ended without tidying up left it.
    ::unlink (address.sun_path);

    const auto candidate = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (candidate < 0)
        return false;

    if (::bind (candidate, reinterpret_cast<const sockaddr*> (&address), sizeof (address)) != 0 ||
        ::chmod (address.sun_path, 0600) != 0 || ::listen (candidate, 16) != 0)
    {
        ::close (candidate);
        return false;
    }

    struct stat named;
    if (::lstat (address.sun_path, &named) == 0)
        socketInode = (juce::uint64) named.st_ino;

    listeningSocket = candidate;
    return true;
}

InstanceChannel::Outcome InstanceChannel::connect (const juce::File& file)
{
    sockaddr_un address;

    if (!addressFor (folder.getChildFile (name + socketSuffix), address) || !lock())
        return Outcome::alone;

    const auto running = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (running < 0)
    {
        unlock();
        return Outcome::alone;
    }

    if (::connect (running, reinterpret_cast<const sockaddr*> (&address), sizeof (address)) != 0)
    {
        const auto reason = errno;
        ::close (running);

        // No socket, or one nobody listens on: this start becomes the one that listens. Anything
        // else (a queue full of starts) leaves it on its own.
        const auto listening = (reason == ENOENT || reason == ECONNREFUSED) && listen();
        unlock();
        return listening ? Outcome::listening : Outcome::alone;
    }

    unlock();

    if (file == juce::File())
    {
        ::close (running);
        return Outcome::alone;
    }

    const auto flags = ::fcntl (running, F_GETFL);
    ::fcntl (running, F_SETFL, flags & ~O_NONBLOCK);

    const auto path = file.getFullPathName().toStdString();
    juce::MemoryBlock reply;
    const auto handedOver = sendAll (running, openRequest, sizeof (openRequest) - 1) &&
                            sendAll (running, path.data(), path.size()) && ::shutdown (running, SHUT_WR) == 0 &&
                            receiveAll (running, reply, 64, handOverTimeout) &&
                            reply.toString() == juce::String (takenReply);
    ::close (running);

    return handedOver ? Outcome::handedOver : Outcome::alone;
}

void InstanceChannel::startServing (std::function<void (const juce::File&)> open)
{
    if (listeningSocket >= 0 && listener == nullptr)
        listener = std::make_unique<Listener> (listeningSocket, handOverTimeout, std::move (open));
}

#else

struct InstanceChannel::Listener
{
};

InstanceChannel::~InstanceChannel() = default;

juce::File InstanceChannel::findPrivateFolder() { return {}; }

InstanceChannel::Outcome InstanceChannel::connect (const juce::File&) { return Outcome::alone; }

void InstanceChannel::startServing (std::function<void (const juce::File&)>) {}

#endif

InstanceChannel::InstanceChannel (const juce::File& socketFolder, const juce::String& channelName, int timeout)
    : folder (socketFolder), name (channelName), handOverTimeout (timeout)
{
}

void InstanceChannel::allowRunningEditorToComeForward()
{
#if JUCE_WINDOWS
    AllowSetForegroundWindow (ASFW_ANY);
#endif
}

juce::String InstanceChannel::nameForThisDisplay()
{
    auto display = juce::SystemStats::getEnvironmentVariable ("DISPLAY", {});

    if (display.isEmpty())
        display = juce::SystemStats::getEnvironmentVariable ("WAYLAND_DISPLAY", "default");

    // ":0.0" names the screen of display ":0"; windows on any of its screens are one desktop.
    if (const auto colon = display.lastIndexOfChar (':'), dot = display.lastIndexOfChar ('.');
        colon >= 0 && dot > colon && display.substring (colon + 1, dot).containsOnly ("0123456789"))
        display = display.substring (0, dot);

    // Only characters that are safe in a file name, and few enough of them for a socket's address.
    juce::String safe;
    for (const auto c : display.substring (0, 40))
    {
        const auto allowed =
            (c < 128 && juce::CharacterFunctions::isLetterOrDigit (c)) || c == '.' || c == '-' || c == ':';
        safe += juce::String::charToString (allowed ? c : (juce::juce_wchar) '_');
    }

    return "display-" + safe;
}
