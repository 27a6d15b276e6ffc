/*
 * Builds the window's content: the configuration model filled with factory parameters, and the
 * editor bound to that model, the MIDI ports, settings, history and writer. On Windows it also
 * adds the repaint helper. The audio callbacks only ever produce silence.
 */
#include "MainComponent.h"

#include "editor/Vaxo.h"
#include "model/Defaults.h"
#include "model/Identifiers.h"

#if JUCE_WINDOWS
#include "RepaintsWithoutVerticalBlank.h"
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
    // The audio base is shut down first. The editor is then released by hand, before the settings,
    // history, writer and model it was given go as members after this body.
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
    // Any block asked for is filled with silence.
    bufferToFill.clearActiveBufferRegion();
}

void MainComponent::releaseResources() {}

void MainComponent::resized() { editor->setBounds (getLocalBounds()); }
