/*
 * Builds and draws the overview of all banks. makeRows turns the configuration, read as the unit
 * receives it, and the conflicts found in it into one row of text cells per global value and per
 * bank control. resized() lays those rows out as rectangles with the same indices. Tree changes
 * reach refresh() through modelChanged(), or wait, flagged stale, until the component is shown;
 * refresh compares the new rows with the old so that only what changed is repainted. Mouse and
 * keys share the hovered and selected row indices, and paint needs both a refresh and a layout
 * before it draws anything but the background.
 */
#include "ConfigurationOverview.h"

#include "ConflictMarks.h"
#include "SurfaceNames.h"
#include "device/ConfigurationMessages.h"
#include "model/Identifiers.h"
#include "model/ParameterTable.h"
#include "ui/Palette.h"

#include <algorithm>

namespace
{
// The largest value a MIDI data byte holds; a controller number past it cannot be sent.
constexpr int highestDataByte = 127;
// In a 14-bit controller pair the fine (LSB) controller is the coarse one plus 32, as MIDI defines
// it.
constexpr int lsbControllerOffset = 32;
// A 14-bit value is MSB * 128 + LSB, so an MSB of 1 and an LSB of 5 give 133.
constexpr int valuesPerByte = 128;
// Channel, resolution, default view, display and button brightness: the rows before bank A's in
// every row vector, and the cells of the global strip.
constexpr size_t numGlobalRows = 5;
// Four faders (strips 0..3) then four buttons (strips 4..7) per bank.
constexpr int stripsPerBank = 8;
// The banks stand two beside each other, A and B above C and D.
constexpr int banksPerLine = 2;
// The global cell above the middle of bank A's table and of bank B's.
constexpr std::array<int, banksPerLine> globalCellAboveBank{1, 3};

// Fractions of the overview's height, so that it keeps its proportions at any window size.
constexpr float marginShare = 0.014f;
// With a height of 1000 pixels the margin is 14, the title 45, the global strip 50 and the
// conflict list 150 (0.03 per line times five lines).
constexpr float titleShare = 0.045f;
constexpr float globalShare = 0.05f;
constexpr float conflictLineShare = 0.03f;
// Conflict lines below the heading line; the list's area holds this many plus one.
constexpr int conflictLinesShown = 4;
// A bank's table: its caption, its header and its eight rows share its height in these parts.
constexpr float captionParts = 1.1f, headerParts = 0.9f;
constexpr float textShareOfRow = 0.62f;
// The columns of a bank's table as shares of its width: control, number, pair, range, name.
constexpr std::array<float, 5> columnShares{0.1f, 0.19f, 0.2f, 0.24f, 0.27f};

// Text the unit does not use as drawn, captions and the "unset" name.
const juce::Colour dimmed = palette::foreground.withAlpha (0.45f);
const juce::Colour rule = palette::foreground.withAlpha (0.35f);
const juce::Colour hovered = palette::foreground.withAlpha (0.14f);
// The row the keyboard has chosen: filled a little more than under the pointer, and outlined.
const juce::Colour selectedFill = palette::foreground.withAlpha (0.22f);
// Drawn 1.5 pixels thick, which reaches past the row; selectRow repaints the row expanded by 2 for
// that reason.
const juce::Colour selectedOutline = palette::foreground;
constexpr float selectedOutlineThickness = 1.5f;

// Formats a range as "low - high", e.g. "0 - 127".
juce::String range (int low, int high) { return juce::String (low) + juce::String (" - ") + juce::String (high); }

// A filled circle in the conflict colour, centred on the given point; marks a conflicting row and
// each line of the conflict list.
void drawConflictDot (juce::Graphics& g, juce::Point<float> centre, float diameter)
{
    g.setColour (ConflictMarks::colour);
    g.fillEllipse (juce::Rectangle<float> (diameter, diameter).withCentre (centre));
}

// Every text of the overview is sized from the height it is drawn in, so the overview scales with
// the window.
juce::Font fontFor (int rowHeight, bool bold = false)
{
    return juce::Font ((float) rowHeight * textShareOfRow, bold ? juce::Font::bold : juce::Font::plain);
}
} // namespace

