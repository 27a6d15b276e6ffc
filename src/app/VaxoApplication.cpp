#include "VaxoApplication.h"

#include "CommandLineFile.h"
#include "MainComponent.h"
#include "WindowPlace.h"
#include "device/MidiSystemNoise.h"
#include "editor/Vaxo.h"
#include "editor/VirtualUnit.h"
#include "presets/PresetBar.h"
#include "presets/PresetException.h"
#include "presets/PresetFile.h"
#include "storage/SyxFile.h"
#include "ui/DefaultLookAndFeel.h"

#include <iostream>

#if JUCE_LINUX || JUCE_BSD
#include "linux/XStartFiles.h"
#endif

namespace
{
// Made in initialise and released in shutdown, once the window and everything drawn with it are
// gone: a look-and-feel must outlive every component that uses it.
std::unique_ptr<DefaultLookAndFeel> defaultLookAndFeel;

// Larger than any screen; the window only needs a lower limit.
constexpr int maximumWindowSize = 16384;

constexpr int placeSettleMilliseconds = 500;

// How often a file waiting for a question to be answered looks again.
constexpr int waitingCheckMilliseconds = 200;

const juce::String openingContext{"Opening a File"};
} // namespace

// Opens the files the editor is handed from outside (its command line, a later start of the
// editor, a double-click on a preset) as the user would from the preset menu: a .preset file as
// a preset chosen in the menu, a .syx file as an import. What cannot be loaded is reported in
// the same box as there, and nothing unsaved is replaced without the same question.
//
// A file is opened on a later pass of the message loop, never in the middle of what runs now:
// after the start-up preset has been read, and while a question or a dialog waits for the user,
// once it has been answered.
class vaxoApplication::MainWindow::FileOpener final : private juce::AsyncUpdater, private juce::Timer
{
public:
    // `findPresetBar` gives the bar to open files with, or none while there is no editor.
    explicit FileOpener (std::function<PresetBar*()> findBar) : findPresetBar (std::move (findBar)) {}

    ~FileOpener() override
    {
        cancelPendingUpdate();
        stopTimer();
    }

    void open (const juce::File& file)
    {
        waiting.add (file);
        triggerAsyncUpdate();
    }

private:
    void handleAsyncUpdate() override { openWaitingFiles(); }
    void timerCallback() override { openWaitingFiles(); }

    void openWaitingFiles()
    {
        stopTimer();

        while (!waiting.isEmpty())
        {
            auto* bar = findPresetBar();

            if (bar == nullptr)
                return;

            // A box or dialog waiting for the user (an unsaved-changes question, an error, the save
            // dialog) is answered first; the file then opens as if chosen after it.
            if (bar->isAsking() || juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0)
            {
                startTimer (waitingCheckMilliseconds);
                return;
            }

            const auto file = waiting.removeAndReturn (0);

            if (file.hasFileExtension (presetFile::extension))
                bar->openPresetFile (file);
            else if (file.hasFileExtension (syxFile::extension))
                bar->importSyx (file);
            else
                PresetException ("vaxo opens presets (.preset) and SysEx files (.syx); \"" + file.getFileName() +
                                     "\" is neither.\n" + file.getFullPathName(),
                                 openingContext)
                    .showErrorMessage();
        }
    }

    std::function<PresetBar*()> findPresetBar;
    juce::Array<juce::File> waiting;
};

vaxoApplication::vaxoApplication() = default;

vaxoApplication::~vaxoApplication() = default;

const juce::String vaxoApplication::getApplicationName() { return "vaxo"; }

const juce::String vaxoApplication::getApplicationVersion() { return JUCE_APPLICATION_VERSION_STRING; }

bool vaxoApplication::moreThanOneInstanceAllowed()
{
#if JUCE_WINDOWS
    // JUCE hands a later start's command line to the first editor, which holds its lock, when this
    // says no. A start with a file hands it over; one without a file opens a window of its own, as
    // it always did, and so does one naming its file by a relative path, which the running editor,
    // working elsewhere, would look for in the wrong folder.
    const auto arguments = getCommandLineParameterArray();
    const auto file = commandLineFile::find (arguments, juce::File::getCurrentWorkingDirectory());

    if (file != juce::File() && commandLineFile::namesFileByFullPath (arguments))
    {
        // The running editor may then come to the front, which Windows allows only a program the
        // user just started to grant.
        InstanceChannel::allowRunningEditorToComeForward();
        return false;
    }

    juce::InterProcessLock probe ("juceAppLock_" + getApplicationName());
    if (!probe.enter (0))
        return true;

    probe.exit();
    return false;
#else
    // On Linux JUCE's hand-over carries nothing; the editor's own channel does it (InstanceChannel).
    return true;
#endif
}

