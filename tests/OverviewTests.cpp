/*
 * Tests the configuration overview of the controller editor in three layers. First, the row
 * builder runs on its own, fed a default model edited by lists of parameter writes, and is checked
 * cell by cell and for conflict flags. Then the overview is tested inside a full main component:
 * opened from the top bar, it follows edits, undo, redo and whole-tree loads, and conflict marks
 * appear beside the strips. Last, with a real display, keys and mouse presses move a selection,
 * show a bank and focus one of its controls. rowOf maps a bank and control to a row index for all
 * of them, and pumpMessages runs queued messages after each action before anything is checked.
 */
#include "app/MainComponent.h"
#include "editor/ConfigurationOverview.h"
#include "editor/ValueMarks.h"
#include "editor/Vaxo.h"
#include "model/Conflicts.h"
#include "model/ControllerState.h"
#include "model/Identifiers.h"
#include "support/DefaultModel.h"
#include "support/Display.h"
#include "support/Pictures.h"
#include "support/RecordingMidiOutputs.h"
#include "support/TemporaryLibrary.h"
#include "support/TestHelpers.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace
{
using testing_support::pumpMessages;
using Row = ConfigurationOverview::Row;

// One parameter write: the identifier, its value and the bank it goes to, with ids::globalBank for
// the global section.
struct Write
{
    juce::Identifier parameter;
    juce::var value;
    int bank;
};

// Writes go through setParameter in list order, the same path an edit takes, so later entries see
// the effect of earlier ones.
void apply (ControllerState& state, const std::vector<Write>& writes)
{
    for (const auto& write : writes)
        state.setParameter (write.parameter, write.value, write.bank);
}

// The global rows are, per the cases below, channel, resolution, default view, display brightness
// and button brightness, at controls 0 to 4.
constexpr size_t numGlobalRows = 5;
constexpr int global = ids::globalBank;

// Rows are the global section's five, then banks A to D, faders F1..F4 before buttons B1..B4.
size_t rowOf (int bank, int control)
{
    // The global bank is tested first, so its control is the row itself. For a bank, each takes
    // eight rows: bank C button 2 (bank 2, control 5) gives 5 + 2 * 8 + 5 = 26, and bank D's last
    // row gives 36, the last of 37.
    return bank == global ? (size_t) control : numGlobalRows + (size_t) (bank * 8 + control);
}

//==============================================================================
// What the overview's rows say for a configuration, cell by cell.
TEST (OverviewRows, ShowWhatTheUnitReceives)
{
    // One cell to check: the writes that set it up, the row by bank and control, the column and
    // the exact text expected.
    struct Case
    {
        const char* name;
        std::vector<Write> writes;
        int bank, control;
        ConfigurationOverview::Column column;
        juce::String expected;
    };
    using C = ConfigurationOverview::Column;

    // Pairs show the coarse number and that number plus 32, so 5 gives "5 / 37", while 100 has no
    // fine part because 132 is beyond 127. The 14-bit range joins the two parts: max 64 * 128 + 8
    // = 8200 and min 0 * 128 + 1 = 1. Fader names are cut to five characters, button names are
    // not, and each character beyond ASCII shows as a question mark.
    const Case cases[] = {
        {"factory controller of bank B fader 2", {}, 1, 1, C::numberColumn, "CC 21"},
        {"factory 14-bit pair of bank A fader 1", {}, 0, 0, C::pairColumn, "0 / 32"},
        {"factory range at 7-bit", {}, 3, 3, C::rangeColumn, "0 - 127"},
        {"factory range at 14-bit", {{ids::midi14BitToggle, true, global}}, 3, 3, C::rangeColumn, "0 - 16383"},
        {"edited controller", {{ids::fader3_cc, 77, 2}}, 2, 2, C::numberColumn, "CC 77"},
        {"a controller beyond the controls, as sent", {{ids::fader1_cc, 300, 0}}, 0, 0, C::numberColumn, "CC 127"},
        {"14-bit pair", {{ids::fader2_cc_14b, 5, 1}}, 1, 1, C::pairColumn, "5 / 37"},
        {"pair without a fine part", {{ids::fader2_cc_14b, 100, 1}}, 1, 1, C::pairColumn, "100 / -"},
        {"7-bit range", {{ids::min2_msb, 10, 0}, {ids::max2_msb, 100, 0}}, 0, 1, C::rangeColumn, "10 - 100"},
        {"14-bit range",
         {{ids::midi14BitToggle, true, global},
          {ids::max1_msb, 64, 3},
          {ids::max1_lsb, 8, 3},
          {ids::min1_msb, 0, 3},
          {ids::min1_lsb, 1, 3}},
         3,
         0,
         C::rangeColumn,
         "1 - 8200"},
        {"button note", {{ids::button3_cc, 40, 2}}, 2, 6, C::numberColumn, "note 40"},
        {"fader name cut to five", {{ids::fader1_text, "Volume", 0}}, 0, 0, C::nameColumn, "Volum"},
        {"fader name beyond ASCII",
         {{ids::fader4_text, juce::String (juce::CharPointer_UTF8 ("Gr\xc3\xb6\xc3\x9f")), 1}},
         1,
         3,
         C::nameColumn,
         "Gr??"},
        {"button name as kept", {{ids::button3_text, "Kick drum", 0}}, 0, 5, C::nameColumn, "Kick drum"},
        {"channel in every row", {{ids::channel_select, 10, global}}, 3, 7, C::channelColumn, "10"},
        {"channel 0", {{ids::channel_select, 0, global}}, global, 0, C::numberColumn, "unit's own"},
        {"resolution", {{ids::midi14BitToggle, true, global}}, global, 1, C::numberColumn, "14-bit"},
        {"default view", {{ids::default_view, true, global}}, global, 2, C::numberColumn, "Name"},
        {"display brightness", {{ids::screen_brightness, 49, global}}, global, 3, C::numberColumn, "49 %"},
        {"button brightness", {{ids::led_brightness, 7, global}}, global, 4, C::numberColumn, "7 %"},
    };

    // Each case starts from its own default model, so no write carries over into the next case.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        testing_support::DefaultModel model;
        apply (model.state, c.writes);

        // Rows are built from the tree and from the conflicts found in that same tree, so the
        // flags match the values shown.
        const auto rows = ConfigurationOverview::makeRows (model.state.tree, conflicts::find (model.state.tree));
        // A fatal check, so a wrong row count stops the case before rowOf indexes past the end.
        ASSERT_EQ (rows.size(), numGlobalRows + 32);
        const auto& row = rows[rowOf (c.bank, c.control)];
        EXPECT_EQ (row.bank, c.bank);
        EXPECT_EQ (row.control, c.control);
        EXPECT_EQ (row.cells[(size_t) c.column], c.expected);
    }
}

