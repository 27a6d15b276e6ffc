#include "NameField.h"

NameField::NameField()
{
    // Several lines without wrapping: a long name stays on its line, and pasted text keeps its
    // line breaks for the preset; laying out one long line costs little.
    setMultiLine (true, false);
    setScrollbarsShown (false);
}

juce::Rectangle<int> NameField::getTextArea() const { return getLocalBounds().reduced (getLeftIndent(), 0); }

bool NameField::isShownShortened() const
{
    const auto text = getText();
    return text.containsAnyOf ("\r\n") || getFont().getStringWidthFloat (text) > (float) getTextArea().getWidth();
}

void NameField::paintOverChildren (juce::Graphics& g)
{
    juce::TextEditor::paintOverChildren (g);

    if (hasKeyboardFocus (true) || getText().isEmpty() || !isShownShortened())
        return;

    // Drawn over the field's own text, on its own background.
    g.fillAll (findColour (backgroundColourId));
    g.setColour (findColour (textColourId));
    g.setFont (getFont());
    const auto firstLine = getText().upToFirstOccurrenceOf ("\n", false, false).trimCharactersAtEnd ("\r");
    const auto shown = firstLine == getText() ? firstLine : firstLine + juce::String::fromUTF8 (" \xe2\x80\xa6");
    g.drawText (shown, getTextArea(), getJustificationType(), true);
}

void NameField::focusGained (FocusChangeType cause)
{
    juce::TextEditor::focusGained (cause);
    repaint();
}

void NameField::focusLost (FocusChangeType cause)
{
    juce::TextEditor::focusLost (cause);
    // Back at the start, so the first characters are the ones left showing.
    moveCaretToTop (false);
    repaint();
}