// Produces 5 global rows, then 8 rows per bank; the order must match the indices used by
// resized(), rowAfterKey() and paint().
std::vector<ConfigurationOverview::Row> ConfigurationOverview::makeRows (const juce::ValueTree& configuration,
                                                                         const std::vector<conflicts::Conflict>& found)
{
    // Values come from the table as the unit receives them, so a missing property reads as its
    // factory value.
    const ParameterTable table (configuration);
    const auto global = ids::globalBank;
    const auto is14Bit = table.dataByteAsSent (ids::midi14BitToggle, global) != 0;
    const auto channelNumber = table.dataByteAsSent (ids::channel_select, global);
    // Channel 0 stands for the unit's own channel; any other number is shown as it is. Every row
    // carries this text in its channel column.
    const auto channel = channelNumber == 0 ? juce::String ("unit's own") : juce::String (channelNumber);

    std::vector<Row> result;
    result.reserve (numGlobalRows + (size_t) (ids::numBanks * stripsPerBank));

    const auto addGlobal = [&] (int control, const juce::String& caption, const juce::String& value)
    {
        // A global row's control is its position 0..4 in the strip; its value goes in the number
        // column.
        Row row{global, control, {}, false};
        row.cells[bankColumn] = "Global";
        row.cells[controlColumn] = caption;
        row.cells[numberColumn] = value;
        row.cells[channelColumn] = channel;
        result.push_back (row);
    };
    addGlobal (0, "MIDI CH", channel);
    addGlobal (1, "Resolution", is14Bit ? "14-bit" : "7-bit");
    addGlobal (2, "Default view", table.dataByteAsSent (ids::default_view, global) != 0 ? "Name" : "CC");
    addGlobal (3, "Display", juce::String (table.dataByteAsSent (ids::screen_brightness, global)) + " %");
    addGlobal (4, "Buttons", juce::String (table.dataByteAsSent (ids::led_brightness, global)) + " %");

    for (int bank = 0; bank < ids::numBanks; ++bank)
    {
        for (int strip = 0; strip < stripsPerBank; ++strip)
        {
            // Strips 0..3 are faders and 4..7 buttons; n is the index within its kind, so strip 6
            // is button 2.
            const auto isFader = strip < 4;
            const auto n = (size_t) (strip % 4);
            Row row{bank, strip, {}, false};
            row.cells[bankColumn] = surfaceNames::banks[(size_t) bank];
            row.cells[controlColumn] = surfaceNames::strips[(size_t) strip];
            row.cells[channelColumn] = channel;

            if (isFader)
            {
                row.cells[numberColumn] = "CC " + juce::String (table.dataByteAsSent (ids::faderCc[n], bank));
                const auto coarse = table.dataByteAsSent (ids::faderCc14b[n], bank);
                // The pair is the coarse controller and coarse + 32: coarse 5 gives "5 / 37";
                // coarse 100 would need 132, past 127, so it reads "100 / -".
                row.cells[pairColumn] =
                    juce::String (coarse) + " / " +
                    (coarse + lsbControllerOffset > highestDataByte ? juce::String ("-")
                                                                    : juce::String (coarse + lsbControllerOffset));

                const auto low = table.dataByteAsSent (ids::minMsb[n], bank),
                           high = table.dataByteAsSent (ids::maxMsb[n], bank);
                // In 14-bit mode each end joins MSB and LSB: MSBs 0 and 127 with LSBs 0 and 127
                // give "0 - 16383". In 7-bit mode only the MSBs count, "0 - 127".
                if (is14Bit)
                    row.cells[rangeColumn] = range (low * valuesPerByte + table.dataByteAsSent (ids::minLsb[n], bank),
                                                    high * valuesPerByte + table.dataByteAsSent (ids::maxLsb[n], bank));
                else
                    row.cells[rangeColumn] = range (low, high);

                // Fader names pass through the unit's display conversion with trailing blanks cut,
                // so the cell shows what the unit would show.
                row.cells[nameColumn] =
                    unitDisplayText (table.valueAsSent (ids::faderText[n], bank).toString()).characters.trimEnd();
            }
            else
            {
                // Buttons have no pair or range cells; those stay empty and paint draws them as
                // empty text.
                row.cells[numberColumn] = "note " + juce::String (table.dataByteAsSent (ids::buttonCc[n], bank));
                row.cells[nameColumn] = table.valueAsSent (ids::textIds[(size_t) strip], bank).toString();
            }

            // The conflict key is kind, bank and index within the kind, so fader 2 and button 2 of
            // one bank are distinct controls.
            const conflicts::Control control{
                isFader ? conflicts::Control::Kind::fader : conflicts::Control::Kind::button, bank, (int) n};
            // A row is in conflict when any conflict names it on either side; several conflicts on
            // one control still give one flag.
            for (const auto& conflict : found)
                row.inConflict = row.inConflict || conflict.first == control || conflict.second == control;

            result.push_back (row);
        }
    }
    return result;
}

