/*
 * Checks the controller model as the defaults build it: a root holding the global list GLIST and
 * the bank lists ALIST to DLIST, with 149 parameter nodes in all (5 global plus 4 banks of 36). It
 * also checks how ControllerState reads, writes and undoes on that tree. Each test starts from its
 * own DefaultModel, so no test sees another's writes. A write moves the written node and its list
 * to the end of their parents. A read of a missing node creates it, and a write to a missing node
 * is dropped. The last tests check the main component's defaults, its empty undo history and the
 * window's minimum size.
 */
#include "app/MainComponent.h"
#include "app/VaxoApplication.h"
#include "editor/Vaxo.h"
#include "model/ControllerState.h"
#include "model/Defaults.h"
#include "model/Identifiers.h"
#include "support/DefaultModel.h"
#include "support/TestHelpers.h"

#include <gtest/gtest.h>

namespace
{
// Keeps the children's order, since the tests below check that writes reorder the lists.
juce::StringArray childTypes (const juce::ValueTree& tree)
{
    juce::StringArray types;
    for (const auto& child : tree)
        types.add (child.getType().toString());
    return types;
}

juce::StringArray parameterIdsOf (const juce::ValueTree& list)
{
    juce::StringArray idsInOrder;
    for (const auto& node : list)
        idsInOrder.add (node[ids::id].toString());
    return idsInOrder;
}

// Counts only the nodes one level below each list, which is where every parameter sits: 5 + 4 × 36
// = 149 for a fresh model.
int countParameterNodes (const juce::ValueTree& root)
{
    int count = 0;
    for (const auto& list : root)
        count += list.getNumChildren();
    return count;
}

using testing_support::DefaultModel;

// Counts what the tree tells its listeners.
struct RecordingListener final : juce::ValueTree::Listener
{
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override { ++propertyChanges; }
    void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) override { ++childAdditions; }
    void valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int) override { ++childRemovals; }

    int propertyChanges = 0, childAdditions = 0, childRemovals = 0;
};
} // namespace

TEST (Defaults, FreshModelHoldsEveryParameterInFactoryOrder)
{
    DefaultModel model;
    const auto& tree = model.state.tree;

    EXPECT_EQ (tree.getType(), ids::root);
    EXPECT_EQ (childTypes (tree), juce::StringArray ({"GLIST", "ALIST", "BLIST", "CLIST", "DLIST"}));
    EXPECT_EQ (countParameterNodes (tree), 149);

    EXPECT_EQ (parameterIdsOf (tree.getChildWithName (ids::gList)),
               juce::StringArray (
                   {"channel_select", "14bit_midi_toggle", "default_view", "screen_brightness", "led_brightness"}));

    const auto bankC = tree.getChildWithName (ids::cList);
    // Bank C holds 36 nodes: controller numbers and ranges at indices 0 to 27, then the eight
    // names at 28 to 35.
    ASSERT_EQ (bankC.getNumChildren(), 36);
    EXPECT_EQ (bankC.getChild (0)[ids::id].toString(), "fader1_cc");
    EXPECT_EQ (bankC.getChild (27)[ids::id].toString(), "button4_cc");
    EXPECT_EQ (bankC.getChild (28)[ids::id].toString(), "fader1_text");
    EXPECT_EQ (bankC.getChild (35)[ids::id].toString(), "button5_text");

    for (const auto& node : bankC)
        EXPECT_EQ (node.getType(), ids::cNode);
}

TEST (Defaults, ValuesAndTypesMatchTheFactoryConfiguration)
{
    DefaultModel model;
    auto& state = model.state;

    struct Case
    {
        juce::Identifier parameter;
        int bank;
        juce::var expected;
    };

    // Bank 4 stands for the global list. Brightness and range values are doubles, while controller
    // numbers are ints. Fader 1 starts at 16 + 4 × bank and its neighbours follow it: fader4_cc in
    // bank 3 is 16 + 12 + 3 = 31.
    const Case cases[] = {
        {ids::channel_select, 4, 1.0},   {ids::midi14BitToggle, 4, false},
        {ids::default_view, 4, false},   {ids::screen_brightness, 4, 100.0},
        {ids::led_brightness, 4, 100.0}, {ids::fader1_cc, 0, 16},
        {ids::fader4_cc, 3, 31},         {ids::fader2_cc_14b, 1, 5},
        {ids::button3_cc, 2, 10},        {ids::max2_msb, 3, 127.0},
        {ids::min4_lsb, 0, 0.0},         {ids::fader3_text, 1, "unset"},
        {ids::button5_text, 3, "unset"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.parameter.toString() + " in bank " + juce::String (c.bank));
        const auto value = state.getParameter (c.parameter, c.bank);
        EXPECT_EQ (value, c.expected);
        // The stored type is part of the format: presets written from defaults show "127.0", not "127".
        EXPECT_EQ (value.isDouble(), c.expected.isDouble());
        EXPECT_EQ (value.isInt(), c.expected.isInt());
        EXPECT_EQ (value.isBool(), c.expected.isBool());
        EXPECT_EQ (value.isString(), c.expected.isString());
    }

    // No default exists for button1_text in a bank, or for a fader in the global list, so valueFor
    // gives an undefined var for both.
    EXPECT_TRUE (defaults::valueFor (ids::button1_text, 0).isUndefined());
    EXPECT_TRUE (defaults::valueFor (ids::fader1_cc, 4).isUndefined());
}

