#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// UPLOAD: a text button that also shows, without a word, whether the unit lacks the current
// configuration. The mark is an accent outline with a dot in the corner; the text stays the
// button's own ("UPLOAD", or the outcome of the last press).
class UploadButton final : public juce::TextButton
{
public:
    UploadButton() = default;

    void setMarked (bool shouldBeMarked);
    bool isMarked() const noexcept { return marked; }

    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    static const juce::Colour markColour;

private:
    bool marked = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UploadButton)
};