ConfigurationOverview::ConfigurationOverview (ControllerState& stateToUse) : state (stateToUse)
{
    // A component ID lets the overview be found by ID, e.g. with juce::Component::findChildWithID.
    setComponentID ("overview");
    // Keyboard focus is needed for keyPressed to receive the arrows, Return and Escape.
    setWantsKeyboardFocus (true);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    // Listening starts here and ends in the destructor; the state must outlive the overview, since
    // the destructor still reaches its tree.
    state.tree.addListener (this);
}

ConfigurationOverview::~ConfigurationOverview() { state.tree.removeListener (this); }

// Conflicts are found first because makeRows needs them to set each row's conflict flag.
void ConfigurationOverview::refresh()
{
    auto foundNow = conflicts::find (state.tree);
    auto rowsNow = makeRows (state.tree, foundNow);

    // An edit changes a row or two: only they are drawn again (drawing every text of the overview
    // takes longer than reading the whole model). A change of the global section changes the
    // look of every row, and a load may change anything.
    const auto everything =
        rowsNow.size() != rows.size() || rowAreas.size() < rowsNow.size() ||
        !std::equal (rowsNow.begin(), rowsNow.begin() + (std::ptrdiff_t) numGlobalRows, rows.begin());
    // The first refresh, or one made before resized() has laid out every row, always repaints
    // everything, since there are no old rows or row areas to compare with.
    if (everything)
    {
        repaint();
    }
    else
    {
        // Only bank rows are compared one by one; the global rows are equal here, or everything
        // would have been repainted.
        for (size_t i = numGlobalRows; i < rowsNow.size(); ++i)
            if (!(rowsNow[i] == rows[i]))
                repaint (rowAreas[i]);
        // The conflict list is drawn from found, so it is repainted only when the list of
        // conflicts changed.
        if (foundNow != found)
            repaint (conflictArea);
    }

    // The new rows replace the old only after the comparison above, which needed both.
    found = std::move (foundNow);
    rows = std::move (rowsNow);
    // Row 1 is the resolution row; paint reads this flag to choose which of a fader's number and
    // pair are shown dimmed.
    fourteenBit = rows[1].cells[numberColumn] == "14-bit";
    // Cleared so that showing the overview again does not refresh it twice.
    stale = false;
}

// Hidden, it only remembers that it has to read the model again when it is shown.
void ConfigurationOverview::modelChanged()
{
    // stale starts true, so the first time the overview is shown it reads the model even if no
    // change came while it was hidden.
    if (isVisible())
        refresh();
    else
        stale = true;
}

