#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The modal window that tells what the program is and who made it.
class AboutWindow final : public juce::TopLevelWindow
{
public:
    AboutWindow (const juce::String& title, const juce::String& versionText, juce::Component* owner);
    ~AboutWindow() override;

    bool keyPressed (const juce::KeyPress& key) override;

private:
    juce::Component* owner;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutWindow)
};