TEST (ControllerState, WriteMovesNodeAndListToTheEnd)
{
    DefaultModel model;
    auto& state = model.state;

    state.setParameter (ids::fader1_cc, 42, 0);

    // Writing into bank A moves ALIST behind DLIST and fader1_cc to the end of ALIST. The count
    // stays 149 because the node is moved, not copied.
    EXPECT_EQ (childTypes (state.tree), juce::StringArray ({"GLIST", "BLIST", "CLIST", "DLIST", "ALIST"}));
    const auto bankA = state.tree.getChildWithName (ids::aList);
    EXPECT_EQ (bankA.getChild (bankA.getNumChildren() - 1)[ids::id].toString(), "fader1_cc");
    EXPECT_EQ ((int) state.getParameter (ids::fader1_cc, 0), 42);
    EXPECT_EQ (countParameterNodes (state.tree), 149);
}

TEST (ControllerState, ListenersSeeWhatAWriteChanges)
{
    struct Case
    {
        const char* name;
        juce::var value;
        int propertyChanges;
    };

    // 16 is fader 1's default in bank A, so the second case writes an unchanged value. It fires no
    // property change, yet the list and the node are still removed and added again, two of each.
    const Case cases[] = {
        {"changed value", 99, 1},
        {"same value still moves the node", 16, 0},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        DefaultModel model;
        RecordingListener listener;
        model.state.tree.addListener (&listener);

        model.state.setParameter (ids::fader1_cc, c.value, 0);

        EXPECT_EQ (listener.propertyChanges, c.propertyChanges);
        EXPECT_EQ (listener.childRemovals, 2);
        EXPECT_EQ (listener.childAdditions, 2);
        EXPECT_EQ (childTypes (model.state.tree).strings.getLast(), "ALIST");
        model.state.tree.removeListener (&listener);
    }
}

TEST (ControllerState, ReadsOfMissingParameters)
{
    DefaultModel model;
    auto& state = model.state;

    // Missing from an existing list: a node with an undefined value appears, and the read says so.
    auto bankB = state.tree.getChildWithName (ids::bList);
    bankB.removeChild (bankB.getChildWithProperty (ids::id, "max2_msb"), nullptr);
    // The read appends a node with an undefined value at the end of bank B and returns that
    // undefined value.
    const auto fromExistingList = state.getParameter (ids::max2_msb, 1);
    EXPECT_TRUE (fromExistingList.isUndefined());
    EXPECT_TRUE (bankB.getChildWithProperty (ids::id, "max2_msb").isValid());
    EXPECT_EQ (bankB.getChild (bankB.getNumChildren() - 1)[ids::id].toString(), "max2_msb");

    // Missing list: list and node are created, but the read itself gives a void value.
    state.tree.removeChild (state.tree.getChildWithName (ids::dList), nullptr);
    // Here both the list and the node are created, but the read returns a void var, which the next
    // lines tell apart from undefined.
    const auto fromMissingList = state.getParameter (ids::fader1_cc, 3);
    EXPECT_TRUE (fromMissingList.isVoid());
    EXPECT_FALSE (fromMissingList.isUndefined());
    const auto bankD = state.tree.getChildWithName (ids::dList);
    ASSERT_TRUE (bankD.isValid());
    EXPECT_TRUE (bankD.getChildWithProperty (ids::id, "fader1_cc")[ids::value].isUndefined());
}

TEST (ControllerState, WriteToMissingParameterIsDropped)
{
    DefaultModel model;
    auto& state = model.state;

    // Bank A has no button1_text node, so the write creates nothing and the node count stays at
    // 149.
    state.setParameter (ids::button1_text, "lost", 0);
    EXPECT_FALSE (state.tree.getChildWithName (ids::aList).getChildWithProperty (ids::id, "button1_text").isValid());
    EXPECT_EQ (countParameterNodes (state.tree), 149);

    // A write into a list that was emptied leaves a fresh empty list at the end of the root, among
    // the others, and creates no node.
    state.tree.getChildWithName (ids::bList).removeAllChildren (nullptr);
    // The emptied bank B still moves to the end of the root, but it stays empty, which leaves 149
    // − 36 = 113 nodes.
    state.setParameter (ids::fader1_cc, 1, 1);
    EXPECT_EQ (childTypes (state.tree), juce::StringArray ({"GLIST", "ALIST", "CLIST", "DLIST", "BLIST"}));
    EXPECT_EQ (state.tree.getChildWithName (ids::bList).getNumChildren(), 0);
    EXPECT_EQ (countParameterNodes (state.tree), 149 - 36);
}