void ConfigurationOverview::visibilityChanged()
{
    // Catches up with changes that arrived while hidden; a shown overview with nothing new does no
    // work.
    if (isVisible() && stale)
        refresh();
}

// Sets titleArea, conflictArea, rowAreas, bankAreas and columnOffsets from the height, so the
// overview keeps its proportions as the window changes size.
void ConfigurationOverview::resized()
{
    const auto height = (float) getHeight();
    const auto margin = juce::roundToInt (height * marginShare);
    auto area = getLocalBounds().reduced (margin);

    titleArea = area.removeFromTop (juce::roundToInt (height * titleShare));
    const auto globalArea = area.removeFromTop (juce::roundToInt (height * globalShare));
    conflictArea =
        area.removeFromBottom (juce::roundToInt (height * conflictLineShare * (float) (conflictLinesShown + 1)));
    area.removeFromBottom (margin);
    area.removeFromTop (margin);

    // One rectangle per row of makeRows, at the same index: the global cells first, then each
    // bank's eight strips.
    rowAreas.assign (numGlobalRows + (size_t) (ids::numBanks * stripsPerBank), {});

    // The global strip splits into five equal cells, each narrowed 2 pixels on both sides so
    // neighbouring outlines do not touch.
    const auto globalWidth = globalArea.getWidth() / (int) numGlobalRows;
    for (size_t i = 0; i < numGlobalRows; ++i)
        rowAreas[i] =
            globalArea.withX (globalArea.getX() + (int) i * globalWidth).withWidth (globalWidth).reduced (2, 0);

    // Two banks beside each other, two above the other two: A and B on top, as on the bank buttons.
    const auto tableWidth = (area.getWidth() - margin) / 2;
    // Bank index % 2 gives the column and index / 2 the line, so bank 0 (A) is top left and bank 3
    // (D) bottom right, with a margin between them.
    const auto tableHeight = (area.getHeight() - margin) / 2;
    for (size_t bank = 0; bank < bankAreas.size(); ++bank)
        bankAreas[bank] = {area.getX() + (int) (bank % 2) * (tableWidth + margin),
                           area.getY() + (int) (bank / 2) * (tableHeight + margin), tableWidth, tableHeight};

    // A table is 8 rows plus 1.1 for the caption and 0.9 for the header, ten rows in all: a
    // 350-pixel table gets 35-pixel rows.
    const auto rowHeight = (int) ((float) tableHeight / ((float) stripsPerBank + captionParts + headerParts));
    auto offset = 0.0f;
    for (size_t c = 0; c < columnOffsets.size(); ++c)
    {
        // Cumulative shares: with a 500-pixel table the columns start at 0, 50, 145, 245 and 365.
        // The last share is never added, as the name column reaches to the table's right edge.
        columnOffsets[c] = juce::roundToInt (offset * (float) tableWidth);
        offset += columnShares[c];
    }

    for (size_t bank = 0; bank < bankAreas.size(); ++bank)
    {
        auto table = bankAreas[bank];
        // Caption and header take twice the row height (70 pixels for 35-pixel rows) before the
        // strips are stacked beneath them.
        table.removeFromTop (juce::roundToInt ((float) rowHeight * (captionParts + headerParts)));
        for (size_t strip = 0; strip < (size_t) stripsPerBank; ++strip)
            rowAreas[numGlobalRows + bank * (size_t) stripsPerBank + strip] = table.removeFromTop (rowHeight);
    }
}

juce::Rectangle<int> ConfigurationOverview::getRowBounds (size_t index) const
{
    // An index past the laid-out rows gives an empty rectangle, so repainting around an unknown
    // row does nothing.
    return index < rowAreas.size() ? rowAreas[index] : juce::Rectangle<int>();
}

juce::Rectangle<int> ConfigurationOverview::nameCellOf (size_t index) const
{
    const auto area = getRowBounds (index);
    // Global cells have no name column, so a press on them is never a press on a name.
    if (index < numGlobalRows)
        return {};
    // The name cell starts at the last column's offset and runs to the row's right edge.
    return area.withTrimmedLeft (columnOffsets.back());
}