// The rows of the controls in conflict are flagged, and only those.
TEST (OverviewRows, FlagTheControlsInConflict)
{
    struct Case
    {
        const char* name;
        std::vector<Write> writes;
        std::set<size_t> flagged;
    };

    // Only controls of one bank on the same number conflict. Bank A fader 1 sends CC 16, so moving
    // fader 2 onto it flags both rows, while a number shared with another bank flags none. At
    // 14-bit, equal 7-bit numbers are not a conflict.
    const Case cases[] = {
        {"factory", {}, {}},
        {"one controller in bank A", {{ids::fader2_cc, 16, 0}}, {rowOf (0, 0), rowOf (0, 1)}},
        {"same numbers across banks", {{ids::fader1_cc, 20, 0}}, {}},
        {"two buttons in bank D", {{ids::button1_cc, 99, 3}, {ids::button4_cc, 99, 3}}, {rowOf (3, 4), rowOf (3, 7)}},
        {"7-bit numbers at 14-bit", {{ids::midi14BitToggle, true, global}, {ids::fader2_cc, 16, 0}}, {}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        testing_support::DefaultModel model;
        apply (model.state, c.writes);

        const auto rows = ConfigurationOverview::makeRows (model.state.tree, conflicts::find (model.state.tree));
        // Collecting every flagged index into a set makes the comparison catch extra flags as well
        // as missing ones.
        std::set<size_t> flagged;
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].inConflict)
                flagged.insert (i);
        EXPECT_EQ (flagged, c.flagged);
    }
}

