#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Turns a combo box into a bare line of text at half its height: no box, no arrow. The pop-up
// menu keeps the default look.
class PresetDisplayLookAndFeel : public juce::LookAndFeel_V4
{
public:
    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY, int buttonW,
                       int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;

private:
    juce::Font font;
};