void vaxoApplication::initialise (const juce::String&)
{
    // Without a screen JUCE has nowhere to place a window and fails inside its own code on the
    // first attempt; the user gets a sentence instead.
    if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
    {
        std::cerr << "vaxo: no display could be opened";
#if JUCE_LINUX || JUCE_BSD
        const auto display = juce::SystemStats::getEnvironmentVariable ("DISPLAY", {});
        std::cerr << (display.isEmpty() ? juce::String (" (DISPLAY is not set, and :0 did not answer)")
                                        : " (DISPLAY is \"" + display + "\")")
                  << "; start it on a desktop, or on a virtual display with xvfb-run";
#endif
        std::cerr << "\n";
        setApplicationReturnValue (1);
        quit();
        return;
    }

#if JUCE_LINUX || JUCE_BSD
    xStartFiles::readResourcesSafely();
    xStartFiles::keepPointerThemesFromBlocking();
#endif

    closeRequests = std::make_unique<MessageWindowCloseRequests> ([this] { systemRequestedQuit(); });

    // The choosers read the system's lists once a second; what the MIDI library would say about a
    // missing sequencer is shown in them, not printed to the terminal at every read.
    midiSystemNoise::silence();

    const auto arguments = getCommandLineParameterArray();
    const auto file = commandLineFile::find (arguments, juce::File::getCurrentWorkingDirectory());

    // A later start with a file leaves it to the editor already running for this user and display.
    instanceChannel =
        std::make_unique<InstanceChannel> (InstanceChannel::findPrivateFolder(), InstanceChannel::nameForThisDisplay());

    const auto outcome = instanceChannel->connect (file);
    if (outcome != InstanceChannel::Outcome::listening)
        instanceChannel.reset();

    if (outcome == InstanceChannel::Outcome::handedOver)
    {
        quit();
        return;
    }

    defaultLookAndFeel = std::make_unique<DefaultLookAndFeel>();
    juce::LookAndFeel::setDefaultLookAndFeel (defaultLookAndFeel.get());

    if (arguments.contains (virtualUnitOption))
    {
        virtualUnit = std::make_unique<VirtualUnit> (MidiOutputs::system(), MidiInputs::system());
        mainWindow =
            std::make_unique<MainWindow> (getApplicationName(), virtualUnit->getOutputs(), virtualUnit->getInputs());

        virtualUnitWindow = virtualUnit->createWindow();
        virtualUnitWindow->addToDesktop();
        VirtualUnit::placeWindow (*virtualUnitWindow, *mainWindow);
        virtualUnitWindow->setVisible (true);
    }
    else
    {
        mainWindow = std::make_unique<MainWindow> (getApplicationName());
    }

    if (file != juce::File())
        mainWindow->openFile (file);

    if (instanceChannel != nullptr)
        instanceChannel->startServing ([this] (const juce::File& handedOver) { openHandedOverFile (handedOver); });
}

void vaxoApplication::shutdown()
{
    instanceChannel.reset();
    mainWindow.reset();
    virtualUnitWindow.reset();
    virtualUnit.reset();
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    defaultLookAndFeel.reset();
    closeRequests.reset();
}

void vaxoApplication::anotherInstanceStarted (const juce::String& commandLine)
{
    // Windows hands over a later start's command line as one text.
    openHandedOverFile (
        commandLineFile::find (commandLineFile::split (commandLine), juce::File::getCurrentWorkingDirectory()));
}

void vaxoApplication::openHandedOverFile (const juce::File& file)
{
    if (mainWindow == nullptr)
        return;

    mainWindow->bringToFront();

    if (file != juce::File())
        mainWindow->openFile (file);
}

