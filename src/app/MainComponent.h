#pragma once

#include "device/ConfigurationMessages.h"
#include "device/MidiInputs.h"
#include "device/MidiOutputs.h"
#include "model/ControllerState.h"
#include "storage/ApplicationSettings.h"
#include "storage/BackgroundWriter.h"
#include "storage/LibraryFolder.h"
#include "storage/UploadHistory.h"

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

    // The library folder holds the settings and the upload history beside the presets; an empty
    // File keeps the settings in memory and no history. The editor listens to the unit on the
    // inputs given.
    explicit MainComponent (MidiOutputs& midiOutputs = MidiOutputs::system(),
                            const juce::File& libraryFolder = getLibraryFolder ("vaxo"),
                            MidiInputs& midiInputs = MidiInputs::system());
    ~MainComponent() override;

    void prepareToPlay (int samplesPerBlockExpected, double sampleRate) override;
    void getNextAudioBlock (const juce::AudioSourceChannelInfo& bufferToFill) override;
    void releaseResources() override;

    void resized() override;

    ControllerState& getControllerState() noexcept { return controllerState; }
    juce::UndoManager& getUndoManager() noexcept { return undoManager; }
    Vaxo* getEditor() const noexcept { return editor.get(); }
    ApplicationSettings& getSettings() noexcept { return settings; }
    const UploadHistory& getUploadHistory() const noexcept { return uploadHistory; }
    BackgroundWriter& getWriter() noexcept { return writer; }

    // Runs `close` at once when closing loses nothing; with unsaved changes, only after the user
    // saved or discarded them.
    void askBeforeClosing (std::function<void()> close);

private:
    // Declared first and so destroyed last: the settings write through it to the end.
    BackgroundWriter writer;
    ApplicationSettings settings;
    UploadHistory uploadHistory;
    juce::UndoManager undoManager;
    ControllerState controllerState;
    std::unique_ptr<Vaxo> editor;
    // Windows only: see RepaintsWithoutVerticalBlank.h.
    std::unique_ptr<juce::Timer> repaintsWithoutVerticalBlank;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainComponent)
};
