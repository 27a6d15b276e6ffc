#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A name field of the editor: one line, centred. While it is not being typed in, a name wider
// than the field ends in an ellipsis on that line, rather than being wrapped into pieces or
// shown cut off at either end; typing shows the whole name again.
class NameField final : public juce::TextEditor
{
public:
    NameField();

    // Whether the name is wider than the field can show, so that it is drawn shortened.
    bool isShownShortened() const;

    void paintOverChildren (juce::Graphics& g) override;
    void focusGained (FocusChangeType cause) override;
    void focusLost (FocusChangeType cause) override;

private:
    juce::Rectangle<int> getTextArea() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NameField)
};