//==============================================================================
class OverviewTest : public ::testing::Test
{
protected:
    // Messages are pumped first so the editor has finished building before its children are looked
    // up by component ID. A fatal failure here keeps the test body from running with a null
    // pointer.
    void SetUp() override
    {
        pumpMessages();
        overview = dynamic_cast<ConfigurationOverview*> (editor.findChildWithID ("overview"));
        overviewButton = dynamic_cast<juce::Button*> (editor.topBar.findChildWithID ("overviewButton"));
        ASSERT_NE (overview, nullptr);
        ASSERT_NE (overviewButton, nullptr);
    }

    // Reads the overview's current rows on each call, so a check made after an edit sees the rows
    // as rebuilt by that edit.
    juce::String cell (int bank, int control, ConfigurationOverview::Column column) const
    {
        return overview->getRows()[rowOf (bank, control)].cells[(size_t) column];
    }

    // Conflict marks carry the ID "conflictMark_" followed by the strip name, F1 to F4 or B1 to
    // B4. The result is null when no such child exists.
    juce::SettableTooltipClient* mark (const char* strip)
    {
        return dynamic_cast<juce::SettableTooltipClient*> (
            editor.findChildWithID (juce::String ("conflictMark_") + strip));
    }

    // Members are built in declaration order, so the library folder and the recording outputs
    // exist before main takes them. The editor and state references are bound to main after it is
    // built.
    testing_support::TemporaryLibrary library;
    RecordingMidiOutputs outputs;
    MainComponent main{outputs, library.folder};
    Vaxo& editor = *main.getEditor();
    ControllerState& state = main.getControllerState();
    ConfigurationOverview* overview = nullptr;
    juce::Button* overviewButton = nullptr;
};

TEST_F (OverviewTest, OpensFromTheTopBarOverTheControlsAndFollowsEditsUndoAndLoads)
{
    // The overview starts hidden, and the top-bar button's tooltip names its key.
    ASSERT_FALSE (overview->isVisible());
    EXPECT_TRUE (overviewButton->getTooltip().containsIgnoreCase ("ctrl + 0"));

    overviewButton->triggerClick();
    pumpMessages();
    ASSERT_TRUE (overview->isVisible());

    // Over everything below the top bar, within the 800 x 600 window.
    EXPECT_EQ (editor.getBounds(), juce::Rectangle<int> (0, 0, 800, 600));
    // The overview covers the editor from the bottom of the top bar down, and every row's bounds
    // lie inside it.
    EXPECT_EQ (overview->getBounds(), editor.getLocalBounds().withTrimmedTop (editor.topBar.getBottom()));
    for (size_t i = 0; i < overview->getRows().size(); ++i)
        EXPECT_TRUE (overview->getLocalBounds().contains (overview->getRowBounds (i))) << "row " << i;

    const auto C = ConfigurationOverview::numberColumn;
    // Bank B fader 3 sends CC 22 from the factory.
    EXPECT_EQ (cell (1, 2, C), "CC 22");

    // Starting a transaction makes the undo below revert only this one edit.
    main.getUndoManager().beginNewTransaction();
    state.setParameter (ids::fader3_cc, 55, 1);
    EXPECT_EQ (cell (1, 2, C), "CC 55");

    main.getUndoManager().undo();
    EXPECT_EQ (cell (1, 2, C), "CC 22");
    main.getUndoManager().redo();
    EXPECT_EQ (cell (1, 2, C), "CC 55");

    // A load replaces the whole tree.
    auto loaded = state.tree.createCopy();
    // The copy is edited directly, with no undo manager, and then assigned whole. The overview has
    // to pick up the replaced tree, not only property changes. The entry found here is the one
    // shown for bank C fader 1.
    loaded.getChildWithName (ids::cList)
        .getChildWithProperty (ids::id, ids::fader1_cc.toString())
        .setProperty (ids::value, 3, nullptr);
    state.tree = loaded;
    EXPECT_EQ (cell (2, 0, C), "CC 3");

    // Closed, it no longer reads the model; opened again, it shows the model of that moment.
    overviewButton->triggerClick();
    // While closed the overview is not checked. The button edit made meanwhile must still show
    // once it is opened again, and buttons send notes, so the row reads "note 64".
    pumpMessages();
    EXPECT_FALSE (overview->isVisible());
    state.setParameter (ids::button1_cc, 64, 0);
    overviewButton->triggerClick();
    pumpMessages();
    EXPECT_EQ (cell (0, 4, C), "note 64");
}

