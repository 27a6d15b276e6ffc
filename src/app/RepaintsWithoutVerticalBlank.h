#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <memory>

// On Windows JUCE gathers what a window needs redrawn and hands it to the system only when the
// display's vertical blank arrives, which a thread of its own waits for through DXGI. Where that
// wait fails at once, as under Wine, which does not implement it, no vertical blank ever arrives
// and every window keeps its first picture while what it shows changes. While an object of this
// class exists, a window that has seen no vertical blank for a while has its pending repaints
// sent by it instead; on a display that reports its vertical blanks it leaves them to JUCE.
// Elsewhere JUCE draws without waiting for vertical blanks, and the class is not used.
class RepaintsWithoutVerticalBlank final : public juce::Timer
{
public:
    RepaintsWithoutVerticalBlank() { startTimer (checkIntervalMilliseconds); }

    ~RepaintsWithoutVerticalBlank() override
    {
        stopTimer();

        for (auto& [id, listener] : listeners)
            if (auto* peer = findPeer (id))
                peer->removeVBlankListener (listener.get());
    }

private:
    // A display refreshes at least 24 times a second; a window that has seen no vertical blank for
    // four times as long gets none.
    static constexpr juce::uint32 vblankSilenceMilliseconds = 160;

    // As often as a common display refreshes, so that a window redrawn this way moves as smoothly.
    static constexpr int checkIntervalMilliseconds = 16;

    struct Listener final : juce::ComponentPeer::VBlankListener
    {
        void onVBlank() override { lastVBlank = juce::Time::getMillisecondCounter(); }

        // From when the window was first seen: a window's first vertical blank may take a moment.
        juce::uint32 lastVBlank = juce::Time::getMillisecondCounter();
    };

    // Peers are told apart by their identifier, which is never given twice; their address may be.
    static juce::ComponentPeer* findPeer (juce::uint32 id)
    {
        for (int i = 0; i < juce::ComponentPeer::getNumPeers(); ++i)
            if (auto* peer = juce::ComponentPeer::getPeer (i); peer->getUniqueID() == id)
                return peer;

        return nullptr;
    }

    void timerCallback() override
    {
        // A closed window took its list of listeners with it.
        for (auto it = listeners.begin(); it != listeners.end();)
            it = findPeer (it->first) == nullptr ? listeners.erase (it) : std::next (it);

        const auto now = juce::Time::getMillisecondCounter();

        // Painting can open or close windows, so the peers are looked up again each time.
        juce::Array<juce::uint32> silent;

        for (int i = 0; i < juce::ComponentPeer::getNumPeers(); ++i)
        {
            auto* peer = juce::ComponentPeer::getPeer (i);
            auto& listener = listeners[peer->getUniqueID()];

            if (listener == nullptr)
            {
                listener = std::make_unique<Listener>();
                peer->addVBlankListener (listener.get());
            }
            else if (now - listener->lastVBlank > vblankSilenceMilliseconds)
            {
                silent.add (peer->getUniqueID());
            }
        }

        for (auto id : silent)
            if (auto* peer = findPeer (id))
                peer->performAnyPendingRepaintsNow();
    }

    std::map<juce::uint32, std::unique_ptr<Listener>> listeners;

    JUCE_DECLARE_NON_COPYABLE (RepaintsWithoutVerticalBlank)
};