int ConfigurationOverview::rowAt (juce::Point<int> point) const
{
    // Bounded by both vectors, so before a refresh or before layout no point finds a row and -1
    // comes back.
    for (size_t i = 0; i < rowAreas.size() && i < rows.size(); ++i)
        if (rowAreas[i].contains (point))
            return (int) i;
    return -1;
}

// Row index math assumes 5 global rows followed by 8 rows per bank, laid out two banks per line.
int ConfigurationOverview::rowAfterKey (int index, const juce::KeyPress& key)
{
    const auto numRows = (int) numGlobalRows + ids::numBanks * stripsPerBank;
    // An index outside the rows, or any modifier key, leaves the selection where it is.
    if (!juce::isPositiveAndBelow (index, numRows) || key.getModifiers().isAnyModifierKeyDown())
        return index;

    const auto code = key.getKeyCode();
    if (code == juce::KeyPress::homeKey)
        return 0;
    if (code == juce::KeyPress::endKey)
        return numRows - 1;

    // Row index of a bank's strip: bank 1's strip 3 is 5 + 8 + 3 = 16.
    const auto rowOf = [] (int bank, int strip) { return (int) numGlobalRows + bank * stripsPerBank + strip; };

    if (index < (int) numGlobalRows)
    {
        // The global section is one line of cells above the banks.
        if (code == juce::KeyPress::leftKey)
            return juce::jmax (0, index - 1);
        if (code == juce::KeyPress::rightKey)
            return juce::jmin ((int) numGlobalRows - 1, index + 1);
        if (code == juce::KeyPress::downKey)
            return rowOf (index <= (int) numGlobalRows / 2 ? 0 : 1, 0);
        if (code == juce::KeyPress::pageDownKey)
            return rowOf (0, 0);
        // Up and any other key keep the selection on a global cell.
        return index;
    }

    const auto bank = (index - (int) numGlobalRows) / stripsPerBank;
    const auto strip = (index - (int) numGlobalRows) % stripsPerBank;
    // Which of the two tables of a line the bank stands in: 0 for A and C, 1 for B and D.
    const auto column = bank % banksPerLine;

    if (code == juce::KeyPress::upKey)
    {
        if (strip > 0)
            return index - 1;
        // From a first strip, Up goes to the last strip of the bank above (bank C's strip 0, index
        // 21, gives bank A's strip 7, index 12), or from A or B to the global cell above that
        // table, cell 1 or 3.
        return bank >= banksPerLine ? rowOf (bank - banksPerLine, stripsPerBank - 1)
                                    : globalCellAboveBank[(size_t) column];
    }
    if (code == juce::KeyPress::downKey)
    {
        if (strip < stripsPerBank - 1)
            return index + 1;
        // From a last strip, Down goes to the first strip of the bank below (bank B's strip 7,
        // index 20, gives bank D's strip 0, index 29); banks on the bottom line stay.
        return bank + banksPerLine < ids::numBanks ? rowOf (bank + banksPerLine, 0) : index;
    }
    if (code == juce::KeyPress::leftKey)
        return column > 0 ? rowOf (bank - 1, strip) : index;
    if (code == juce::KeyPress::rightKey)
        return column < banksPerLine - 1 && bank + 1 < ids::numBanks ? rowOf (bank + 1, strip) : index;
    if (code == juce::KeyPress::pageUpKey)
        return bank > 0 ? rowOf (bank - 1, strip) : 0;
    if (code == juce::KeyPress::pageDownKey)
        return bank + 1 < ids::numBanks ? rowOf (bank + 1, strip) : index;
    return index;
}