// The conflict marks of the bank shown, for a table of configurations: which controls carry one,
// and what its tooltip says.
TEST_F (OverviewTest, ConflictMarksFollowTheValues)
{
    // Each expected mark pairs a strip with text its tooltip must contain. Strips not listed must
    // have no visible mark.
    struct Case
    {
        const char* name;
        std::vector<Write> writes;
        int bankShown;
        std::vector<std::pair<const char*, const char*>> marked; // strip, a part of its tooltip
    };

    // A tooltip lists every other control on the same number, one per line, so F1 names both fader
    // 2 and fader 4. At 14-bit the tooltip names the pair. A fader and a button on one number do
    // not conflict, since one sends a CC and the other a note. Marks follow the bank shown.
    const Case cases[] = {
        {"factory", {}, 0, {}},
        {"same controller",
         {{ids::fader2_cc, 16, 0}},
         0,
         {{"F1", "Also sends CC 16: fader 2"}, {"F2", "CC 16: fader 1"}}},
        {"three faders on one controller",
         {{ids::fader2_cc, 16, 0}, {ids::fader4_cc, 16, 0}},
         0,
         {{"F1", "fader 2\nAlso sends CC 16: fader 4"}, {"F2", "fader 1"}, {"F4", "fader 2"}}},
        {"same 14-bit pair",
         {{ids::midi14BitToggle, true, global}, {ids::fader3_cc_14b, 0, 0}},
         0,
         {{"F1", "the 14-bit pair CC 0 and CC 32: fader 3"}, {"F3", "fader 1"}}},
        {"same 7-bit controller at 14-bit", {{ids::midi14BitToggle, true, global}, {ids::fader2_cc, 16, 0}}, 0, {}},
        {"two buttons", {{ids::button4_cc, 1, 0}}, 0, {{"B2", "Also sends note 1: button 4"}, {"B4", "button 2"}}},
        {"a fader and a button on one number", {{ids::button1_cc, 16, 0}}, 0, {}},
        {"same numbers across banks", {{ids::fader1_cc, 20, 0}}, 0, {}},
        {"a conflict in another bank", {{ids::fader2_cc, 20, 1}}, 0, {}},
        {"the same, that bank shown", {{ids::fader2_cc, 20, 1}}, 1, {{"F1", "fader 2"}, {"F2", "fader 1"}}},
    };

    // The copy is taken once, before any case, and each case assigns a fresh copy of it. This
    // clears the previous case's writes, and the snapshot itself is never handed to the state.
    const auto original = state.tree.createCopy();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        state.tree = original.createCopy();
        // The bank is chosen before the writes, so the marks must update as values change on a
        // bank already shown.
        editor.bankButtons[(size_t) c.bankShown].triggerClick();
        pumpMessages();
        apply (state, c.writes);

        std::set<std::string> expected, found;
        for (const auto& [strip, text] : c.marked)
        {
            expected.insert (strip);
            auto* m = mark (strip);
            ASSERT_NE (m, nullptr);
            EXPECT_TRUE (m->getTooltip().contains (text)) << strip << ": " << m->getTooltip();
        }
        // Every strip is scanned for a visible mark, so a mark that should not be there fails the
        // set comparison.
        for (const auto* strip : {"F1", "F2", "F3", "F4", "B1", "B2", "B3", "B4"})
            if (auto* m = dynamic_cast<juce::Component*> (mark (strip)); m != nullptr && m->isVisible())
                found.insert (strip);
        EXPECT_EQ (found, expected);
    }
}

