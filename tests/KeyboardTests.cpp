// The editor driven from the keyboard: the commands' keys, wherever the focus is, and the name
// fields' own keys. Every key goes through the window as the windowing system delivers it.
#include "PresetTestHelpers.h"
#include "app/MainComponent.h"
#include "editor/Vaxo.h"
#include "presets/PresetFile.h"
#include "support/Display.h"
#include "support/RecordingMidiOutputs.h"
#include "support/TemporaryLibrary.h"

#include <gtest/gtest.h>

using namespace preset_testing;
using testing_support::pumpMessages;

namespace
{
// commandModifier is Ctrl on Windows and Linux and Cmd on macOS, so these presses name each
// platform's command key.
const auto ctrl = juce::ModifierKeys::commandModifier;
const auto ctrlShift = juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier;

// Scans every list of the preset file for the channel_select node. It returns -1 when no node has
// that id, a value no test expects.
int channelIn (const juce::File& file)
{
    const auto tree = presetFile::read (file);
    for (const auto& list : tree)
        for (const auto& node : list)
            if (node[ids::id].toString() == ids::channel_select.toString())
                return (int) node[ids::value];
    return -1;
}

// The program's content in a window of its own, with the start-up preset read.
class KeyboardTest : public PresetLibraryTest
{
protected:
    void SetUp() override
    {
        // The base class comes first. The test is skipped without a display, before any window or
        // preset is made.
        PresetLibraryTest::SetUp();

        if (!testing_support::displayAvailable())
            GTEST_SKIP() << "no X display to show the editor on";

        // With Init these give the sorted list Bass, Init, Keys, which the page-key test steps
        // through. Their channels of 3 and 7 show which preset was loaded.
        writeChannelPreset ("Bass.preset", 3);
        writeChannelPreset ("Keys.preset", 7);

        main = std::make_unique<MainComponent> (outputs, library.folder);
        editor().topBar.setPollInterval (0);
        main->setVisible (true);
        // Keys are delivered through the window's peer, so the component must be on the desktop
        // and focused before any press. The wait runs the message loop until the window manager
        // grants focus.
        main->addToDesktop (0);
        main->toFront (true);
        ASSERT_NE (main->getPeer(), nullptr);
        ASSERT_TRUE (testing_support::runMessageLoopUntil ([this] { return main->getPeer()->isFocused(); }));
        // Handles the start-up messages still pending, among them the reading of the start-up
        // preset, so that Init is loaded when the check runs.
        pumpMessages();
        ASSERT_EQ (bar().getConfigurationName(), "Init");
    }

    void TearDown() override
    {
        // Open alerts are closed first. Pending writes are waited for before the component goes,
        // so no file write outlives the component or the temporary library. main is null when
        // SetUp skipped before creating it.
        dismissAlerts();
        if (main != nullptr)
            main->getWriter().waitUntilIdle();
        main.reset();
        PresetLibraryTest::TearDown();
    }

    Vaxo& editor() { return *main->getEditor(); }
    ControllerState& state() { return main->getControllerState(); }
    PresetBar& bar() { return editor().topBar.getPresetBar(); }
    // The MIDI channel is a global parameter, so it is read from the global bank.
    int channel() { return (int) state().getParameter (ids::channel_select, ids::globalBank); }

    void press (const juce::KeyPress& key)
    {
        // Goes through the peer as a real key would, so focus, the name fields' own keys and the
        // command shortcuts all take part. The pump lets asynchronous updates land before the
        // checks.
        main->getPeer()->handleKeyPress (key);
        pumpMessages();
    }

    void type (const juce::String& text)
    {
        for (auto character : text)
            main->getPeer()->handleKeyPress (juce::KeyPress ((int) character, {}, character));
        pumpMessages();
    }

    void edit (const std::function<void()> change)
    {
        // A new transaction before each change makes that change its own undo step. Without it,
        // the change would join the previous transaction and one Ctrl+Z would revert both.
        main->getUndoManager().beginNewTransaction();
        change();
        pumpMessages();
    }