void ConfigurationOverview::selectRow (int index)
{
    // Before the first refresh rows is empty, so no index is accepted and the selection stays at
    // 0.
    if (!juce::isPositiveAndBelow (index, (int) rows.size()) || index == selectedRow)
        return;

    // The outline reaches a little beyond the row.
    repaint (getRowBounds ((size_t) selectedRow).expanded (2));
    selectedRow = index;
    repaint (getRowBounds ((size_t) selectedRow).expanded (2));
}

void ConfigurationOverview::mouseDown (const juce::MouseEvent& event)
{
    const auto index = rowAt (event.getPosition());
    if (index < 0)
        return;

    // The pressed row also becomes the keyboard's selection, so arrow keys continue from where the
    // user clicked.
    selectRow (index);
    if (onControlChosen == nullptr)
        return;

    const auto& row = rows[(size_t) index];
    // onName is true only for a press inside a bank row's name cell; rows of the global strip
    // always give false.
    onControlChosen (row.bank, row.control, nameCellOf ((size_t) index).contains (event.getPosition()));
}

void ConfigurationOverview::mouseMove (const juce::MouseEvent& event)
{
    const auto index = rowAt (event.getPosition());
    if (index != hoveredRow)
    {
        // The whole overview is repainted when the hovered row changes.
        hoveredRow = index;
        repaint();
    }
}

void ConfigurationOverview::mouseExit (const juce::MouseEvent&)
{
    // Clears the hover highlight when the pointer leaves the overview.
    hoveredRow = -1;
    repaint();
}

bool ConfigurationOverview::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress::escapeKey)
    {
        // Does nothing when no close handler is set, yet the key is still consumed.
        juce::NullCheckedInvocation::invoke (onCloseRequested);
        return true;
    }

    if (key == juce::KeyPress::returnKey || key == juce::KeyPress::spaceKey)
    {
        // What a press on the row's number does.
        if (juce::isPositiveAndBelow (selectedRow, (int) rows.size()) && onControlChosen != nullptr)
        {
            const auto& row = rows[(size_t) selectedRow];
            onControlChosen (row.bank, row.control, false);
        }
        // Return and Space are always consumed, even with no valid selection or no handler.
        return true;
    }

    // The keys that move the selection; any other, and any key with a modifier (the editor's
    // commands, undo), goes on to the editor.
    const int movingKeys[]{juce::KeyPress::upKey,    juce::KeyPress::downKey,   juce::KeyPress::leftKey,
                           juce::KeyPress::rightKey, juce::KeyPress::pageUpKey, juce::KeyPress::pageDownKey,
                           juce::KeyPress::homeKey,  juce::KeyPress::endKey};
    // Returning false lets unlisted keys and modified ones reach the editor.
    if (key.getModifiers().isAnyModifierKeyDown() ||
        std::find (std::begin (movingKeys), std::end (movingKeys), key.getKeyCode()) == std::end (movingKeys))
        return false;

    // rowAfterKey gives the current row for a key that cannot move, and selectRow then does
    // nothing.
    const auto next = rowAfterKey (selectedRow, key);
    selectRow (next);
    return true;
}