TEST (ControllerState, AddParameterKeepsAnExistingValueAndRecordsNothing)
{
    DefaultModel model;
    auto& state = model.state;

    // addParameter leaves the existing default of 16 in place and puts nothing on the undo stack.
    state.addParameter (ids::fader1_cc, 77, 0);

    EXPECT_EQ ((int) state.getParameter (ids::fader1_cc, 0), 16);
    EXPECT_FALSE (model.undoManager.canUndo());
}

TEST (ControllerState, UndoAndRedoFollowTransactions)
{
    DefaultModel model;
    auto& state = model.state;

    // The first transaction holds two writes and the second holds one. The first undo therefore
    // reverts only the channel, the second reverts both faders to their defaults of 16 and 17, and
    // a redo brings both back.
    model.undoManager.beginNewTransaction();
    state.setParameter (ids::fader1_cc, 20, 0);
    state.setParameter (ids::fader2_cc, 21, 0);
    model.undoManager.beginNewTransaction();
    state.setParameter (ids::channel_select, 9.0, 4);

    ASSERT_TRUE (model.undoManager.undo());
    EXPECT_EQ ((int) state.getParameter (ids::channel_select, 4), 1);
    EXPECT_EQ ((int) state.getParameter (ids::fader2_cc, 0), 21);

    ASSERT_TRUE (model.undoManager.undo());
    EXPECT_EQ ((int) state.getParameter (ids::fader1_cc, 0), 16);
    EXPECT_EQ ((int) state.getParameter (ids::fader2_cc, 0), 17);

    ASSERT_TRUE (model.undoManager.redo());
    EXPECT_EQ ((int) state.getParameter (ids::fader1_cc, 0), 20);
    EXPECT_EQ ((int) state.getParameter (ids::fader2_cc, 0), 21);
}

TEST (ControllerState, ListenersMayReadParametersInsideAWrite)
{
    DefaultModel model;

    struct ReadingListener final : juce::ValueTree::Listener
    {
        explicit ReadingListener (ControllerState& s) : state (s) {}

        void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override
        {
            // This read runs inside the property-change callback, while setParameter is still
            // working. It already sees the new 55, and the global read still gives the default of
            // 100.
            seen = (int) state.getParameter (ids::fader1_cc, 0);
            global = (double) state.getParameter (ids::screen_brightness, 4);
        }

        ControllerState& state;
        int seen = -1;
        double global = 0;
    } listener (model.state);

    model.state.tree.addListener (&listener);
    model.state.setParameter (ids::fader1_cc, 55, 0);
    model.state.tree.removeListener (&listener);

    EXPECT_EQ (listener.seen, 55);
    EXPECT_EQ (listener.global, 100.0);
}

TEST (MainComponent, StartsWithTheDefaultsAndNothingToUndo)
{
    // Built without arguments, the component reads its start-up preset in the message loop, so the
    // checks wait until the messages are pumped.
    MainComponent main;
    // Start-up goes on in the message loop: the start-up preset is read there.
    testing_support::pumpMessages();

    EXPECT_EQ (main.getName(), "vaxo");
    EXPECT_EQ (main.getWidth(), 800);
    EXPECT_EQ (main.getHeight(), 600);
    ASSERT_NE (main.getEditor(), nullptr);
    EXPECT_EQ (main.getEditor()->getBounds(), juce::Rectangle<int> (0, 0, 800, 600));
    EXPECT_EQ (countParameterNodes (main.getControllerState().tree), 149);

    // An undo right after start-up must not take the factory configuration away.
    EXPECT_FALSE (main.getUndoManager().canUndo());
    // The undo is called even though canUndo is false, to show that it leaves all 149 nodes in
    // place.
    main.getUndoManager().undo();
    EXPECT_EQ (countParameterNodes (main.getControllerState().tree), 149);

    // The editor follows a resize, filling the new 1000 × 700 bounds from the origin.
    main.setSize (1000, 700);
    EXPECT_EQ (main.getEditor()->getBounds(), juce::Rectangle<int> (0, 0, 1000, 700));
}

// A window smaller than this would cut captions and values; the window refuses to go below it.
TEST (MainWindow, KeepsItsMinimumSize)
{
    vaxoApplication::MainWindow window ("vaxo");
    testing_support::pumpMessages();

    // 400 × 300 is below the minimum, so the constrainer grows the content to MainComponent's
    // minimum width and height.
    window.setBoundsConstrained ({0, 0, 400, 300});

    ASSERT_NE (window.getContentComponent(), nullptr);
    EXPECT_EQ (window.getContentComponent()->getWidth(), MainComponent::minimumWidth);
    EXPECT_EQ (window.getContentComponent()->getHeight(), MainComponent::minimumHeight);
}
