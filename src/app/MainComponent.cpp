#include "MainComponent.h"

#include "editor/Vaxo.h"
#include "model/Defaults.h"
#include "model/Identifiers.h"

#include <map>

#if JUCE_WINDOWS
namespace
{
// A display refreshes at least 24 times a second; a window that has seen no vertical blank for
// four times as long gets none.
constexpr juce::uint32 vblankSilenceMilliseconds = 160;

// As often as a common display refreshes, so that a window redrawn this way moves as smoothly.
constexpr int checkIntervalMilliseconds = 16;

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
} // namespace
#endif

MainComponent::MainComponent (MidiOutputs& midiOutputs, const juce::File& libraryFolder, MidiInputs& midiInputs)
    : settings (libraryFolder, &writer), uploadHistory (UploadHistory::folderIn (libraryFolder)),
      controllerState (ids::root, &undoManager)
{
    defaults::addDefaultParameters (controllerState);

    // The factory configuration is where editing starts, not an edit: without this the very first
    // undo would take back every parameter and leave an empty configuration.
    undoManager.clearUndoHistory();

    editor = std::make_unique<Vaxo> (deviceCode, &controllerState, midiOutputs,
                                     Vaxo::Storage{settings, &uploadHistory, &writer});
    addAndMakeVisible (*editor);
    editor->listenToUnit (midiInputs);

    setName ("vaxo");
    setSize (minimumWidth, minimumHeight);

#if JUCE_WINDOWS
    repaintsWithoutVerticalBlank = std::make_unique<RepaintsWithoutVerticalBlank>();
#endif
}

MainComponent::~MainComponent()
{
    shutdownAudio();
    editor.reset();
}

void MainComponent::askBeforeClosing (std::function<void()> close)
{
    editor->askBeforeDiscarding ("closing", std::move (close));
}

void MainComponent::prepareToPlay (int, double) {}

void MainComponent::getNextAudioBlock (const juce::AudioSourceChannelInfo& bufferToFill)
{
    bufferToFill.clearActiveBufferRegion();
}

void MainComponent::releaseResources() {}

void MainComponent::resized() { editor->setBounds (getLocalBounds()); }
