/*
 * Draws nothing for the combo box itself and lays its label over the whole box in a font half the
 * box's height, so only the text shows.
 */
#include "PresetDisplayLookAndFeel.h"

void PresetDisplayLookAndFeel::drawComboBox (juce::Graphics&, int, int, bool, int, int, int, int, juce::ComboBox&) {}

juce::Font PresetDisplayLookAndFeel::getComboBoxFont (juce::ComboBox& box)
{
    return font.withHeight ((float) box.getHeight() * 0.5f);
}

void PresetDisplayLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    label.setBounds (0, 0, box.getWidth(), box.getHeight());
    label.setFont (getComboBoxFont (box));
}
