#pragma once

#include "device/MidiInputs.h"
#include "device/MidiOutputs.h"

#include <juce_gui_basics/juce_gui_basics.h>

class VirtualUnit;

class vaxoApplication final : public juce::JUCEApplication
{
public:
    vaxoApplication();
    ~vaxoApplication() override;

    const juce::String getApplicationName() override;
    const juce::String getApplicationVersion() override;
    bool moreThanOneInstanceAllowed() override;

    void initialise (const juce::String& commandLine) override;
    void shutdown() override;
    void anotherInstanceStarted (const juce::String& commandLine) override;
    void systemRequestedQuit() override;

    class MainWindow final : public juce::DocumentWindow
    {
    public:
        explicit MainWindow (const juce::String& name, MidiOutputs& outputs = MidiOutputs::system(),
                             MidiInputs& inputs = MidiInputs::system());

        // Asks the application to quit, which asks the user first when changes are unsaved.
        void closeButtonPressed() override;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainWindow)
    };

    // Started with --virtual-unit, the editor has a unit made of software beside the system's
    // MIDI devices, with a window of its own controls.
    static constexpr const char* virtualUnitOption = "--virtual-unit";

private:
    // Declared before the main window, whose editor uses the virtual unit's devices: destroyed after it.
    std::unique_ptr<VirtualUnit> virtualUnit;
    std::unique_ptr<juce::DocumentWindow> virtualUnitWindow;
    std::unique_ptr<MainWindow> mainWindow;
};