TEST_F (OverviewTest, ConflictMarksGoWhenTheValueChangesAndKeepTheValueMark)
{
    auto* f1 = dynamic_cast<juce::Component*> (mark ("F1"));
    ASSERT_NE (f1, nullptr);

    // Both beyond what the controls offer, and equal: marked for the value and for the conflict.
    state.setParameter (ids::fader1_cc, 127, 0);
    state.setParameter (ids::fader2_cc, 127, 0);
    EXPECT_TRUE (f1->isVisible());
    EXPECT_TRUE (valueMarks::isMarked (editor.ccSliders[0]));
    // The slider's tooltip contains the value-mark text, and the conflict mark's tooltip holds
    // only the conflict.
    EXPECT_TRUE (editor.ccSliders[0].getTooltip().contains (valueMarks::markText (editor.ccSliders[0])));
    EXPECT_EQ (mark ("F1")->getTooltip(), "Also sends CC 127: fader 2");

    // The second fader moves away: the conflict mark goes, the value mark stays.
    main.getUndoManager().beginNewTransaction();
    // Moving the slider itself with a synchronous notification sends the change through the
    // editor's own path into the state, not through setParameter.
    editor.ccSliders[1].setValue (30, juce::sendNotificationSync);
    EXPECT_FALSE (f1->isVisible());
    EXPECT_TRUE (valueMarks::isMarked (editor.ccSliders[0]));

    // Undo brings the conflict back.
    main.getUndoManager().undo();
    EXPECT_TRUE (f1->isVisible());

    // Each mark stands beside its control, within the editor.
    editor.resized();
    EXPECT_TRUE (editor.getLocalBounds().contains (f1->getBounds()));
    EXPECT_FALSE (f1->getBounds().intersects (editor.ccSliders[0].getBounds()));
}

//==============================================================================
// Shown in a window, for the keyboard and real mouse presses.
class ShownOverviewTest : public OverviewTest
{
protected:
    // Without a display the test is skipped after the base setup. The component is then put on the
    // desktop and the loop runs until its window has focus, because key and mouse events below go
    // through the peer.
    void SetUp() override
    {
        OverviewTest::SetUp();
        if (!testing_support::displayAvailable())
            GTEST_SKIP() << "no X display to show the editor on";

        main.setVisible (true);
        main.addToDesktop (0);
        main.toFront (true);
        ASSERT_NE (main.getPeer(), nullptr);
        ASSERT_TRUE (testing_support::runMessageLoopUntil ([this] { return main.getPeer()->isFocused(); }));
    }

    void TearDown() override
    {
        // Only removed when it was added, since a skipped setup returns before addToDesktop.
        if (main.isOnDesktop())
            main.removeFromDesktop();
    }

    // The key goes through the peer as a real key press would, then queued messages run so its
    // effects are in place.
    void press (const juce::KeyPress& key)
    {
        main.getPeer()->handleKeyPress (key);
        pumpMessages();
    }

    // Sends a left press and a release 50 ms later at one point. The point is converted from the
    // target's coordinates to main's, because the peer takes positions local to main.
    void click (juce::Component& target, juce::Point<int> localPoint)
    {
        auto* peer = main.getPeer();
        const auto position = main.getLocalPoint (&target, localPoint).toFloat();
        const auto now = juce::Time::currentTimeMillis();
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position,
                                juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                now);
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, juce::ModifierKeys(),
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                now + 50);
        pumpMessages();
    }

    // JUCE maps the command modifier to Ctrl away from macOS, which matches the "ctrl + 0" the
    // top-bar tooltip names.
    const juce::KeyPress overviewKey{'0', juce::ModifierKeys::commandModifier, 0};
};

