#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

// Lets a later start of the editor hand a file to the editor already running for the same user on
// the same display, instead of opening a second window. The editor that starts first listens on a
// local socket in a folder that only its user may enter; a later start connects, sends the file's
// full path and waits until the running editor has taken it. What arrives is only ever the path of
// a file to open as the user would open it, never anything to run.
//
// A socket left behind by an editor that crashed answers nobody: the next start replaces it. Two
// starts at once take turns on a lock beside the socket, so that one listens and the other hands
// its file over. Whatever goes wrong on the way (no private folder, a running editor that does not
// answer), the start opens a window of its own rather than wait or give up.
//
// Only on Linux; elsewhere every start is on its own here (Windows hands files over through JUCE).
class InstanceChannel
{
public:
    enum class Outcome
    {
        handedOver, // the running editor took the file: this start has nothing left to do
        listening,  // no editor was running: this start now listens for later ones
        alone       // this start opens a window of its own and does not listen
    };

    // How long a start waits for the running editor to take its file.
    static constexpr int handOverTimeoutMilliseconds = 10000;

    // The socket and its lock go into `folder`, under `name`. Editors on one channel must agree on
    // the time a hand-over may take.
    InstanceChannel (const juce::File& folder, const juce::String& name,
                     int handOverTimeout = handOverTimeoutMilliseconds);
    ~InstanceChannel();

    // With a file, hands it to the running editor when there is one. Without one, only finds out
    // whether an editor runs: a start without a file opens its own window, as it always did. When
    // none runs, this process listens from now on; what arrives waits for startServing.
    Outcome connect (const juce::File& file);

    // Calls `open` on the message thread with each file a later start hands over, until the channel
    // is destroyed.
    void startServing (std::function<void (const juce::File&)> open);

    // The folder for the socket: $XDG_RUNTIME_DIR/vaxo, or when the session has no runtime folder,
    // vaxo-UID in the temporary folder. Either must be a folder of this user's that nobody else may
    // enter; none when it is not (someone else made it, or it is a link), and then every start is
    // on its own.
    static juce::File findPrivateFolder();

    // Tells the editors on different displays apart: "display-:0" for DISPLAY=:0.
    static juce::String nameForThisDisplay();

    // Lets the editor that a later start hands its file to come to the front (Windows grants
    // that only to the program the user started last). Does nothing elsewhere.
    static void allowRunningEditorToComeForward();

private:
    struct Listener;
    const juce::File folder;
    const juce::String name;
    const int handOverTimeout;
    int lockHandle = -1;
    int listeningSocket = -1;
    // The file system's number of the socket this editor listens on.
    juce::uint64 socketInode = 0;
    std::unique_ptr<Listener> listener;

    bool lock();
    void unlock();
    bool listen();

    JUCE_DECLARE_NON_COPYABLE (InstanceChannel)
};
