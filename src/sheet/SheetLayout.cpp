/*
 * Lays out and draws the whole sheet through the abstract SheetCanvas, so the same code serves
 * both the PNG and the PDF. drawSheet cuts the page into a header, a footer and four equal bank
 * columns, then draws each bank with drawBank, drawFader and drawButton, which place their parts
 * with bankAreas, faderAreas and buttonAreas. Before drawing anything it measures every fader and
 * button text in textSizesFor to pick one shared size per kind of text. textSizesFor calls the
 * same area functions as the drawing does, so a size chosen to fit a measured width also fits the
 * drawn one. All coordinates are in points on the paper.
 */
#include "SheetLayout.h"

#include <array>

namespace
{
const juce::Colour inkColour{0xff000000};
const juce::Colour captionColour{0xff6e6e73};
const juce::Colour bankColour{0xfff2f2f5};
const juce::Colour panelColour{0xffffffff};
const juce::Colour lineColour{0xffc7c7cc};
// A character the display cannot show, which the unit gets as "?", as the editor marks it.
const juce::Colour replacedColour{0xffd0312d};

// The horizontal ellipsis character, appended where fit cuts a text.
const juce::String ellipsis{juce::String::charToString (0x2026)};
// Sits between the channel and the resolution in the settings line, with three spaces on each
// side.
const juce::String separator{"   " + juce::String::charToString (0xb7) + "   "};

// All lengths are in points; a 36-point margin is half an inch.
constexpr float margin = 36.0f;
constexpr float headerHeight = 70.0f;
constexpr float footerHeight = 18.0f;
constexpr float bankGap = 10.0f;
constexpr float bankPadding = 6.0f;
constexpr float bankTitleHeight = 30.0f;
constexpr float controlGap = 6.0f;
constexpr float corner = 6.0f;
constexpr float controlPaddingX = 6.0f;
constexpr float controlPaddingY = 4.0f;
// Faders take this share of a bank's height below its title, buttons the rest.
constexpr float fadersShare = 0.64f;

// Text sizes are em sizes in points, which each canvas applies as such.
constexpr float titleSize = 24.0f;
constexpr float smallestTitleSize = 14.0f;
constexpr float dateSize = 12.0f;
constexpr float settingsSize = 15.0f;
constexpr float bankTitleSize = 18.0f;
constexpr float captionSize = 11.0f;
constexpr float controllerSize = 18.0f;
constexpr float rangeSize = 13.0f;
constexpr float noteSize = 16.0f;
constexpr float buttonNameSize = 12.0f;
// The floor drawFitted and commonSize shrink to; the title passes its own larger floor.
constexpr float smallestTextSize = 9.0f;
constexpr float footerSize = 9.0f;

// The text to draw, possibly cut with an ellipsis, and the size to draw it at.
struct Fitted
{
    juce::String text;
    float size;
};

// The text at `size`, made smaller down to `smallest` where it needs to, and cut with an ellipsis
// where that is not enough.
Fitted fit (SheetCanvas& canvas, const juce::String& text, float width, float size, float smallest, bool bold)
{
    // A text that already fits at the asked size is returned untouched.
    const auto full = canvas.textWidth (text, size, bold);
    if (full <= width)
        return {text, size};

    // Width grows in proportion to size, so this is the size at which the text would just fit,
    // held at the floor: a text 120 points wide at 18 in a 90-point box gives 18 × 90 / 120 =
    // 13.5.
    const auto smaller = juce::jmax (smallest, size * width / full);
    // Measured again because the width may not scale exactly, and the floor may still be too wide.
    if (canvas.textWidth (text, smaller, bold) <= width)
        return {text, smaller};

    auto cut = text;
    // Drops one character at a time at the smaller size until the cut text plus the ellipsis fits;
    // trailing spaces are trimmed so the ellipsis follows the last visible character. If not even
    // the ellipsis fits, the text empties and only the ellipsis remains.
    while (cut.isNotEmpty() && canvas.textWidth (cut.trimEnd() + ellipsis, smaller, bold) > width)
        cut = cut.dropLastCharacters (1);

    return {cut.trimEnd() + ellipsis, smaller};
}

// Only the area's width decides the fitting; its height plays no part.
void drawFitted (SheetCanvas& canvas, const juce::String& text, juce::Rectangle<float> area, SheetCanvas::Align align,
                 float size, bool bold, juce::Colour colour, float smallest = smallestTextSize)
{
    const auto fitted = fit (canvas, text, area.getWidth(), size, smallest, bold);
    canvas.drawText (fitted.text, area, align, fitted.size, bold, colour);
}

// Where the parts of a bank go: its title, then its faders, then its buttons.
struct BankAreas
{
    juce::Rectangle<float> title;
    std::array<juce::Rectangle<float>, 4> faders, buttons;
};

// On A4 a bank is about 123.3 × 675.9 points: the inner 111.3 wide area loses a 30-point title,
// faders get 0.64 of the remaining 633.9 (about 405.7, so 101.4 per slot, 95.4 after the gap), and
// buttons share what is left.
BankAreas bankAreas (juce::Rectangle<float> area)
{
    BankAreas areas;
    auto inner = area.reduced (bankPadding);
    areas.title = inner.removeFromTop (bankTitleHeight);

    // Every fader slot loses controlGap at its bottom, the last one too, so with the gap removed
    // after the loop there are 12 points between the last fader and the first button.
    auto faders = inner.removeFromTop (inner.getHeight() * fadersShare);
    const auto faderHeight = faders.getHeight() / 4.0f;
    for (auto& fader : areas.faders)
        fader = faders.removeFromTop (faderHeight).withTrimmedBottom (controlGap);

    inner.removeFromTop (controlGap);
    const auto buttonHeight = inner.getHeight() / 4.0f;
    for (size_t n = 0; n < areas.buttons.size(); ++n)
        areas.buttons[n] = inner.removeFromTop (buttonHeight).withTrimmedBottom (n < 3 ? controlGap : 0.0f);

    return areas;
}

// Where the parts of a fader go: its number beside the display with its name, its controller and
// its range below.
struct FaderAreas
{
    juce::Rectangle<float> caption, display, name, controller, range;
};

FaderAreas faderAreas (juce::Rectangle<float> area)
{
    FaderAreas areas;
    auto inner = area.reduced (controlPaddingX, controlPaddingY);
    auto top = inner.removeFromTop (inner.getHeight() * 0.44f);
    areas.caption = top.removeFromLeft (22.0f);
    areas.display = top.reduced (0.0f, 3.0f);

    // The name leaves room on its right for the mark of a cut name.
    areas.name = areas.display.reduced (areas.display.getHeight() * 0.15f, 0.0f);
    // The 0.35 × display height removed here is the strip where drawDisplay draws the triangle,
    // starting just right of the name.
    areas.name.removeFromRight (areas.display.getHeight() * 0.35f);

    areas.controller = inner.removeFromTop (inner.getHeight() * 0.55f);
    areas.range = inner;
    return areas;
}

// Where the parts of a button go: the drawing of the key, and its note and name beside it.
struct ButtonAreas
{
    juce::Rectangle<float> key, text;
};

// On A4 the text area is about 99.3 × 41.6, so the key diameter is min(33.2, 24) = 24, the key
// column is 30 points and the text keeps about 69.3 points.
ButtonAreas buttonAreas (juce::Rectangle<float> area)
{
    ButtonAreas areas;
    areas.text = area.reduced (controlPaddingX, controlPaddingY);
    const auto diameter = juce::jmin (areas.text.getHeight() * 0.8f, 24.0f);
    const auto keyColumn = areas.text.removeFromLeft (diameter + 6.0f);
    // Centring keeps the key vertically centred; moving it back to the column's left edge puts the
    // 6 spare points between key and text.
    areas.key = keyColumn.withSizeKeepingCentre (diameter, diameter).withX (keyColumn.getX());
    return areas;
}

// One size for each kind of text on all faders and buttons, the largest at which every one of them
// fits, so that the banks read alike.
struct TextSizes
{
    float name;
    float controller;
    float range;
    float note;
};

// Lowers the wanted size to the smallest fitted size among all the texts, and leaves it unchanged
// for an empty list. Since fit never goes under smallestTextSize, neither does the result; a text
// too wide even there is cut later by drawFitted. Every kind is measured in bold, including the
// ranges that drawFader draws in regular.
float commonSize (SheetCanvas& canvas, const juce::StringArray& texts, float width, float size)
{
    for (const auto& text : texts)
        size = juce::jmin (size, fit (canvas, text, width, size, smallestTextSize, true).size);
    return size;
}

juce::String noteText (const SheetContent::Button& button) { return "Note " + juce::String (button.note); }

// Every bank has the size of `bankArea`.
TextSizes textSizesFor (SheetCanvas& canvas, const SheetContent& content, juce::Rectangle<float> bankArea)
{
    // Gathers all 16 fader names, controllers and ranges and all 16 note texts across the four
    // banks.
    juce::StringArray names, controllers, ranges, notes;
    for (const auto& bank : content.banks)
    {
        for (const auto& fader : bank.faders)
        {
            // Trimmed at the end as drawDisplay trims them, so trailing spaces do not lower the
            // size.
            names.add (fader.shownName.characters.trimEnd());
            controllers.add (fader.controller);
            ranges.add (fader.range);
        }
        for (const auto& button : bank.buttons)
            notes.add (noteText (button));
    }

    // The widths come from the first fader and button of one bank, which stands for every bank
    // since all have bankArea's size.
    const auto bank = bankAreas (bankArea);
    const auto fader = faderAreas (bank.faders[0]);
    const auto button = buttonAreas (bank.buttons[0]);

    // The name starts at 62% of the display's height, about 20.1 points on A4, and the other kinds
    // start at their own set sizes.
    return {commonSize (canvas, names, fader.name.getWidth(), fader.display.getHeight() * 0.62f),
            commonSize (canvas, controllers, fader.controller.getWidth(), controllerSize),
            commonSize (canvas, ranges, fader.range.getWidth(), rangeSize),
            commonSize (canvas, notes, button.text.getWidth(), noteSize)};
}

// The five characters of the unit's display, as the unit shows them from the left, with those it
// cannot show marked and a mark after them when the name was cut. Characters of one kind are drawn
// as one text, so that the PDF's text reads as the name.
void drawDisplay (SheetCanvas& canvas, const UnitDisplayText& shown, const FaderAreas& areas, float size)
{
    const auto display = areas.display;
    canvas.fillRoundedRectangle (display, corner * 0.5f, panelColour);
    canvas.drawRoundedRectangle (display, corner * 0.5f, 1.0f, inkColour);

    const auto text = shown.characters.trimEnd();
    auto x = areas.name.getX();

    // Draws the text in runs of characters that are either all marked or all unmarked; a name
    // whose third character alone is marked is drawn as three runs of two, one and two characters.
    // Each run starts where the previous one ended.
    for (int start = 0; start < text.length();)
    {
        // replaced is read by character position, one entry for each character of the trimmed
        // text.
        const auto replaced = shown.replaced[(size_t) start];
        auto end = start + 1;
        while (end < text.length() && shown.replaced[(size_t) end] == replaced)
            ++end;

        const auto run = text.substring (start, end);
        const auto width = canvas.textWidth (run, size, true);
        const juce::Rectangle<float> box{x, areas.name.getY(), width, areas.name.getHeight()};

        if (replaced)
            canvas.fillRoundedRectangle (box.reduced (-0.5f, display.getHeight() * 0.15f), 1.0f,
                                         replacedColour.withAlpha (0.18f));

        canvas.drawText (run, box, SheetCanvas::Align::left, size, true, replaced ? replacedColour : inkColour);
        x += width;
        start = end;
    }

    // The triangle points right; its height is 0.7 of the mark's width, and it starts 0.2 of that
    // width right of the name area, within the strip faderAreas left free.
    if (shown.numCut > 0)
    {
        const auto markWidth = display.getHeight() * 0.35f;
        const auto markX = areas.name.getRight() + markWidth * 0.2f;
        const auto y = areas.name.getCentreY();
        const auto mark = markWidth * 0.7f;
        canvas.fillTriangle ({markX, y - mark / 2.0f}, {markX, y + mark / 2.0f}, {markX + mark * 0.8f, y},
                             replacedColour);
    }
}

void drawFader (SheetCanvas& canvas, const SheetContent::Fader& fader, int number, juce::Rectangle<float> area,
                const TextSizes& sizes)
{
    canvas.fillRoundedRectangle (area, corner, panelColour);
    canvas.drawRoundedRectangle (area, corner, 0.75f, lineColour);

    const auto areas = faderAreas (area);
    // The caption reads F1 to F4 at a fixed size, while the other texts use the sizes shared
    // across banks.
    canvas.drawText ("F" + juce::String (number), areas.caption, SheetCanvas::Align::left, captionSize, true,
                     captionColour);
    drawDisplay (canvas, fader.shownName, areas, sizes.name);
    // Since the shared size already fits every controller unless the floor was reached, drawFitted
    // only cuts a text that is too wide even at smallestTextSize.
    drawFitted (canvas, fader.controller, areas.controller, SheetCanvas::Align::centre, sizes.controller, true,
                inkColour);
    drawFitted (canvas, fader.range, areas.range, SheetCanvas::Align::centre, sizes.range, false, inkColour);
}

void drawButton (SheetCanvas& canvas, const SheetContent::Button& button, int number, juce::Rectangle<float> area,
                 const TextSizes& sizes)
{
    canvas.fillRoundedRectangle (area, corner, panelColour);
    canvas.drawRoundedRectangle (area, corner, 0.75f, lineColour);

    const auto areas = buttonAreas (area);
    // A corner of half the width turns the square key into a circle.
    canvas.drawRoundedRectangle (areas.key, areas.key.getWidth() / 2.0f, 1.2f, inkColour);
    canvas.drawText ("B" + juce::String (number), areas.key, SheetCanvas::Align::centre, captionSize * 0.9f, true,
                     captionColour);

    // Without a name the note uses the whole text area; with one, the note takes the top 55% and
    // the name the rest at a fixed 12 points, shrinking to 9 and then cut.
    if (button.name.isEmpty())
    {
        drawFitted (canvas, noteText (button), areas.text, SheetCanvas::Align::left, sizes.note, true, inkColour);
        return;
    }

    auto text = areas.text;
    const auto note = text.removeFromTop (text.getHeight() * 0.55f);
    drawFitted (canvas, noteText (button), note, SheetCanvas::Align::left, sizes.note, true, inkColour);
    drawFitted (canvas, button.name, text, SheetCanvas::Align::left, buttonNameSize, false, inkColour);
}

void drawBank (SheetCanvas& canvas, const SheetContent::Bank& bank, int index, juce::Rectangle<float> area,
               const TextSizes& sizes)
{
    canvas.fillRoundedRectangle (area, corner * 1.5f, bankColour);

    const auto areas = bankAreas (area);
    // An index from 0 to 3 gives the titles BANK A to BANK D.
    canvas.drawText ("BANK " + juce::String::charToString ((juce::juce_wchar) ('A' + index)), areas.title,
                     SheetCanvas::Align::centre, bankTitleSize, true, inkColour);

    for (size_t n = 0; n < 4; ++n)
    {
        // A fader and the button below it share the number n + 1.
        drawFader (canvas, bank.faders[n], (int) n + 1, areas.faders[n], sizes);
        drawButton (canvas, bank.buttons[n], (int) n + 1, areas.buttons[n], sizes);
    }
}
} // namespace