    void setChannel (int value)
    {
        // A synchronous notification makes the slider's listeners write the state at once, inside
        // the transaction just begun.
        edit ([this, value] { editor().midiChannelSlider.setValue (value, juce::sendNotificationSync); });
    }

    // Where the keys go: to a name field, or to nothing at all (the window itself).
    void focus (juce::Component* target)
    {
        if (target != nullptr)
            target->grabKeyboardFocus();
        else
            juce::Component::unfocusAllComponents();
        pumpMessages();
    }

    testing_support::TemporaryLibrary library;
    RecordingMidiOutputs outputs;
    // main is given outputs and library.folder. Declared after them, it is destroyed before them.
    std::unique_ptr<MainComponent> main;
};
} // namespace

TEST_F (KeyboardTest, BankKeysShowTheirBankWhereverTheFocusIs)
{
    // The same presses are tried once with the window focused and once inside name field 6.
    for (auto* target : {(juce::Component*) nullptr, (juce::Component*) &editor().textEditors[6]})
    {
        focus (target);
        // The banks are chosen out of order so that each press must select its own bank rather
        // than step. Ctrl+digit shows bank digit − 1.
        for (auto [key, bank] : {std::pair{'3', 2}, std::pair{'2', 1}, std::pair{'4', 3}, std::pair{'1', 0}})
        {
            press (juce::KeyPress (key, ctrl, 0));
            EXPECT_EQ (editor().selectedBank, bank);
            EXPECT_TRUE (editor().bankButtons[(size_t) bank].getToggleState());
            // Fader 1's default is 16 + 4 × bank: bank 2 gives 24 and bank 3 gives 28.
            EXPECT_EQ (editor().ccSliders[0].getValue(), 16 + 4 * bank) << "the controls show the bank";
        }
    }

    // Without ctrl a digit typed in a name field is text.
    focus (&editor().textEditors[6]);
    type ("3");
    // The last press of the loop was Ctrl+1, so bank 0 must still be shown after the typed "3".
    EXPECT_EQ (editor().selectedBank, 0);
}

TEST_F (KeyboardTest, UndoAndRedoKeysWorkRightAfterReturnInANameField)
{
    auto& field = editor().textEditors[1];
    focus (&field);
    // Ctrl+A selects the field's current text ("unset"), so the typed word replaces it.
    press (juce::KeyPress ('a', ctrl, 0));
    type ("Cut");
    press (juce::KeyPress (juce::KeyPress::returnKey));
    ASSERT_EQ (state().getParameter (ids::fader2_text, 0).toString(), "Cut");
    // Return writes the name and leaves the field. The undo keys below therefore reach the
    // editor's commands and not the field's own text undo.
    ASSERT_FALSE (field.hasKeyboardFocus (false));

    press (juce::KeyPress ('z', ctrl, 0));
    EXPECT_EQ (state().getParameter (ids::fader2_text, 0).toString(), "unset");
    EXPECT_EQ (field.getText(), "unset");

    // Ctrl+Shift+Z and Ctrl+Y both redo. The second pair undoes first so that Ctrl+Y has something
    // to redo.
    press (juce::KeyPress ('z', ctrlShift, 0));
    EXPECT_EQ (state().getParameter (ids::fader2_text, 0).toString(), "Cut");

    press (juce::KeyPress ('z', ctrl, 0));
    press (juce::KeyPress ('y', ctrl, 0));
    EXPECT_EQ (state().getParameter (ids::fader2_text, 0).toString(), "Cut");
}