TEST_F (ShownOverviewTest, TheKeyOpensItAndEscapeClosesIt)
{
    press (overviewKey);
    ASSERT_TRUE (overview->isVisible());
    EXPECT_TRUE (overview->hasKeyboardFocus (true));

    press (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_FALSE (overview->isVisible());

    // The key closes it too, and opens it again.
    press (overviewKey);
    // The first press opens the overview and the second closes it.
    press (overviewKey);
    EXPECT_FALSE (overview->isVisible());
    press (overviewKey);
    EXPECT_TRUE (overview->isVisible());

    // Undo reaches the editor while the overview has the focus, and the overview follows.
    main.getUndoManager().beginNewTransaction();
    state.setParameter (ids::fader1_cc, 90, 3);
    EXPECT_EQ (cell (3, 0, ConfigurationOverview::numberColumn), "CC 90");
    // Ctrl+Z pressed while the overview has focus still undoes, back to bank D fader 1's factory
    // CC 28.
    press (juce::KeyPress ('z', juce::ModifierKeys::commandModifier, 0));
    EXPECT_EQ (cell (3, 0, ConfigurationOverview::numberColumn), "CC 28");
}

TEST_F (ShownOverviewTest, ARowShowsItsBankAndFocusesItsControl)
{
    struct Case
    {
        const char* name;
        int bank, control;
        bool onName;
        // The editor's eight strips serve whichever bank is shown, so bank C button 2 focuses
        // ccSliders[5], the same slider as for bank A.
        juce::Component& focused;
    };

    const Case cases[] = {
        {"bank C button 2, its number", 2, 5, false, editor.ccSliders[5]},
        {"bank D fader 4, its number", 3, 3, false, editor.ccSliders[3]},
        {"bank B fader 1, its name", 1, 0, true, editor.textEditors[0]},
        {"the MIDI channel", global, 0, false, editor.midiChannelSlider},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Bank A is shown before each case, so the bank checked afterwards comes from the click.
        editor.bankButtons[0].triggerClick();
        press (overviewKey);
        ASSERT_TRUE (overview->isVisible());

        const auto row = overview->getRowBounds (rowOf (c.bank, c.control));
        // In this test, a click near a row's right edge lands on the name and focuses the name
        // editor, while one a third of the way across focuses the number slider.
        click (*overview, c.onName ? juce::Point<int> (row.getRight() - 4, row.getCentreY())
                                   : row.getCentre().withX (row.getX() + row.getWidth() / 3));

        EXPECT_FALSE (overview->isVisible());
        // A global row leaves the bank as it was, bank A here.
        EXPECT_EQ (editor.selectedBank, c.bank == global ? 0 : c.bank);
        EXPECT_TRUE (editor.bankButtons[(size_t) editor.selectedBank].getToggleState());
        EXPECT_TRUE (c.focused.hasKeyboardFocus (true));
        // Focus is cleared so the next case's focus check cannot pass on what this case left
        // behind.
        juce::Component::unfocusAllComponents();
        pumpMessages();
    }
}

// The keys move a visible selection between the rows as they stand on screen: the global
// section's line of cells above banks A and B, C and D below them.
TEST_F (ShownOverviewTest, KeysMoveTheSelectionBetweenTheRows)
{
    using K = juce::KeyPress;
    struct Case
    {
        const char* name;
        size_t from;
        int key;
        size_t to;
    };
    const auto a = 0, b = 1, c = 2, d = 3;
    // Per these cases, global cells 0 and 1 sit above bank A and cells 3 and 4 above bank B. Banks
    // A and B are side by side, with C and D below them. Home goes to row 0, and End to row 36,
    // bank D's last. Moves past an edge keep the selection where it is.
    const Case cases[] = {
        {"Home", rowOf (c, 5), K::homeKey, 0},
        {"End", rowOf (global, 2), K::endKey, rowOf (d, 7)},
        {"right along the global cells", rowOf (global, 0), K::rightKey, rowOf (global, 1)},
        {"right at the last global cell", rowOf (global, 4), K::rightKey, rowOf (global, 4)},
        {"left at the first global cell", rowOf (global, 0), K::leftKey, rowOf (global, 0)},
        {"up from the global cells", rowOf (global, 3), K::upKey, rowOf (global, 3)},
        {"down from a left global cell", rowOf (global, 1), K::downKey, rowOf (a, 0)},
        {"down from a right global cell", rowOf (global, 4), K::downKey, rowOf (b, 0)},
        {"down from a fader to the buttons", rowOf (a, 3), K::downKey, rowOf (a, 4)},
        {"down from bank A's last row", rowOf (a, 7), K::downKey, rowOf (c, 0)},
        {"down from bank D's last row", rowOf (d, 7), K::downKey, rowOf (d, 7)},
        {"up within a bank", rowOf (b, 5), K::upKey, rowOf (b, 4)},
        {"up from bank C's first row", rowOf (c, 0), K::upKey, rowOf (a, 7)},
        {"up from bank A's first row", rowOf (a, 0), K::upKey, rowOf (global, 1)},
        {"up from bank B's first row", rowOf (b, 0), K::upKey, rowOf (global, 3)},
        {"right to the bank beside", rowOf (a, 1), K::rightKey, rowOf (b, 1)},
        {"right at the right edge", rowOf (d, 1), K::rightKey, rowOf (d, 1)},
        {"left to the bank beside", rowOf (d, 6), K::leftKey, rowOf (c, 6)},
        {"Page Down: the next bank", rowOf (b, 6), K::pageDownKey, rowOf (c, 6)},
        {"Page Down from bank D", rowOf (d, 6), K::pageDownKey, rowOf (d, 6)},
        {"Page Down from the global section", rowOf (global, 3), K::pageDownKey, rowOf (a, 0)},
        {"Page Up: the bank before", rowOf (c, 2), K::pageUpKey, rowOf (b, 2)},
        {"Page Up from bank A", rowOf (a, 2), K::pageUpKey, 0},
    };

    // Opening with the key gives the overview focus with row 0 selected.
    press (overviewKey);
    ASSERT_TRUE (overview->hasKeyboardFocus (true));
    EXPECT_EQ (overview->getSelectedRow(), 0);

    for (const auto& t : cases)
    {
        SCOPED_TRACE (t.name);
        // Each case sets its start row directly, so no case depends on where the one before it
        // ended.
        overview->selectRow ((int) t.from);
        press (juce::KeyPress (t.key));
        EXPECT_EQ (overview->getSelectedRow(), (int) t.to);
        // Moving the selection never closes the overview.
        EXPECT_TRUE (overview->isVisible());
    }

    // The selection is drawn: the row is lighter than without it.
    const auto brightness = [this] (size_t row)
    {
        // The mean brightness, from 0 to 1, of the row's pixels with a 4-pixel border dropped. The
        // same row is measured selected and unselected, and the selected one must be lighter by
        // more than 0.1.
        const auto picture = overview->createComponentSnapshot (overview->getRowBounds (row).reduced (4), true, 1.0f);
        auto sum = 0.0f;
        for (int y = 0; y < picture.getHeight(); ++y)
            for (int x = 0; x < picture.getWidth(); ++x)
                sum += picture.getPixelAt (x, y).getBrightness();
        return sum / (float) (picture.getWidth() * picture.getHeight());
    };
    overview->selectRow ((int) rowOf (b, 2));
    const auto selected = brightness (rowOf (b, 2));
    overview->selectRow ((int) rowOf (b, 3));
    EXPECT_GT (selected, brightness (rowOf (b, 2)) + 0.1f);

    // Keys with a modifier are the editor's: Ctrl+End leaves the selection where it is.
    press (juce::KeyPress (K::endKey, juce::ModifierKeys::commandModifier, 0));
    EXPECT_EQ (overview->getSelectedRow(), (int) rowOf (b, 3));
}

TEST_F (ShownOverviewTest, ReturnOrSpaceShowsTheBankAndFocusesTheControl)
{
    using K = juce::KeyPress;
    struct Case
    {
        const char* name;
        std::vector<int> keys; // after Home
        int bank;
        juce::Component& focused;
    };
    // Traces from row 0. Down goes to bank A's first row, two Page Downs go through B to C, and
    // five Downs reach C's button 2. End reaches D7, and four Ups reach D's fader 4. Return on row
    // 0 opens the channel and leaves bank A shown. Three Rights reach global cell 3, and Down goes
    // to bank B fader 1.
    const Case cases[] = {
        {"bank C button 2",
         {K::downKey, K::pageDownKey, K::pageDownKey, K::downKey, K::downKey, K::downKey, K::downKey, K::downKey,
          K::returnKey},
         2,
         editor.ccSliders[5]},
        {"bank D fader 4", {K::endKey, K::upKey, K::upKey, K::upKey, K::upKey, K::spaceKey}, 3, editor.ccSliders[3]},
        {"the MIDI channel", {K::returnKey}, 0, editor.midiChannelSlider},
        {"bank B fader 1", {K::rightKey, K::rightKey, K::rightKey, K::downKey, K::returnKey}, 1, editor.ccSliders[0]},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Bank A is shown and the overview reopened for each case, then Home fixes the start row
        // before the case's keys.
        editor.bankButtons[0].triggerClick();
        press (overviewKey);
        ASSERT_TRUE (overview->isVisible());

        press (juce::KeyPress (K::homeKey));
        for (auto key : c.keys)
            press (juce::KeyPress (key));

        EXPECT_FALSE (overview->isVisible());
        EXPECT_EQ (editor.selectedBank, c.bank);
        EXPECT_TRUE (editor.bankButtons[(size_t) c.bank].getToggleState());
        EXPECT_TRUE (c.focused.hasKeyboardFocus (true));
        juce::Component::unfocusAllComponents();
        pumpMessages();
    }
}
} // namespace
