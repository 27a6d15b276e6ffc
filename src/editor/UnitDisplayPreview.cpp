/*
 * Draws the unit's display as part of the faceplate drawing, scaled to the component: a header
 * naming the bank and view, then four rows each with a caption and one cell per character. show()
 * stores the content and runs each name through unitDisplayText once, keeping per character
 * whether it was replaced and how many were cut; paint, getShownText and the tooltip all read that
 * cache. In the CC view the numbers are cut and padded to the field's length, and the replaced and
 * cut marks are never drawn.
 */
#include "UnitDisplayPreview.h"

#include "ui/Palette.h"

namespace
{
// The display's window in the faceplate drawing (view box 369 x 604) and its colour there.
const juce::Rectangle<float> displayInDrawing{103.3f, 28.3f, 167.8f, 127.0f};
// Dividing by these turns the window into faceplate fractions: 103.3 / 369 puts its left edge at
// about 0.28 of the width.
constexpr float drawingWidth = 369.0f, drawingHeight = 604.0f;
constexpr float cornerInDrawing = 6.0f;

// One row per fader, under a line naming the bank and the view.
constexpr float marginFraction = 0.05f;
// The header takes 16% of the height left inside the 5% margins; the captions take 22% of each
// row's width.
constexpr float headerFraction = 0.16f;
constexpr float captionShare = 0.22f;
} // namespace

const juce::Colour UnitDisplayPreview::replacedColour = palette::replacedCharacter;

UnitDisplayPreview::UnitDisplayPreview()
{
    setInterceptsMouseClicks (true, false);
    // Bank A, CC view, with empty names and numbers, so the cache and the tooltip are filled
    // before the first paint.
    show ({"A", false, {}, {}});
}

juce::Rectangle<float> UnitDisplayPreview::displayAreaInFaceplate()
{
    return {displayInDrawing.getX() / drawingWidth, displayInDrawing.getY() / drawingHeight,
            displayInDrawing.getWidth() / drawingWidth, displayInDrawing.getHeight() / drawingHeight};
}

void UnitDisplayPreview::show (const Content& newContent)
{
    content = newContent;

    for (size_t i = 0; i < shownNames.size(); ++i)
        shownNames[i] = unitDisplayText (content.names[i]);

    updateTooltip();
    repaint();
}

juce::String UnitDisplayPreview::getShownText (int fader) const
{
    // The fader is clamped: -1 reads fader 0, 7 reads fader 3.
    const auto i = (size_t) juce::jlimit (0, 3, fader);
    if (content.showsNames)
        return shownNames[i].characters;

    // A number such as "7" is padded with spaces to the field's length; a longer text is cut to
    // it.
    return content.numbers[i].substring (0, sysex::textFieldLength).paddedRight (' ', sysex::textFieldLength);
}

void UnitDisplayPreview::updateTooltip()
{
    juce::String tip = "What the unit's display shows for bank " + content.bankName + " in the " +
                       (content.showsNames ? "\"Name\"" : "\"CC\"") + " view";

    for (size_t i = 0; i < shownNames.size(); ++i)
    {
        const auto& shown = shownNames[i];
        tip << "\nF" << (int) i + 1 << ": \"" << shown.characters.trimEnd() << "\"";

        // The tooltip counts the replaced characters rather than naming them, since each becomes
        // the same "?".
        const auto numReplaced = (int) std::count (shown.replaced.begin(), shown.replaced.end(), true);
        if (numReplaced > 0)
            tip << ", " << numReplaced << (numReplaced == 1 ? " character" : " characters")
                << " the display cannot show sent as \"?\"";
        if (shown.numCut > 0)
            tip << ", " << shown.numCut << (shown.numCut == 1 ? " character" : " characters") << " of \""
                << content.names[i] << "\" cut";
    }

    setTooltip (tip);
}

void UnitDisplayPreview::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    // Drawing units become pixels by the width alone, so the corner keeps its proportion to the
    // display's width.
    const auto scale = bounds.getWidth() / displayInDrawing.getWidth();

    g.setColour (palette::unitDisplay);
    g.fillRoundedRectangle (bounds, cornerInDrawing * scale);

    auto area = bounds.reduced (bounds.getWidth() * marginFraction, bounds.getHeight() * marginFraction);
    const auto header = area.removeFromTop (area.getHeight() * headerFraction);

    const juce::Font captionFont (header.getHeight() * 0.85f, juce::Font::bold);
    g.setFont (captionFont);
    g.setColour (palette::unitDisplayCaption);
    g.drawText ("BANK " + content.bankName, header, juce::Justification::centredLeft, false);
    g.drawText (content.showsNames ? "NAME" : "CC", header, juce::Justification::centredRight, false);

    const auto rowHeight = area.getHeight() / 4.0f;

    // Five characters and a mark for what is cut must fit a row beside the caption.
    const auto fieldWidth = area.getWidth() * (1.0f - captionShare);
    // Each character is centred in a cell of its own, as on the unit, so the editor's own bold face
    // serves; a system monospaced face would make JUCE open every font file of the system at start.
    const juce::Font textFont (juce::jmin (rowHeight * 0.95f, fieldWidth / (sysex::textFieldLength + 1) * 1.6f),
                               juce::Font::bold);
    // The field holds one cell more than the text: the spare cell carries the mark for a cut name.
    const auto charWidth = fieldWidth / (float) (sysex::textFieldLength + 1);

    for (int fader = 0; fader < 4; ++fader)
    {
        auto field = area.withY (area.getY() + rowHeight * (float) fader).withHeight (rowHeight);
        const auto caption = field.removeFromLeft (area.getWidth() * captionShare);

        g.setFont (captionFont);
        g.setColour (palette::unitDisplayCaption);
        g.drawText ("F" + juce::String (fader + 1), caption, juce::Justification::centredLeft, false);

        const auto text = getShownText (fader);
        const auto& shown = shownNames[(size_t) fader];
        g.setFont (textFont);

        for (int c = 0; c < sysex::textFieldLength; ++c)
        {
            const juce::Rectangle<float> box{field.getX() + charWidth * (float) c, field.getY(), charWidth,
                                             field.getHeight()};
            // Replaced characters are marked only in the Name view; the CC view draws every
            // character black.
            const auto replaced = content.showsNames && shown.replaced[(size_t) c];

            if (replaced)
            {
                g.setColour (replacedColour.withAlpha (0.18f));
                // A faint band, trimmed 15% top and bottom, behind the "?" shows which cell was
                // replaced.
                g.fillRect (box.reduced (0.0f, field.getHeight() * 0.15f));
            }

            g.setColour (replaced ? replacedColour : palette::black);
            g.drawText (juce::String::charToString (text[c]), box, juce::Justification::centred, false);
        }

        // A cut name gets a mark right after its fifth character.
        if (content.showsNames && shown.numCut > 0)
        {
            // The mark starts a fifth of a cell into the spare cell, points right, and is at most
            // 0.6 of a cell or 0.4 of the row high.
            const auto x = field.getX() + charWidth * (float) sysex::textFieldLength + charWidth * 0.2f;
            const auto y = field.getCentreY();
            const auto size = juce::jmin (charWidth * 0.6f, field.getHeight() * 0.4f);
            juce::Path mark;
            mark.addTriangle (x, y - size / 2.0f, x, y + size / 2.0f, x + size * 0.8f, y);
            g.setColour (replacedColour);
            g.fillPath (mark);
        }
    }
}
