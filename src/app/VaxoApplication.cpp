#include "VaxoApplication.h"

#include "MainComponent.h"
#include "SystemFonts.h"

vaxoApplication::~vaxoApplication()
{
    mainWindow.reset();
}

const juce::String vaxoApplication::getApplicationName()
{
    return "vaxo";
}

const juce::String vaxoApplication::getApplicationVersion()
{
    return "1.1.0";
}

bool vaxoApplication::moreThanOneInstanceAllowed()
{
    return true;
}

void vaxoApplication::initialise (const juce::String&)
{
    narrowTypefaceSearchToDefaultSansSerif();
    mainWindow = std::make_unique<MainWindow> (getApplicationName());
}

void vaxoApplication::shutdown()
{
    mainWindow.reset();
}

void vaxoApplication::anotherInstanceStarted (const juce::String&) {}

void vaxoApplication::systemRequestedQuit()
{
    quit();
}

vaxoApplication::MainWindow::MainWindow (const juce::String& name)
    : DocumentWindow (name,
                      juce::Desktop::getInstance().getDefaultLookAndFeel().findColour (
                          juce::ResizableWindow::backgroundColourId),
                      DocumentWindow::allButtons)
{
    setUsingNativeTitleBar (true);
    setContentOwned (new MainComponent(), true);
    setResizable (true, true);
    centreWithSize (getWidth(), getHeight());
    setVisible (true);
}

void vaxoApplication::MainWindow::closeButtonPressed()
{
    juce::JUCEApplication::getInstance()->systemRequestedQuit();
}
