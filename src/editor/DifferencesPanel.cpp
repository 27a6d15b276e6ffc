#include "DifferencesPanel.h"

#include "DifferenceMarks.h"
#include "model/Identifiers.h"
#include "ui/Palette.h"

#include <vector>

namespace
{
// A line's height follows the panel's, within these bounds, so that the panel keeps its look at
// any window size.
constexpr float lineShare = 0.042f;
constexpr int smallestLine = 17, largestLine = 30;
constexpr float widthInLines = 16.0f;
constexpr float textShareOfLine = 0.68f;
constexpr float cornerSize = 6.0f;

const juce::Colour dimmed = palette::foreground.withAlpha (0.5f);
const juce::Colour rule = palette::foreground.withAlpha (0.6f);
const juce::Colour hovered = palette::foreground.withAlpha (0.14f);

const juce::String leaveText{"Leave compare"};
constexpr juce::juce_wchar arrowCharacter = 0x2192, arrowPlaceholder = 'M';
} // namespace

DifferencesPanel::DifferencesPanel()
{
    setComponentID ("differencesPanel");
    setWantsKeyboardFocus (true);

    for (auto* label : {&title, &summary})
    {
        label->setColour (juce::Label::textColourId, palette::foreground);
        label->setJustificationType (juce::Justification::centredLeft);
        label->setMinimumHorizontalScale (0.8f);
        addAndMakeVisible (*label);
    }
    title.setComponentID ("compareTitle");
    summary.setComponentID ("compareSummary");

    list.setComponentID ("differencesList");
    list.setModel (this);
    list.setColour (juce::ListBox::backgroundColourId, palette::background);
    list.setColour (juce::ListBox::outlineColourId, palette::background);
    list.getVerticalScrollBar().setColour (juce::ScrollBar::thumbColourId, dimmed);
    list.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    // The line under the pointer is the selected one: it shows which line a press takes.
    list.setMouseMoveSelectsRows (true);
    addAndMakeVisible (list);

    leaveButton.setComponentID ("leaveCompareButton");
    leaveButton.setButtonText (leaveText);
    leaveButton.setColour (juce::TextButton::buttonColourId, palette::background);
    leaveButton.setTooltip ("Removes the outlines and this list (Escape)");
    leaveButton.onClick = [this] { juce::NullCheckedInvocation::invoke (onLeave); };
    addAndMakeVisible (leaveButton);
}

DifferencesPanel::~DifferencesPanel() { list.setModel (nullptr); }

void DifferencesPanel::show (const juce::String& against, bool unitTerms,
                             const std::vector<configurationDiff::Difference>& found, int bank)
{
    lines.clearQuick();
    banks.clear();
    for (const auto& difference : found)
    {
        lines.add (difference.describe());
        banks.push_back (difference.bank);
    }
    bankShown = bank;

    title.setText ("Compared with " + against, juce::dontSendNotification);
    title.setTooltip (title.getText());

    // The arrow of each line reads from the other side to the editor.
    const auto count = (int) found.size();
    if (count == 0)
        summary.setText (unitTerms ? "No differences: the unit receives the same from both."
                                   : "No differences: every parameter is the same.",
                         juce::dontSendNotification);
    else
        summary.setText (juce::String (count) + (count == 1 ? " difference" : " differences") +
                             (unitTerms ? " in what the unit receives" : " in every parameter") +
                             " (from its value to the editor's)",
                         juce::dontSendNotification);
    summary.setTooltip (summary.getText());

    list.setVisible (count > 0);
    list.updateContent();
    list.repaint();
}

void DifferencesPanel::setBankShown (int bank)
{
    if (bank == bankShown)
        return;
    bankShown = bank;
    list.repaint();
}

void DifferencesPanel::paint (juce::Graphics& g)
{
    const auto area = getLocalBounds().toFloat().reduced (0.5f);
    g.setColour (palette::background);
    g.fillRoundedRectangle (area, cornerSize);
    g.setColour (rule);
    g.drawRoundedRectangle (area, cornerSize, 1.0f);
}

