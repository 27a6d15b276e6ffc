#pragma once

#include "InstanceChannel.h"
#include "MessageWindowCloseRequests.h"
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

    // The window opens where it was last closed, at the size it had, fitted to the screens there
    // are now: a place on no screen any more (a monitor unplugged) is brought back onto one, and a
    // size larger than the screen is cut to it.
    class MainWindow final : public juce::DocumentWindow, private juce::Timer
    {
    public:
        explicit MainWindow (const juce::String& name, MidiOutputs& outputs = MidiOutputs::system(),
                             MidiInputs& inputs = MidiInputs::system());
        ~MainWindow() override;

        void moved() override;
        void resized() override;

        // Asks the application to quit, which asks the user first when changes are unsaved.
        void closeButtonPressed() override;

        // Opens a file handed to the editor from outside (its command line, a later start, a
        // double-click) as the preset menu would, on a later pass of the message loop: a .preset
        // as a preset chosen in the menu, a .syx as an import (see FileOpener).
        void openFile (const juce::File& file);

        // Shows the window in front of the others, restored when it was minimised: a file handed
        // over by a later start opens where the user sees it.
        void bringToFront();

    private:
        void timerCallback() override;
        void rememberPlace();

        // Keeps the content at or above its minimum size. JUCE checks a window's limits against its
        // outer bounds, and the frame around the content (Windows' border and title bar, a window
        // manager's decorations on Linux) is known only to the system, so it is added each time.
        class ContentSizeConstrainer final : public juce::ComponentBoundsConstrainer
        {
        public:
            explicit ContentSizeConstrainer (juce::Component& windowToConstrain) : window (windowToConstrain) {}

            void checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previousBounds,
                              const juce::Rectangle<int>& limits, bool isStretchingTop, bool isStretchingLeft,
                              bool isStretchingBottom, bool isStretchingRight) override;

        private:
            juce::Component& window;
        };

        class FileOpener;

        ContentSizeConstrainer contentSizeConstrainer{*this};
        std::unique_ptr<FileOpener> fileOpener;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainWindow)
    };

    // Started with --virtual-unit, the editor has a unit made of software beside the system's
    // MIDI devices, with a window of its own controls.
    static constexpr const char* virtualUnitOption = "--virtual-unit";

private:
    // The system's request to close the program, however it comes, asks the same as the close box.
    std::unique_ptr<MessageWindowCloseRequests> closeRequests;

    // Declared before the main window, whose editor uses the virtual unit's devices: destroyed after it.
    std::unique_ptr<VirtualUnit> virtualUnit;
    std::unique_ptr<juce::DocumentWindow> virtualUnitWindow;
    std::unique_ptr<MainWindow> mainWindow;
    // Hands a file to the editor already running, or makes this start the one later starts reach.
    // Declared last and so destroyed first: no file arrives once the window is going.
    std::unique_ptr<InstanceChannel> instanceChannel;

    void openHandedOverFile (const juce::File& file);
};
