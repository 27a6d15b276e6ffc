#include "AboutWindow.h"

AboutWindow::AboutWindow (const juce::String& title, const juce::String&, juce::Component* ownerToUse)
    : juce::TopLevelWindow (title, true), owner (ownerToUse)
{
    setSize (owner->getWidth() / 2, owner->getHeight() / 2);
    setCentrePosition (owner->getScreenBounds().getCentre());
}

AboutWindow::~AboutWindow() = default;

bool AboutWindow::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress::escapeKey)
    {
        exitModalState (0);
        return true;
    }
    return false;
}
