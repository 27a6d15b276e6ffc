#pragma once

#include "device/UnitCheck.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The "Check unit" mode's surface: over the editor, it asks for one control at a time, lists every
// fader and button of the bank with a tick once it answered as configured and the mismatches
// named, and lets the result be copied as text. Closing it brings the editor back.
class UnitCheckPanel final : public juce::Component
{
public:
    UnitCheckPanel();

    // The check shown; null shows nothing. It must outlive its showing.
    void show (const UnitCheck* check);

    // Called when the user closes the panel.
    std::function<void()> onClose;

    // Why the unit cannot be heard now, shown instead of the instruction with a button that offers
    // the input chooser; empty while it is heard.
    void setInputProblem (const juce::String& why);
    const juce::String& getInputProblem() const noexcept { return inputProblem; }
    std::function<void()> onChooseInput;

    void paint (juce::Graphics& g) override;
    void resized() override;

    juce::TextButton copyButton{"Copy result"};
    juce::TextButton closeButton{"Done"};
    juce::TextButton chooseInputButton{juce::String::fromUTF8 ("Choose input\xe2\x80\xa6")};

private:
    const UnitCheck* check = nullptr;
    juce::String inputProblem;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UnitCheckPanel)
};