void vaxoApplication::systemRequestedQuit()
{
    // Unsaved changes are not lost without a question; the answer comes asynchronously.
    auto* content = mainWindow != nullptr ? dynamic_cast<MainComponent*> (mainWindow->getContentComponent()) : nullptr;

    if (content == nullptr)
    {
        quit();
        return;
    }

    content->askBeforeClosing ([] { juce::JUCEApplication::quit(); });
}

vaxoApplication::MainWindow::MainWindow (const juce::String& name, MidiOutputs& outputs, MidiInputs& inputs)
    : DocumentWindow (
          name,
          juce::Desktop::getInstance().getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
          DocumentWindow::allButtons, false),
      fileOpener (std::make_unique<FileOpener> (
          [this]() -> PresetBar*
          {
              auto* content = dynamic_cast<MainComponent*> (getContentComponent());
              return content != nullptr ? &content->getEditor()->topBar.getPresetBar() : nullptr;
          }))
{
    setUsingNativeTitleBar (true);
    setContentOwned (new MainComponent (outputs, getLibraryFolder ("vaxo"), inputs), true);
    setResizable (true, true);
    setConstrainer (&contentSizeConstrainer);

    // The remembered place is fitted to the screens there are now before the window takes it: a
    // monitor may be gone, and the settings file may hold any size at all.
    const auto remembered =
        windowPlace::fitState (static_cast<MainComponent*> (getContentComponent())->getSettings().getWindowState(),
                               windowPlace::screensOf (juce::Desktop::getInstance().getDisplays()),
                               {MainComponent::minimumWidth, MainComponent::minimumHeight});

    if (remembered.isEmpty() || !restoreWindowStateFromString (remembered))
        centreWithSize (getWidth(), getHeight());

    // On the desktop only now that everything shaping the native window is set: JUCE rebuilds a
    // window already there whenever its title bar or resizability changes, and shows each one it
    // rebuilds, so the user would see a window appear and be replaced while the program starts.
    addToDesktop();
    setVisible (true);
}

void vaxoApplication::MainWindow::ContentSizeConstrainer::checkBounds (juce::Rectangle<int>& bounds,
                                                                       const juce::Rectangle<int>& previousBounds,
                                                                       const juce::Rectangle<int>& limits,
                                                                       bool isStretchingTop, bool isStretchingLeft,
                                                                       bool isStretchingBottom, bool isStretchingRight)
{
    juce::BorderSize<int> frame;

    if (auto* peer = window.getPeer())
        if (const auto frameSize = peer->getFrameSizeIfPresent())
            frame = *frameSize;

    setSizeLimits (MainComponent::minimumWidth + frame.getLeftAndRight(),
                   MainComponent::minimumHeight + frame.getTopAndBottom(), maximumWindowSize, maximumWindowSize);

    ComponentBoundsConstrainer::checkBounds (bounds, previousBounds, limits, isStretchingTop, isStretchingLeft,
                                             isStretchingBottom, isStretchingRight);
}

vaxoApplication::MainWindow::~MainWindow()
{
    stopTimer();
    rememberPlace();

    // Off the screen before its hundreds of controls go: each one taken from a window on the
    // screen asks the X server whether the window is minimised.
    removeFromDesktop();
}

// A move or resize is kept once it has settled, not at every step of a drag.
void vaxoApplication::MainWindow::moved()
{
    juce::DocumentWindow::moved();
    startTimer (placeSettleMilliseconds);
}

void vaxoApplication::MainWindow::resized()
{
    juce::DocumentWindow::resized();
    startTimer (placeSettleMilliseconds);
}

void vaxoApplication::MainWindow::timerCallback()
{
    stopTimer();
    rememberPlace();
}

void vaxoApplication::MainWindow::rememberPlace()
{
    // Only a window on the desktop has a place worth keeping.
    if (auto* content = dynamic_cast<MainComponent*> (getContentComponent()); content != nullptr && isOnDesktop())
        content->getSettings().setWindowState (getWindowStateAsString());
}

void vaxoApplication::MainWindow::closeButtonPressed() { juce::JUCEApplication::getInstance()->systemRequestedQuit(); }

void vaxoApplication::MainWindow::openFile (const juce::File& file) { fileOpener->open (file); }

void vaxoApplication::MainWindow::bringToFront()
{
    if (isMinimised())
        setMinimised (false);

    toFront (true);
}