TEST_F (KeyboardTest, UndoShowsTheBankItChangesFirst)
{
    editor().bankButtons[1].triggerClick();
    pumpMessages();
    // Bank B's fader 1 goes from its default of 20 (16 + 4 × 1) to 40 in its own transaction. Bank
    // C is then shown before the undo.
    edit ([this] { editor().ccSliders[0].setValue (40, juce::sendNotificationSync); });
    editor().bankButtons[2].triggerClick();
    pumpMessages();
    focus (nullptr);

    // The undo brings bank B into view before reverting, so the user sees the value go back to 20.
    press (juce::KeyPress ('z', ctrl, 0));
    EXPECT_EQ (editor().selectedBank, 1);
    EXPECT_EQ (state().getParameter (ids::fader1_cc, 1).toString(), "20");
    EXPECT_EQ (editor().ccSliders[0].getValue(), 20);

    editor().bankButtons[3].triggerClick();
    pumpMessages();
    // The redo likewise switches from bank D back to bank B, where 40 returns.
    press (juce::KeyPress ('y', ctrl, 0));
    EXPECT_EQ (editor().selectedBank, 1);
    EXPECT_EQ (editor().ccSliders[0].getValue(), 40);

    // A global edit changes no bank: the bank shown stays.
    setChannel (9);
    editor().bankButtons[3].triggerClick();
    pumpMessages();
    // The undo reverts the channel from 9 to its default of 1 and leaves bank D shown.
    press (juce::KeyPress ('z', ctrl, 0));
    EXPECT_EQ (channel(), 1);
    EXPECT_EQ (editor().selectedBank, 3);
}

TEST_F (KeyboardTest, EscapeInANameFieldRestoresItsTextAndLeavesIt)
{
    // Written directly and not through the field, so this write is not part of the keyboard steps
    // counted below.
    state().setParameter (ids::button3_text, "Kick", 0);
    pumpMessages();
    auto& field = editor().textEditors[5];
    const auto stepsBefore = main->getUndoManager().getNumActionsInCurrentTransaction();

    focus (&field);
    type ("Snare");
    ASSERT_EQ (field.getText(), "Snare");
    press (juce::KeyPress (juce::KeyPress::escapeKey));

    EXPECT_FALSE (field.hasKeyboardFocus (false));
    EXPECT_EQ (field.getText(), "Kick");
    EXPECT_EQ (state().getParameter (ids::button3_text, 0).toString(), "Kick");
    // Escape both restores "Kick" from the state and adds no action to the current transaction.
    EXPECT_EQ (main->getUndoManager().getNumActionsInCurrentTransaction(), stepsBefore) << "nothing was written";
}

TEST_F (KeyboardTest, TabAndShiftTabMoveBetweenTheNameFieldsInScreenOrder)
{
    // The button names stand above the fader names.
    const size_t order[] = {4, 5, 6, 7, 0, 1, 2, 3};

    focus (&editor().textEditors[order[0]]);
    // Eight Tabs go once around the eight fields. The eighth wraps to order[0] through step % 8.
    for (size_t step = 1; step <= 8; ++step)
    {
        press (juce::KeyPress (juce::KeyPress::tabKey));
        EXPECT_TRUE (editor().textEditors[order[step % 8]].hasKeyboardFocus (false)) << "after Tab " << step;
    }

    press (juce::KeyPress (juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0));
    // From the first field, Shift+Tab wraps back to the last, field 3, which holds fader4_text.
    EXPECT_TRUE (editor().textEditors[order[7]].hasKeyboardFocus (false));

    // What was typed is written when Tab leaves the field, as its own undo step.
    type ("Pad");
    // Tab writes "Pad" to fader4_text and wraps forward to field 4, whose name is button2_text.
    press (juce::KeyPress (juce::KeyPress::tabKey));
    EXPECT_EQ (state().getParameter (ids::fader4_text, 0).toString(), "Pad");
    EXPECT_TRUE (editor().textEditors[order[0]].hasKeyboardFocus (false));
    type ("Hit");
    press (juce::KeyPress (juce::KeyPress::tabKey));
    EXPECT_EQ (state().getParameter (ids::button2_text, 0).toString(), "Hit");

    focus (nullptr);
    // A single undo from the window takes back only "Hit". "Pad" stays because each Tab's write is
    // its own step.
    press (juce::KeyPress ('z', ctrl, 0));
    EXPECT_EQ (state().getParameter (ids::button2_text, 0).toString(), "unset");
    EXPECT_EQ (state().getParameter (ids::fader4_text, 0).toString(), "Pad");
}

