// A later start hands its file to the editor already running through a socket only the same user
// reaches; what is left by a crash, what arrives that is no file, and two starts at once.
#include "app/InstanceChannel.h"
#include "support/TestHelpers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <future>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace
{
using Outcome = InstanceChannel::Outcome;

const juce::String channelName{"display-:test"};

// A private folder for the sockets of one test.
struct SocketFolder
{
    SocketFolder()
    {
        folder.createDirectory();
        ::chmod (folder.getFullPathName().toRawUTF8(), 0700);
    }
    ~SocketFolder() { folder.deleteRecursively(); }

    juce::File socketFile() const { return folder.getChildFile (channelName + ".socket"); }

    const juce::File folder = juce::File::createTempFile ("vaxo-sockets");
};

// An editor that listens and notes every file handed to it.
struct RunningEditor
{
    explicit RunningEditor (const juce::File& folder) : channel (folder, channelName)
    {
        EXPECT_EQ (channel.connect ({}), Outcome::listening);
        channel.startServing ([this] (const juce::File& file) { opened.add (file); });
    }

    InstanceChannel channel;
    juce::Array<juce::File> opened;
};

// A later start, on a thread of its own as it would be a process of its own, while this thread
// runs the message loop that the running editor answers from.
Outcome startWith (const juce::File& folder, const juce::File& file)
{
    InstanceChannel channel (folder, channelName);
    auto outcome = std::async (std::launch::async, [&channel, file] { return channel.connect (file); });
    EXPECT_TRUE (testing_support::runMessageLoopUntil (
        [&outcome] { return outcome.wait_for (std::chrono::seconds (0)) == std::future_status::ready; }));
    return outcome.get();
}

// Connects as a client and sends the bytes, then waits for the other end to close; what came back.
juce::String sendRaw (const juce::File& socketFile, const std::string& bytes)
{
    const auto client = ::socket (AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy (address.sun_path, socketFile.getFullPathName().toRawUTF8(), sizeof (address.sun_path) - 1);

    juce::String reply;
    if (::connect (client, reinterpret_cast<const sockaddr*> (&address), sizeof (address)) == 0)
    {
        [[maybe_unused]] const auto sent = ::send (client, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        ::shutdown (client, SHUT_WR);

        auto received = std::async (std::launch::async,
                                    [client]
                                    {
                                        std::string text;
                                        char buffer[256];
                                        for (ssize_t got; (got = ::recv (client, buffer, sizeof (buffer), 0)) > 0;)
                                            text.append (buffer, (size_t) got);
                                        return text;
                                    });
        testing_support::runMessageLoopUntil (
            [&received] { return received.wait_for (std::chrono::seconds (0)) == std::future_status::ready; });
        reply = received.get();
    }

    ::close (client);
    return reply;
}
} // namespace

TEST (InstanceChannel, ALaterStartHandsItsFileToTheRunningEditor)
{
    SocketFolder sockets;
    RunningEditor editor (sockets.folder);
    const juce::File file ("/home/ana/Live set \xc3\xb1.preset");

    EXPECT_EQ (startWith (sockets.folder, file), Outcome::handedOver);
    EXPECT_EQ (editor.opened, juce::Array<juce::File> ({file}));

    // A start without a file opens a window of its own beside the running editor, as it always did,
    // and hands it nothing.
    EXPECT_EQ (startWith (sockets.folder, {}), Outcome::alone);
    EXPECT_EQ (editor.opened.size(), 1);
}

// An editor that does not answer in time (its message thread busy elsewhere) leaves the file to
// the start, which opens its own window with it; the editor does not open it as well later.
TEST (InstanceChannel, AStartDoesNotWaitForAnEditorThatDoesNotAnswer)
{
    constexpr int shortTimeout = 500;
    SocketFolder sockets;
    InstanceChannel running (sockets.folder, channelName, shortTimeout);
    ASSERT_EQ (running.connect ({}), Outcome::listening);
    juce::Array<juce::File> opened;
    running.startServing ([&opened] (const juce::File& file) { opened.add (file); });

    // This thread is the running editor's message thread, and it runs no message loop meanwhile.
    EXPECT_EQ (InstanceChannel (sockets.folder, channelName, shortTimeout).connect (juce::File ("/tmp/a.preset")),
               Outcome::alone);

    testing_support::pumpMessages();
    EXPECT_TRUE (opened.isEmpty());
}

TEST (InstanceChannel, WhatIsLeftOfAnEditorThatEndedIsReplaced)
{
    struct Case
    {
        const char* what;
        std::function<void (const juce::File&)> leave;
    };

    const Case cases[] = {
        {"nothing", [] (const juce::File&) {}},
        {"the socket of an editor that crashed",
         [] (const juce::File& socketFile)
         {
             const auto dead = ::socket (AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             std::strncpy (address.sun_path, socketFile.getFullPathName().toRawUTF8(), sizeof (address.sun_path) - 1);
             ASSERT_EQ (::bind (dead, reinterpret_cast<const sockaddr*> (&address), sizeof (address)), 0);
             ASSERT_EQ (::listen (dead, 1), 0);
             ::close (dead);
         }},
        {"a plain file in the socket's place", [] (const juce::File& socketFile) { socketFile.replaceWithText ("x"); }},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        SocketFolder sockets;
        c.leave (sockets.socketFile());

        {
            RunningEditor editor (sockets.folder);
            const juce::File file ("/tmp/a.preset");
            EXPECT_EQ (startWith (sockets.folder, file), Outcome::handedOver);
            EXPECT_EQ (editor.opened, juce::Array<juce::File> ({file}));
        }

        // An editor that ends tidies its socket away.
        EXPECT_FALSE (sockets.socketFile().exists());
    }
}

TEST (InstanceChannel, OnlyAFullPathIsTakenFromTheSocket)
{
    SocketFolder sockets;
    RunningEditor editor (sockets.folder);

    for (const auto* request : {"rm -rf ~\n", "vaxo-open 1\nrelative.preset", "vaxo-open 1\n", "vaxo-open 2\n/tmp/a",
                                "vaxo-open 1\n/tmp/\xff\xfe.preset"})
    {
        SCOPED_TRACE (request);
        EXPECT_EQ (sendRaw (sockets.socketFile(), request), "");
    }

    const std::string withNul ("vaxo-open 1\n/tmp/a\0b.preset", 27);
    EXPECT_EQ (sendRaw (sockets.socketFile(), withNul), "");
    EXPECT_TRUE (editor.opened.isEmpty());

    // The editor listens on after all of them.
    EXPECT_EQ (sendRaw (sockets.socketFile(), "vaxo-open 1\n/tmp/b.preset"), "taken\n");
    EXPECT_EQ (editor.opened, juce::Array<juce::File> ({juce::File ("/tmp/b.preset")}));
}

// Two starts at once, with no editor running: one of them listens, and the other hands its file
// to it once it is ready, rather than both opening a window or both listening.
TEST (InstanceChannel, OfTwoStartsAtOnceOneListensAndTheOtherHandsOver)
{
    SocketFolder sockets;
    InstanceChannel first (sockets.folder, channelName), second (sockets.folder, channelName);
    const juce::File firstFile ("/tmp/first.preset"), secondFile ("/tmp/second.preset");
    juce::Array<juce::File> opened;

    auto a = std::async (std::launch::async, [&] { return first.connect (firstFile); });
    auto b = std::async (std::launch::async, [&] { return second.connect (secondFile); });

    const auto ready = [] (std::future<Outcome>& f)
    { return f.wait_for (std::chrono::seconds (0)) == std::future_status::ready; };

    // The one that listens serves once its window would be there; the other waits for it.
    ASSERT_TRUE (testing_support::runMessageLoopUntil ([&] { return ready (a) || ready (b); }));
    auto& listening = ready (a) ? first : second;
    auto& waiting = ready (a) ? b : a;
    auto& listened = ready (a) ? a : b;
    ASSERT_EQ (listened.get(), Outcome::listening);
    listening.startServing ([&opened] (const juce::File& file) { opened.add (file); });

    ASSERT_TRUE (testing_support::runMessageLoopUntil ([&] { return ready (waiting); }));
    EXPECT_EQ (waiting.get(), Outcome::handedOver);
    EXPECT_EQ (opened, juce::Array<juce::File> ({&listening == &first ? secondFile : firstFile}));
}

// The socket lives only where nobody but the user can reach it.
TEST (InstanceChannel, TheSocketsFolderIsPrivateToTheUser)
{
    const auto saved = juce::SystemStats::getEnvironmentVariable ("XDG_RUNTIME_DIR", {});
    const auto savedTemporary = juce::SystemStats::getEnvironmentVariable ("TMPDIR", {});
    const auto runtime = juce::File::createTempFile ("vaxo-runtime");
    const auto temporary = juce::File::createTempFile ("vaxo-tmp");
    runtime.createDirectory();
    temporary.createDirectory();
    ::setenv ("TMPDIR", temporary.getFullPathName().toRawUTF8(), 1);
    const auto mode = [] (const juce::File& f)
    {
        struct stat info
        {
        };
        ::lstat (f.getFullPathName().toRawUTF8(), &info);
        return info.st_mode & 07777;
    };

    ::setenv ("XDG_RUNTIME_DIR", runtime.getFullPathName().toRawUTF8(), 1);

    // The session's runtime folder, when it is private.
    ::chmod (runtime.getFullPathName().toRawUTF8(), 0700);
    EXPECT_EQ (InstanceChannel::findPrivateFolder(), runtime.getChildFile ("vaxo"));
    EXPECT_EQ (mode (runtime.getChildFile ("vaxo")), 0700u);

    // A folder of the editor's that others may enter is not used, and every start is on its own.
    ::chmod (runtime.getChildFile ("vaxo").getFullPathName().toRawUTF8(), 0755);
    EXPECT_EQ (InstanceChannel::findPrivateFolder(), juce::File());
    EXPECT_EQ (InstanceChannel (juce::File(), channelName).connect (juce::File ("/tmp/a.preset")), Outcome::alone);

    // A runtime folder that others may enter is passed over for one of the editor's own.
    ::chmod (runtime.getFullPathName().toRawUTF8(), 0755);
    const auto fallback = InstanceChannel::findPrivateFolder();
    EXPECT_EQ (fallback.getParentDirectory(), temporary);
    EXPECT_TRUE (fallback.getFileName().startsWith ("vaxo-"));
    EXPECT_EQ (mode (fallback), 0700u);

    runtime.deleteRecursively();
    temporary.deleteRecursively();
    if (savedTemporary.isEmpty())
        ::unsetenv ("TMPDIR");
    else
        ::setenv ("TMPDIR", savedTemporary.toRawUTF8(), 1);
    if (saved.isEmpty())
        ::unsetenv ("XDG_RUNTIME_DIR");
    else
        ::setenv ("XDG_RUNTIME_DIR", saved.toRawUTF8(), 1);
}

TEST (InstanceChannel, EachDisplayHasAChannelOfItsOwn)
{
    const auto saved = juce::SystemStats::getEnvironmentVariable ("DISPLAY", {});
    ::setenv ("DISPLAY", ":7", 1);
    const auto seven = InstanceChannel::nameForThisDisplay();
    ::setenv ("DISPLAY", ":7.0", 1);
    const auto sevenOnItsFirstScreen = InstanceChannel::nameForThisDisplay();
    ::setenv ("DISPLAY", "host/../x:8.0", 1);
    const auto other = InstanceChannel::nameForThisDisplay();
    if (saved.isEmpty())
        ::unsetenv ("DISPLAY");
    else
        ::setenv ("DISPLAY", saved.toRawUTF8(), 1);

    EXPECT_EQ (seven, "display-:7");
    EXPECT_EQ (sevenOnItsFirstScreen, seven);
    EXPECT_FALSE (other.containsChar ('/'));
    EXPECT_NE (seven, other);
}
