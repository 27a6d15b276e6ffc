#pragma once

#include "model/Conflicts.h"
#include "model/ControllerState.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <vector>

// All four banks and the global section on one screen, over the editor: per bank a table of its
// faders and buttons (controller or note number, 14-bit pair, range, name as the unit shows it),
// the global section in a strip above them, and the conflicts below (see conflicts::find).
// Clicking a control's row asks the editor to show it; so does Return (or Space) on the row
// chosen with the keyboard, which moves a visible selection between the rows: the arrows as the
// rows stand on screen, Page Up and Page Down to the same control of the bank before or after,
// Home and End to the first and the last row. Escape asks to close.
//
// It reads the configuration as the unit receives it (a missing value as its factory value, a
// number as the encoder takes it) and follows the model while it is shown: every notification of
// the tree refreshes it, as it refreshes the editor's controls.
class ConfigurationOverview final : public juce::Component, private juce::ValueTree::Listener
{
public:
    enum Column
    {
        bankColumn,
        controlColumn,
        numberColumn,  // "CC 16", "note 36"; a value for the global section
        pairColumn,    // the 14-bit pair, "5 / 37"
        channelColumn, // the channel the unit sends on
        rangeColumn,   // "0 - 127"
        nameColumn,    // as the unit shows it (faders); as stored (buttons, which the unit does not show)
        numColumns
    };

    struct Row
    {
        int bank;    // 0..3 banks A..D; ids::globalBank for the global section
        int control; // 0..3 faders, 4..7 buttons as the editor's controls; the global section by ids::globalIds
        std::array<juce::String, numColumns> cells;
        bool inConflict = false;

        bool operator== (const Row&) const = default;
    };

    // The global section's rows (channel, resolution, default view, the two brightnesses), then
    // banks A to D, faders before buttons.
    static std::vector<Row> makeRows (const juce::ValueTree& configuration,
                                      const std::vector<conflicts::Conflict>& found);

    // Follows the state's tree; the state outlives the overview.
    explicit ConfigurationOverview (ControllerState& state);
    ~ConfigurationOverview() override;

    // Reads the model again now.
    void refresh();

    const std::vector<Row>& getRows() const noexcept { return rows; }
    // Where row `index` of getRows() is drawn, in the overview's coordinates.
    juce::Rectangle<int> getRowBounds (size_t index) const;

    // The row the keyboard has chosen, an index into getRows(); the first row until another is.
    int getSelectedRow() const noexcept { return selectedRow; }
    void selectRow (int index);

    // The row a key moves the selection to from row `index`; `index` itself for a key that does
    // not move it, or at the edge it moves towards.
    static int rowAfterKey (int index, const juce::KeyPress& key);

    // A press on a row: its bank and control, and whether the press was on the name.
    std::function<void (int bank, int control, bool onName)> onControlChosen;
    // Escape.
    std::function<void()> onCloseRequested;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseMove (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void visibilityChanged() override;

private:
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override { modelChanged(); }
    void valueTreeRedirected (juce::ValueTree&) override { modelChanged(); }
    void modelChanged();

    // The row under a point, or -1.
    int rowAt (juce::Point<int> point) const;
    juce::Rectangle<int> nameCellOf (size_t index) const;

    ControllerState& state;
    std::vector<Row> rows;
    std::vector<conflicts::Conflict> found;
    bool fourteenBit = false;
    bool stale = true;
    int hoveredRow = -1;
    int selectedRow = 0;

    // Laid out by resized().
    juce::Rectangle<int> titleArea, conflictArea;
    std::vector<juce::Rectangle<int>> rowAreas;
    std::array<juce::Rectangle<int>, 4> bankAreas;
    // Left edges of the columns within a bank's table, as offsets: control, number, pair, range, name.
    std::array<int, 5> columnOffsets{};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ConfigurationOverview)
};