void DifferencesPanel::resized()
{
    // In a tall, narrow window the width decides.
    const auto line = juce::jlimit (
        smallestLine, largestLine,
        juce::roundToInt (juce::jmin ((float) getHeight() * lineShare, (float) getWidth() / widthInLines)));
    const auto font = juce::Font ((float) line * textShareOfLine);

    title.setFont (font.boldened());
    summary.setFont (font);
    list.setRowHeight (line);

    auto area = getLocalBounds().reduced (line / 2);
    title.setBounds (area.removeFromTop (line + line / 4));
    // Two lines: a long summary wraps rather than losing its end.
    summary.setBounds (area.removeFromTop (2 * line));
    area.removeFromTop (line / 4);

    auto buttonRow = area.removeFromBottom (line + line / 2);
    leaveButton.setBounds (
        buttonRow.withSizeKeepingCentre (juce::jmin (buttonRow.getWidth(), line * 7), buttonRow.getHeight()));
    area.removeFromBottom (line / 4);
    list.setBounds (area);
}

bool DifferencesPanel::keyPressed (const juce::KeyPress& key)
{
    if (key != juce::KeyPress::escapeKey)
        return false;

    juce::NullCheckedInvocation::invoke (onLeave);
    return true;
}

void DifferencesPanel::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected)
{
    if (!juce::isPositiveAndBelow (row, lines.size()))
        return;

    // The outlines show the bank on screen and the global section; the other banks' lines are
    // there to read, and a press shows their bank.
    const auto bank = banks[(size_t) row];
    const auto onScreen = bank == ids::globalBank || bank == bankShown;

    if (selected)
    {
        g.setColour (hovered);
        g.fillRect (0, 0, width, height);
    }

    // A short bar in the outlines' colour beside each line whose control is outlined now.
    const auto bar = juce::Rectangle<float> (2.0f, (float) height * 0.2f, 3.0f, (float) height * 0.6f);
    if (onScreen)
    {
        g.setColour (DifferenceMarks::colour);
        g.fillRect (bar);
    }

    g.setColour (onScreen ? palette::foreground : dimmed);
    drawLine (g, lines[row], juce::Font ((float) height * textShareOfLine),
              juce::Rectangle<int> (10, 0, width - 12, height).toFloat());
}

void DifferencesPanel::drawLine (juce::Graphics& g, const juce::String& text, const juce::Font& font,
                                 juce::Rectangle<float> area)
{
    // The surface's faces have no arrow: a letter as wide as one holds its place, and the arrow
    // is drawn there. On one line each character is one glyph, so the places are the characters'.
    std::vector<int> arrows;
    auto laidOut = text;
    for (int i = 0; i < text.length(); ++i)
        if (text[i] == arrowCharacter)
            arrows.push_back (i);
    for (const auto i : arrows)
        laidOut = laidOut.replaceSection (i, 1, juce::String::charToString (arrowPlaceholder));

    juce::GlyphArrangement glyphs;
    glyphs.addFittedText (font, laidOut, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                          juce::Justification::centredLeft, 1, 0.85f);

    for (auto it = arrows.rbegin(); it != arrows.rend(); ++it)
    {
        const auto i = *it;
        if (i >= glyphs.getNumGlyphs() || glyphs.getGlyph (i).getCharacter() != arrowPlaceholder)
            continue; // cut off with the end of a line too long to show

        const auto& glyph = glyphs.getGlyph (i);
        const auto y = glyph.getBaselineY() - font.getAscent() * 0.3f;
        const auto inset = glyph.getBounds().getWidth() * 0.1f;
        juce::Path arrow;
        arrow.addArrow ({glyph.getLeft() + inset, y, glyph.getRight() - inset, y},
                        juce::jmax (1.0f, font.getHeight() / 14.0f), font.getHeight() * 0.32f,
                        font.getHeight() * 0.28f);
        g.fillPath (arrow);
        glyphs.removeRangeOfGlyphs (i, 1);
    }

    glyphs.draw (g);
}

void DifferencesPanel::listBoxItemClicked (int row, const juce::MouseEvent&)
{
    if (juce::isPositiveAndBelow (row, lines.size()) && onBankChosen != nullptr)
        onBankChosen (banks[(size_t) row]);
}