TEST_F (KeyboardTest, SaveKeysOverwriteTheCurrentUserPresetOrAskForAFile)
{
    int dialogs = 0;
    const auto chosen = userPresetFolder().getChildFile ("Chosen.preset");
    // Replaces the file chooser, so no real dialog opens. Each call is counted and always answers
    // the Chosen.preset file.
    editor().topBar.getPresetManager().runSaveDialog = [&] (juce::FileChooser&)
    {
        ++dialogs;
        return chosen;
    };

    // Ctrl+S writes over Init, the preset the configuration came from, without a dialog; also
    // from inside a name field.
    setChannel (5);
    focus (&editor().textEditors[0]);
    // The key is pressed inside name field 0, and the command still saves.
    press (juce::KeyPress ('s', ctrl, 0));
    EXPECT_EQ (dialogs, 0);
    EXPECT_EQ (channelIn (userPresetFolder().getChildFile ("Init.preset")), 5);
    EXPECT_FALSE (bar().hasUnsavedChanges());

    // Ctrl+Shift+S always asks.
    setChannel (6);
    focus (nullptr);
    // Save As asks even though a current preset exists. The file it returns becomes the
    // configuration's name.
    press (juce::KeyPress ('s', ctrlShift, 0));
    EXPECT_EQ (dialogs, 1);
    EXPECT_EQ (channelIn (chosen), 6);
    EXPECT_EQ (bar().getConfigurationName(), "Chosen");

    // Chosen is the current user preset now: the next Ctrl+S writes over it.
    setChannel (8);
    // focus stays on the window from the previous step. The dialog count stays at 1 because Ctrl+S
    // now overwrites Chosen.
    press (juce::KeyPress ('s', ctrl, 0));
    EXPECT_EQ (dialogs, 1);
    EXPECT_EQ (channelIn (chosen), 8);
}

TEST_F (KeyboardTest, PageKeysStepThroughThePresetsAndUploadKeySends)
{
    // The list: Bass, Init, Keys.
    focus (nullptr);
    press (juce::KeyPress (juce::KeyPress::pageDownKey, ctrl, 0));
    EXPECT_EQ (bar().getConfigurationName(), "Keys");
    EXPECT_EQ (channel(), 7);

    // Page Down from Keys, the last preset, wraps to Bass.
    press (juce::KeyPress (juce::KeyPress::pageDownKey, ctrl, 0));
    EXPECT_EQ (bar().getConfigurationName(), "Bass");
    EXPECT_EQ (channel(), 3);

    focus (&editor().textEditors[2]);
    // Page Up from Bass wraps back to Keys, and it works from inside a name field too.
    press (juce::KeyPress (juce::KeyPress::pageUpKey, ctrl, 0));
    EXPECT_EQ (bar().getConfigurationName(), "Keys");

    // A recorded output device is added, polled and selected, so the upload has somewhere to send.
    outputs.addDevice ("VAXO", "vaxo");
    editor().topBar.pollOutputs();
    editor().topBar.deviceCombo.setSelectedId (1, juce::sendNotificationSync);
    pumpMessages();

    focus (nullptr);
    press (juce::KeyPress ('u', ctrl, 0));
    // An upload is three messages, and the button reports it with "SENT".
    EXPECT_EQ (outputs.getSentMessages().size(), 3u);
    EXPECT_EQ (editor().uploadButton.getButtonText(), "SENT");
}

