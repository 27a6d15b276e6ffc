#pragma once

#include "device/ConfigurationMessages.h"
#include "device/MidiOutputs.h"
#include "model/ControllerState.h"

#include <juce_audio_utils/juce_audio_utils.h>

class Vaxo;

// The window's content: owns the configuration model and the editor that shows it. The audio
// base is never opened; it only gives the component its place in JUCE's application model.
class MainComponent final : public juce::AudioAppComponent
{
public:
    static constexpr int deviceCode = sysex::deviceCode;

    // The smallest window in which every caption, value and button is still whole and readable.
    static constexpr int minimumWidth = 800;
    static constexpr int minimumHeight = 600;

    explicit MainComponent (MidiOutputs& midiOutputs = MidiOutputs::system());
    ~MainComponent() override;

    void prepareToPlay (int samplesPerBlockExpected, double sampleRate) override;
    void getNextAudioBlock (const juce::AudioSourceChannelInfo& bufferToFill) override;
    void releaseResources() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    ControllerState& getControllerState() noexcept { return controllerState; }
    juce::UndoManager& getUndoManager() noexcept { return undoManager; }
    Vaxo* getEditor() const noexcept { return editor.get(); }

private:
    juce::UndoManager undoManager;
    ControllerState controllerState;
    std::unique_ptr<Vaxo> editor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainComponent)
};
