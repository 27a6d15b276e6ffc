/*
 * Draws the "Check unit" panel as a rounded box holding a title with the check's basis, then the
 * instruction or the input problem, then one row per item of the check with its mark and verdict
 * lines, above a strip of three buttons. show() only stores the pointer and repaints, so paint
 * reads the check afresh each time and needs it alive while shown. setInputProblem swaps the
 * instruction for the problem text and reveals the button that asks for the input chooser. Copy
 * puts the check's report on the clipboard; the other two buttons only call their callbacks.
 */
#include "UnitCheckPanel.h"

#include "ui/Palette.h"

namespace
{
const juce::Colour dimmed = palette::foreground.withAlpha (0.6f);

constexpr float cornerSize = 10.0f;
constexpr int margin = 16;
constexpr float titlePointHeight = 16.0f;
constexpr float instructionPointHeight = 15.0f;
constexpr float rowPointHeight = 13.0f;
constexpr int buttonWidth = 110;
constexpr int buttonHeight = 28;

constexpr float markThickness = 2.0f;

// A tick for a control that answered as configured, a small dot for one still to do; drawn, so
// that no typeface needs the glyphs.
void drawMark (juce::Graphics& g, juce::Rectangle<float> area, bool done)
{
    // A square half the row's height, centred in the row.
    const auto box = area.withSizeKeepingCentre (area.getHeight() * 0.5f, area.getHeight() * 0.5f);

    if (!done)
    {
        // The dot is 40% of that square.
        g.fillEllipse (box.withSizeKeepingCentre (box.getWidth() * 0.4f, box.getHeight() * 0.4f));
        return;
    }

    juce::Path tick;
    // The tick runs from the left middle down to 40% across the bottom, then up to the top right
    // corner.
    tick.startNewSubPath (box.getX(), box.getCentreY());
    tick.lineTo (box.getX() + box.getWidth() * 0.4f, box.getBottom());
    tick.lineTo (box.getRight(), box.getY());
    g.strokePath (tick,
                  juce::PathStrokeType (markThickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

// A point height times 4/3 as the font height: 15 points give 20.
juce::Font fontOf (float pointHeight) { return juce::Font (pointHeight * 4.0f / 3.0f); }
} // namespace

UnitCheckPanel::UnitCheckPanel()
{
    setName ("UnitCheckPanel");

    // The chooser button is added with the others but stays hidden until setInputProblem gets a
    // non-empty text.
    for (auto* button : {&copyButton, &closeButton, &chooseInputButton})
    {
        addAndMakeVisible (*button);
        button->setColour (juce::TextButton::buttonColourId, palette::background);
    }

    chooseInputButton.setVisible (false);

    copyButton.onClick = [this]
    {
        // With no check shown, Copy does nothing.
        if (check != nullptr)
            juce::SystemClipboard::copyTextToClipboard (check->report());
    };
    closeButton.onClick = [this] { juce::NullCheckedInvocation::invoke (onClose); };
    chooseInputButton.onClick = [this] { juce::NullCheckedInvocation::invoke (onChooseInput); };
}

void UnitCheckPanel::setInputProblem (const juce::String& why)
{
    // The same text again costs no repaint.
    if (why == inputProblem)
        return;

    inputProblem = why;
    chooseInputButton.setVisible (inputProblem.isNotEmpty());
    repaint();
}

void UnitCheckPanel::show (const UnitCheck* checkToShow)
{
    check = checkToShow;
    repaint();
}

void UnitCheckPanel::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    g.setColour (palette::background);
    g.fillRoundedRectangle (bounds, cornerSize);
    g.setColour (palette::foreground);
    g.drawRoundedRectangle (bounds.reduced (0.5f), cornerSize, 1.0f);

    if (check == nullptr)
        return;

    // The rows stop above the button strip and half a margin of gap.
    auto area = getLocalBounds().reduced (margin);
    area.removeFromBottom (buttonHeight + margin / 2);

    // The title, and beside it what the unit is judged by ("as last sent to VAXO, 14:03").
    const auto title = "Check unit: bank " + UnitConfiguration::bankName (check->getBank());
    const auto titleFont = fontOf (titlePointHeight).boldened();
    // The title row is 1.4 times the title font's height; the title takes only its own width plus
    // one pixel, so the basis follows right after it in the smaller, dimmed face.
    auto titleRow = area.removeFromTop (juce::roundToInt (fontOf (titlePointHeight).getHeight() * 1.4f));
    g.setFont (titleFont);
    g.drawText (title, titleRow.removeFromLeft (juce::roundToInt (titleFont.getStringWidthFloat (title)) + 1),
                juce::Justification::centredLeft, true);
    if (check->getBasis().isNotEmpty())
    {
        g.setColour (dimmed);
        g.setFont (fontOf (rowPointHeight));
        g.drawFittedText (", " + check->getBasis(), titleRow, juce::Justification::centredLeft, 1, 1.0f);
        g.setColour (palette::foreground);
    }

    // Without the unit's messages the instruction could not be followed: why comes first.
    g.setFont (fontOf (instructionPointHeight));
    // The problem is drawn in the activity colour and takes the instruction's two lines.
    g.setColour (inputProblem.isNotEmpty() ? palette::activity : palette::foreground);
    g.drawFittedText (inputProblem.isNotEmpty() ? inputProblem : check->instruction(),
                      area.removeFromTop (juce::roundToInt (fontOf (instructionPointHeight).getHeight() * 2.0f)),
                      juce::Justification::centredLeft, 2);

    const auto& items = check->getItems();
    const auto rowFont = fontOf (rowPointHeight);
    const auto lineHeight = juce::roundToInt (rowFont.getHeight() * 1.3f);
    const auto current = check->getCurrentItem();

    for (size_t i = 0; i < items.size(); ++i)
    {
        const auto& item = items[i];
        const auto lines = juce::StringArray::fromLines (check->verdict (item));
        // The row's text starts after a square column for the mark, one line high and wide.
        const auto textWidth = area.getWidth() - lineHeight;

        // A problem too long for one line takes two.
        auto rowLines = 1;
        // The first line always takes one line; each later line takes two if it is wider than the
        // text. A verdict with one long problem thus takes 1 + 2 = 3 lines.
        for (int l = 1; l < lines.size(); ++l)
            rowLines += rowFont.getStringWidthFloat (lines[l].trim()) > (float) textWidth ? 2 : 1;

        auto row = area.removeFromTop (lineHeight * rowLines);
        // Once no height is left, the remaining items are not drawn.
        if (row.isEmpty())
            break;

        g.setFont ((int) i == current ? rowFont.boldened() : rowFont);
        // The confirmed colour reaches only the mark; each text line sets its own colour below.
        g.setColour (item.isTicked() ? palette::confirmed : palette::foreground);
        drawMark (g, row.removeFromLeft (lineHeight).withHeight (lineHeight).toFloat(), item.isTicked());

        for (int l = 0; l < lines.size(); ++l)
        {
            const auto text = lines[l].trim();
            const auto height = l > 0 && rowFont.getStringWidthFloat (text) > (float) textWidth ? 2 : 1;
            // The item's own line is dimmed until the control was heard; mismatches are in the
            // activity colour.
            g.setColour (l == 0 ? (item.heard ? palette::foreground : dimmed) : palette::activity);
            if (l == 1)
                g.setFont (rowFont);

            g.drawFittedText (text, row.removeFromTop (lineHeight * height), juce::Justification::centredLeft, height,
                              1.0f);
        }
    }
}

void UnitCheckPanel::resized()
{
    // Done sits at the right, Copy left of it after half a margin, and the input chooser button at
    // the left edge.
    auto buttons = getLocalBounds().reduced (margin).removeFromBottom (buttonHeight);
    closeButton.setBounds (buttons.removeFromRight (buttonWidth));
    buttons.removeFromRight (margin / 2);
    copyButton.setBounds (buttons.removeFromRight (buttonWidth));
    chooseInputButton.setBounds (buttons.removeFromLeft (buttonWidth));
}