TEST_F (KeyboardTest, EveryControlSaysWhatItSets)
{
    // Walks the visible component tree recursively. Each button, slider, text editor and combo box
    // must be a tooltip client with a non-empty tooltip.
    std::function<void (juce::Component&)> check = [&] (juce::Component& component)
    {
        for (auto* child : component.getChildren())
        {
            if (!child->isVisible())
                continue;

            // Controls the user works with: buttons, sliders, fields, choosers.
            if (dynamic_cast<juce::Button*> (child) != nullptr || dynamic_cast<juce::Slider*> (child) != nullptr ||
                dynamic_cast<juce::TextEditor*> (child) != nullptr || dynamic_cast<juce::ComboBox*> (child) != nullptr)
            {
                auto* client = dynamic_cast<juce::TooltipClient*> (child);
                ASSERT_NE (client, nullptr);
                EXPECT_TRUE (client->getTooltip().isNotEmpty()) << child->getName() << " " << child->getTitle();
            }

            // A Faceplate's children are not visited.
            if (dynamic_cast<Faceplate*> (child) == nullptr)
                check (*child);
        }
    };

    check (editor());

    // Shortcuts are named where a control has one.
    EXPECT_TRUE (editor().bankButtons[2].getTooltip().contains ("3")) << editor().bankButtons[2].getTooltip();
    EXPECT_TRUE (editor().uploadButton.getTooltip().contains ("U")) << editor().uploadButton.getTooltip();
    // Field 4 holds a button name, and its tooltip says the name is never sent.
    EXPECT_TRUE (editor().textEditors[4].getTooltip().contains ("never sent"));
}

TEST_F (KeyboardTest, ARightClickOnABankButtonOrACaptionOpensItsMenu)
{
    const auto rightClick = [this] (juce::Component& target)
    {
        auto* peer = main->getPeer();
        // The target's centre is converted into the main component's coordinates, which the peer's
        // mouse events use.
        const auto position = main->getLocalPoint (&target, target.getLocalBounds().getCentre()).toFloat();
        const auto now = juce::Time::currentTimeMillis();
        // A right-button press, then a release 50 ms later with no buttons, is delivered through
        // the peer as a real click would be.
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position,
                                juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier),
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                now);
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, juce::ModifierKeys(),
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                now + 50);
        pumpMessages();
    };

    // The open menu's items, read through JUCE's accessibility names of its item components.
    const auto openMenuItems = []
    {
        juce::StringArray items;
        auto& desktop = juce::Desktop::getInstance();
        // A popup menu is its own desktop window named "menu". Its items are read through the
        // accessibility titles of the window's children.
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* window = desktop.getComponent (i); window->isVisible() && window->getName() == "menu")
                for (auto* item : window->getChildren())
                    if (auto* handler = item->getAccessibilityHandler())
                        items.add (handler->getTitle());
        return items;
    };

    rightClick (editor().bankButtons[2]);
    // Waits until a menu window with at least one item has appeared.
    ASSERT_TRUE (testing_support::runMessageLoopUntil ([&] { return !openMenuItems().isEmpty(); }));
    EXPECT_TRUE (openMenuItems().contains ("Copy bank")) << openMenuItems().joinIntoString (", ");
    // Closing the menu keeps it from catching the next click or outliving the test.
    juce::PopupMenu::dismissAllActiveMenus();
    pumpMessages();

    rightClick (editor().controlLabels[5]);
    ASSERT_TRUE (testing_support::runMessageLoopUntil ([&] { return !openMenuItems().isEmpty(); }));
    EXPECT_TRUE (openMenuItems().contains ("Paste")) << openMenuItems().joinIntoString (", ");
    juce::PopupMenu::dismissAllActiveMenus();
    pumpMessages();
}

TEST_F (KeyboardTest, TheUndoButtonAlsoShowsTheBankItChanges)
{
    editor().bankButtons[2].triggerClick();
    pumpMessages();
    edit ([this] { editor().textEditors[0].setText ("x"); });
    // No new transaction is begun before this write, so it joins the one that edit began, and the
    // single undo click reverts it.
    state().setParameter (ids::fader1_text, "Lead", 2);
    pumpMessages();
    editor().bankButtons[0].triggerClick();
    pumpMessages();

    // The undo button is found by its name among the preset bar's children and clicked like a
    // mouse click.
    for (auto* child : bar().getChildren())
        if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && button->getName() == "undo")
            button->triggerClick();
    pumpMessages();

    EXPECT_EQ (state().getParameter (ids::fader1_text, 2).toString(), "unset");
    // The bank whose name the undo reverted, bank C, is brought into view in place of bank A.
    EXPECT_EQ (editor().selectedBank, 2);
}