void drawSheet (SheetCanvas& canvas, const SheetContent& content, const SheetPaper& paper)
{
    const juce::Rectangle<float> page{0.0f, 0.0f, paper.width, paper.height};
    // The page is filled first, so nothing of the target's own background shows.
    canvas.fillRoundedRectangle (page, 0.0f, panelColour);

    auto area = page.reduced (margin);

    auto header = area.removeFromTop (headerHeight);
    auto titleRow = header.removeFromTop (header.getHeight() * 0.55f);
    // The date gets exactly its own width plus 4 points at the right of the title row; the title
    // is fitted into the rest, less 12 points, shrinking down to 14 before being cut, and an empty
    // preset name prints as Untitled.
    const auto dateArea = titleRow.removeFromRight (canvas.textWidth (content.date, dateSize, false) + 4.0f);
    canvas.drawText (content.date, dateArea, SheetCanvas::Align::right, dateSize, false, inkColour);
    drawFitted (canvas, content.presetName.isEmpty() ? "Untitled" : content.presetName,
                titleRow.withTrimmedRight (12.0f), SheetCanvas::Align::left, titleSize, true, inkColour,
                smallestTitleSize);

    // Channel 1 in 14-bit mode reads "MIDI channel 1 · 14-bit (controllers MSB / LSB)", with the
    // separator's spaces around the dot.
    const auto settings = "MIDI channel " + juce::String (content.channel) + separator +
                          (content.fourteenBit ? "14-bit (controllers MSB / LSB)" : "7-bit");
    drawFitted (canvas, settings, header.withTrimmedBottom (8.0f), SheetCanvas::Align::left, settingsSize, true,
                inkColour);
    // The rule lies 2 points above the header's bottom, beneath the settings line, which lost 8
    // points at its bottom.
    canvas.drawLine ({area.getX(), header.getBottom() - 2.0f, area.getRight(), header.getBottom() - 2.0f}, 1.0f,
                     lineColour);

    const auto footer = area.removeFromBottom (footerHeight);
    canvas.drawText ("Fader names as the unit's display shows them; buttons send notes.", footer,
                     SheetCanvas::Align::left, footerSize, false, captionColour);

    area.removeFromTop (6.0f);
    // Four columns with three gaps between them: on A4, (523.3 − 30) / 4 ≈ 123.3 points each.
    const auto bankWidth = (area.getWidth() - bankGap * 3.0f) / 4.0f;
    // The sizes are chosen once, before any bank is drawn, so that every bank uses the same ones.
    const auto sizes = textSizesFor (canvas, content, area.withWidth (bankWidth));
    for (int b = 0; b < 4; ++b)
        drawBank (canvas, content.banks[(size_t) b], b,
                  area.withX (area.getX() + (bankWidth + bankGap) * (float) b).withWidth (bankWidth), sizes);
}