void ConfigurationOverview::paint (juce::Graphics& g)
{
    g.fillAll (palette::background);
    // Nothing but the background is drawn until both a refresh has filled rows and resized() has
    // laid them out.
    if (rows.empty() || rowAreas.size() < rows.size())
        return;

    // Every bank row has the same height, so the first bank row gives the text size for all
    // tables.
    const auto rowHeight = rowAreas[numGlobalRows].getHeight();

    // Title and how to leave.
    g.setColour (palette::foreground);
    g.setFont (fontFor (titleArea.getHeight(), true));
    g.drawText ("All banks", titleArea, juce::Justification::centredLeft);
    g.setColour (dimmed);
    g.setFont (fontFor (titleArea.getHeight() * 4 / 5));
    g.drawText ("Click a control, or choose it with the arrow keys and Return, to edit it. Escape closes", titleArea,
                juce::Justification::centredRight);

    // The global section, one cell for each value.
    for (size_t i = 0; i < numGlobalRows; ++i)
    {
        const auto area = rowAreas[i];
        const auto isSelected = (int) i == selectedRow;
        // The selected cell is filled more strongly than a hovered one, and its outline is thicker
        // and in full foreground.
        if ((int) i == hoveredRow || isSelected)
        {
            g.setColour (isSelected ? selectedFill : hovered);
            g.fillRoundedRectangle (area.toFloat(), 4.0f);
        }
        g.setColour (isSelected ? selectedOutline : rule);
        g.drawRoundedRectangle (area.toFloat().reduced (0.5f), 4.0f, isSelected ? selectedOutlineThickness : 1.0f);

        const auto& row = rows[i];
        auto inner = area.reduced (6, 0);
        g.setColour (dimmed);
        g.setFont (fontFor (rowHeight));
        // Caption at the left dimmed, value at the right in bold; drawFittedText may squeeze
        // either to 0.8 of its width to keep it on one line.
        g.drawFittedText (row.cells[controlColumn], inner, juce::Justification::centredLeft, 1, 0.8f);
        g.setColour (palette::foreground);
        g.setFont (fontFor (rowHeight, true));
        g.drawFittedText (row.cells[numberColumn], inner, juce::Justification::centredRight, 1, 0.8f);
    }

    // The first column, the control's own name, has no header.
    static constexpr std::array<const char*, 5> headers{"", "CC / note", "14-bit pair", "Range", "Name"};
    // Every row holds the same channel text, so the first row's serves every table caption.
    const auto channel = rows[0].cells[channelColumn];

    for (size_t bank = 0; bank < bankAreas.size(); ++bank)
    {
        const auto table = bankAreas[bank];
        g.setColour (rule);
        g.drawRoundedRectangle (table.toFloat().reduced (0.5f), 6.0f, 1.0f);

        auto top = table.reduced (6, 0);
        const auto caption = top.removeFromTop (juce::roundToInt ((float) rowHeight * captionParts));
        const auto header = top.removeFromTop (juce::roundToInt ((float) rowHeight * headerParts));

        g.setColour (palette::foreground);
        g.setFont (fontFor (rowHeight, true));
        g.drawText (juce::String ("BANK ") + surfaceNames::banks[bank], caption, juce::Justification::centredLeft);
        g.setColour (dimmed);
        g.setFont (fontFor (rowHeight));
        g.drawText ("channel " + channel, caption, juce::Justification::centredRight);

        g.setFont (fontFor (juce::roundToInt ((float) rowHeight * 0.85f)));
        // Header texts start at the column offsets within the table reduced by 6, the same left
        // edge as the cells below them.
        for (size_t c = 1; c < headers.size(); ++c)
            g.drawText (headers[c], header.withTrimmedLeft (columnOffsets[c]), juce::Justification::centredLeft);
        g.setColour (rule);
        g.drawHorizontalLine (header.getBottom() - 1, (float) table.getX() + 4.0f, (float) table.getRight() - 4.0f);

        for (size_t strip = 0; strip < (size_t) stripsPerBank; ++strip)
        {
            const auto index = numGlobalRows + bank * (size_t) stripsPerBank + strip;
            const auto& row = rows[index];
            const auto area = rowAreas[index];
            const auto isFader = strip < 4;

            if ((int) index == hoveredRow || (int) index == selectedRow)
            {
                g.setColour ((int) index == selectedRow ? selectedFill : hovered);
                g.fillRect (area.reduced (2, 0));
            }
            if ((int) index == selectedRow)
            {
                g.setColour (selectedOutline);
                g.drawRoundedRectangle (area.reduced (2, 0).toFloat(), 2.0f, selectedOutlineThickness);
            }
            // A faint rule above strip 4 separates the faders from the buttons.
            if (strip == 4)
            {
                g.setColour (rule.withMultipliedAlpha (0.5f));
                g.drawHorizontalLine (area.getY(), (float) area.getX() + 4.0f, (float) area.getRight() - 4.0f);
            }

            const auto cell = [&] (size_t column)
            {
                // A column ends where the next begins; the last ends at the row's right edge. Each
                // cell is inset 6 pixels at the left and 2 at the right: with a 500-pixel table
                // column 1 starts 56 pixels in and is 87 wide.
                const auto right = column + 1 < columnOffsets.size() ? columnOffsets[column + 1] : area.getWidth();
                return juce::Rectangle<int> (area.getX() + columnOffsets[column] + 6, area.getY(),
                                             right - columnOffsets[column] - 8, area.getHeight());
            };

            g.setFont (fontFor (rowHeight, true));
            g.setColour (palette::foreground);
            g.drawText (row.cells[controlColumn], cell (0), juce::Justification::centredLeft);

            g.setFont (fontFor (rowHeight));
            // What the resolution in use does not send is shown dimmed.
            const auto numberInUse = !isFader || !fourteenBit;
            g.setColour (row.inConflict && numberInUse ? ConflictMarks::colour
                         : numberInUse                 ? palette::foreground
                                                       : dimmed);
            g.drawText (row.cells[numberColumn], cell (1), juce::Justification::centredLeft);
            g.setColour (row.inConflict && isFader && fourteenBit ? ConflictMarks::colour
                         : fourteenBit                            ? palette::foreground
                                                                  : dimmed);
            g.drawText (row.cells[pairColumn], cell (2), juce::Justification::centredLeft);
            g.setColour (palette::foreground);
            g.drawText (row.cells[rangeColumn], cell (3), juce::Justification::centredLeft);

            const auto name = row.cells[nameColumn];
            // Button names are dimmed because the unit does not show them; an empty name reads
            // "unset".
            g.setColour (name.isEmpty() ? dimmed : isFader ? palette::foreground : dimmed);
            // Each carriage return or line feed becomes a space so the name stays on one line.
            g.drawFittedText (name.isEmpty() ? juce::String ("unset") : name.replaceCharacters ("\r\n", "  "), cell (4),
                              juce::Justification::centredLeft, 1, 0.8f);

            if (row.inConflict)
                drawConflictDot (g, {(float) cell (0).getX() + (float) rowHeight * 1.3f, (float) area.getCentreY()},
                                 (float) rowHeight * 0.4f);
        }
    }

    // The conflicts, as many as there is room for.
    auto list = conflictArea;
    // Five equal lines: the heading and up to four conflicts.
    const auto lineHeight = list.getHeight() / (conflictLinesShown + 1);
    g.setColour (palette::foreground);
    // Text a quarter larger than the line height before fontFor's 0.62 share, about 0.78 of the
    // line.
    g.setFont (fontFor (lineHeight + lineHeight / 4, true));
    g.drawText (found.empty() ? "No conflicts: no two controls of a bank send the same message"
                              : "Conflicts: two controls of a bank send the same message",
                list.removeFromTop (lineHeight), juce::Justification::centredLeft);

    g.setFont (fontFor (lineHeight + lineHeight / 4));
    for (size_t i = 0; i < found.size(); ++i)
    {
        auto line = list.removeFromTop (lineHeight).withTrimmedLeft (lineHeight);
        // With more than four conflicts the fourth line counts the rest instead: six conflicts
        // show three and then "and 3 more".
        const auto isLastShown = (int) i == conflictLinesShown - 1 && found.size() > (size_t) conflictLinesShown;
        drawConflictDot (g, {(float) line.getX() - (float) lineHeight * 0.5f, (float) line.getCentreY()},
                         (float) lineHeight * 0.4f);
        g.setColour (palette::foreground);
        if (isLastShown)
        {
            g.drawText ("and " + juce::String (found.size() - i) + " more", line, juce::Justification::centredLeft);
            break;
        }
        g.drawText (found[i].describe(), line, juce::Justification::centredLeft);
    }
}
