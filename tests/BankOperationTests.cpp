// Copying, pasting, swapping and resetting banks and strips: what each does to the model, that
// each is one undo step that shows the bank it changes, and the clipboard text between editors.
#include "PresetTestHelpers.h"
#include "app/MainComponent.h"
#include "editor/Vaxo.h"
#include "model/BankOperations.h"
#include "model/ParameterTable.h"
#include "support/Display.h"
#include "support/RecordingMidiOutputs.h"
#include "support/TemporaryLibrary.h"
#include "support/UserActions.h"

#include <gtest/gtest.h>

using namespace preset_testing;
using testing_support::chooseFromMenuOf;
using testing_support::pumpMessages;
using Kind = bankOperations::Kind;

namespace
{
// Every per-bank value of a bank, as text, in a fixed order.
std::vector<juce::String> bankValues (ControllerState& state, int bank)
{
    const ParameterTable table (state.tree);
    std::vector<juce::String> values;
    for (const auto& parameter : bankOperations::parametersOf (Kind::bank, 0))
    {
        // Numbers by value: a factory 127.0, a preset file's "127" and a pasted 127 are the same
        // to every reader.
        const auto* value = table.find (parameter, bank);
        const auto isText = std::find (ids::textIds.begin(), ids::textIds.end(), parameter) != ids::textIds.end();
        if (value == nullptr)
            values.push_back ("(none)");
        else if (isText)
            values.push_back (value->toString());
        else
            values.push_back (juce::String ((double) *value));
    }
    return values;
}

std::vector<juce::String> factoryValues (int bank)
{
    DefaultModel model;
    return bankValues (model.state, bank);
}

// What the user does with the editor: the menus of the bank buttons and of the captions (F1..F4,
// B1..B4), the bank buttons, the keys.
bool fromBankMenu (Vaxo& editor, int bank, std::initializer_list<juce::String> path)
{
    return chooseFromMenuOf (editor.bankButtons[(size_t) bank], path);
}

bool fromStripMenu (Vaxo& editor, Kind kind, int strip, const juce::String& item)
{
    return chooseFromMenuOf (editor.controlLabels[(size_t) strip + (kind == Kind::button ? 4 : 0)], {item});
}

void showBank (Vaxo& editor, int bank)
{
    editor.bankButtons[(size_t) bank].triggerClick();
    pumpMessages();
}

void pressKey (Vaxo& editor, const juce::KeyPress& key)
{
    // With nothing focused, as after a choice from a menu: the keys go to the window.
    juce::Component::unfocusAllComponents();
    testing_support::pressKey (editor, key);
}

void undo (Vaxo& editor) { pressKey (editor, juce::KeyPress ('z', juce::ModifierKeys::commandModifier, 0)); }

void redo (Vaxo& editor)
{
    pressKey (editor, juce::KeyPress ('z', juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier, 0));
}

using Banks = std::array<std::vector<juce::String>, 4>;

// The program's content on the temporary HOME's library, with Init read.
class BankOperationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!testing_support::displayAvailable())
            GTEST_SKIP() << "no X display to show the editor on";
        ASSERT_TRUE (testing_support::showOnDesktop (main));

        // Every bank different from every other in every kind of value.
        for (int bank = 0; bank < ids::numBanks; ++bank)
        {
            const juce::String name{juce::String::charToString ((juce::juce_wchar) ('A' + bank))};
            state.setParameter (ids::fader1_cc, 40 + bank, bank);
            state.setParameter (ids::fader2_cc_14b, 20 + bank, bank);
            state.setParameter (ids::max2_msb, 100 + bank, bank);
            state.setParameter (ids::min2_lsb, 10 + bank, bank);
            state.setParameter (ids::fader2_text, "Lead" + name, bank);
            state.setParameter (ids::button1_cc, 60 + bank, bank);
            state.setParameter (ids::button3_text, "Pad" + name, bank);
        }
        main.getUndoManager().clearUndoHistory();
        pumpMessages();
    }

    void TearDown() override { dismissAlerts(); }

    Banks allBanks()
    {
        Banks banks;
        for (int bank = 0; bank < ids::numBanks; ++bank)
            banks[(size_t) bank] = bankValues (state, bank);
        return banks;
    }

    void setResolution (bool is14Bit)
    {
        state.setParameter (ids::midi14BitToggle, is14Bit, ids::globalBank);
        main.getUndoManager().clearUndoHistory();
        pumpMessages();
    }

    testing_support::TemporaryLibrary library;
    RecordingMidiOutputs outputs;
    MainComponent main{outputs, library.folder};
    Vaxo& editor = *main.getEditor();
    ControllerState& state = main.getControllerState();
};
} // namespace

TEST_F (BankOperationTest, EachOperationIsOneUndoStepThatShowsTheBankItChanges)
{
    struct Case
    {
        const char* what;
        int shownBefore;
        std::function<void (Vaxo&)> operation;
        std::function<Banks (const Banks&)> expected;
        int shownAfter;
    };

    const Case cases[] = {
        {"copy A, paste into C", 3,
         [] (Vaxo& e)
         {
             ASSERT_TRUE (fromBankMenu (e, 0, {"Copy bank"}));
             ASSERT_TRUE (fromBankMenu (e, 2, {"Paste bank"}));
         },
         [] (Banks b)
         {
             b[2] = b[0];
             return b;
         },
         2},
        {"swap B with D", 0,
         [] (Vaxo& e) {
             ASSERT_TRUE (fromBankMenu (e, 1, {"Swap with", "Bank D"}));
         },
         [] (Banks b)
         {
             std::swap (b[1], b[3]);
             return b;
         },
         1},
        {"reset C", 2, [] (Vaxo& e) { ASSERT_TRUE (fromBankMenu (e, 2, {"Reset bank to factory values"})); },
         [] (Banks b)
         {
             b[2] = factoryValues (2);
             return b;
         },
         2},
        {"copy F2 of A, paste into F4 of B", 0,
         [] (Vaxo& e)
         {
             showBank (e, 0);
             ASSERT_TRUE (fromStripMenu (e, Kind::fader, 1, "Copy"));
             showBank (e, 1);
             ASSERT_TRUE (fromStripMenu (e, Kind::fader, 3, "Paste"));
             showBank (e, 3);
         },
         [] (Banks b)
         {
             // fader2's values of A land on fader4's of B; the text order is cc, cc_14b, max_msb,
             // min_msb, max_lsb, min_lsb (four of each), then button numbers and the eight texts.
             for (size_t group = 0; group < 6; ++group)
                 b[1][group * 4 + 3] = b[0][group * 4 + 1];
             b[1][28 + 3] = b[0][28 + 1];
             return b;
         },
         1},
        {"copy B1 of D, paste into B3 of D", 1,
         [] (Vaxo& e)
         {
             showBank (e, 3);
             ASSERT_TRUE (fromStripMenu (e, Kind::button, 0, "Copy"));
             ASSERT_TRUE (fromStripMenu (e, Kind::button, 2, "Paste"));
             showBank (e, 1);
         },
         [] (Banks b)
         {
             b[3][24 + 2] = b[3][24 + 0];
             b[3][28 + 6] = b[3][28 + 4];
             return b;
         },
         3},
    };

    for (auto is14Bit : {false, true})
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.what) + (is14Bit ? " at 14-bit" : " at 7-bit"));
            setResolution (is14Bit);
            const auto before = allBanks();
            const auto after = c.expected (before);
            showBank (editor, c.shownBefore);

            c.operation (editor);
            pumpMessages();
            EXPECT_EQ (allBanks(), after);

            // Undo shows the bank it changes when the bank shown is not among them.
            showBank (editor, c.shownBefore);
            undo (editor);
            EXPECT_EQ (allBanks(), before);
            const auto changedShown = before[(size_t) c.shownBefore] != after[(size_t) c.shownBefore];
            EXPECT_EQ (editor.selectedBank, changedShown ? c.shownBefore : c.shownAfter);
            EXPECT_FALSE (main.getUndoManager().canUndo()) << "one step";

            redo (editor);
            EXPECT_EQ (allBanks(), after);

            // The controls show the bank as the model holds it, at the resolution chosen.
            const auto shown = (size_t) editor.selectedBank;
            const auto& faderFourController = is14Bit ? after[shown][4 + 3] : after[shown][3];
            EXPECT_EQ (editor.ccSliders[3].getValue(), faderFourController.getIntValue());
            EXPECT_EQ (editor.textEditors[3].getText(), after[shown][28 + 3]);

            // Back to the start for the next case.
            undo (editor);
            main.getUndoManager().clearUndoHistory();
            pumpMessages();
            ASSERT_EQ (allBanks(), before);
        }
    }
}

TEST_F (BankOperationTest, TheClipboardTextCarriesABankBetweenEditorsUnchanged)
{
    state.setParameter (ids::fader1_text, juce::String::fromUTF8 ("L\xc3\xa4uft \"hot\" \\ 2\nlines"), 1);
    state.setParameter (ids::max1_msb, 300, 1); // beyond a data byte: copied as the unit receives it
    ASSERT_TRUE (fromBankMenu (editor, 1, {"Copy bank"}));

    const auto text = juce::SystemClipboard::getTextFromClipboard();
    EXPECT_TRUE (text.startsWith ("vaxo bank\n")) << text;
    EXPECT_TRUE (text.contains ("fader1_cc = 41\n")) << text;

    // A second editor pastes it into its bank D.
    testing_support::TemporaryLibrary otherLibrary;
    RecordingMidiOutputs otherOutputs;
    MainComponent other (otherOutputs, otherLibrary.folder);
    ASSERT_TRUE (testing_support::showOnDesktop (other));
    ASSERT_TRUE (fromBankMenu (*other.getEditor(), 3, {"Paste bank"}));
    pumpMessages();

    auto expected = bankValues (state, 1);
    expected[8] = "127"; // max1_msb
    EXPECT_EQ (bankValues (other.getControllerState(), 3), expected);
    EXPECT_EQ (other.getEditor()->selectedBank, 3);
    EXPECT_TRUE (openAlerts().empty()) << openAlertTexts().joinIntoString ("\n");
}

// The menu offers Paste only for a copy of its kind; a text that changes on the clipboard while
// the menu is open (another program copies something) is read again when Paste is chosen.
TEST_F (BankOperationTest, MalformedClipboardTextIsRefusedAndChangesNothing)
{
    ASSERT_TRUE (fromBankMenu (editor, 0, {"Copy bank"}));
    const auto good = juce::SystemClipboard::getTextFromClipboard();
    ASSERT_TRUE (fromStripMenu (editor, Kind::fader, 0, "Copy"));
    const auto fader = juce::SystemClipboard::getTextFromClipboard();
    ASSERT_TRUE (fromStripMenu (editor, Kind::button, 0, "Copy"));
    const auto button = juce::SystemClipboard::getTextFromClipboard();

    // Where Paste is chosen, and a copy for which the menu offers it.
    struct Paste
    {
        std::function<juce::Component&(Vaxo&)> target;
        const char* item;
        juce::String offeredFor;
    };
    const Paste intoBankB{[] (Vaxo& e) -> juce::Component& { return e.bankButtons[1]; }, "Paste bank", good};
    const Paste intoButtonB1{[] (Vaxo& e) -> juce::Component& { return e.controlLabels[4]; }, "Paste", button};

    struct Case
    {
        const char* what;
        juce::String text;
        Paste paste;
        const char* reason;
    };

    const Case cases[] = {
        {"empty", "", intoBankB, "empty"},
        {"plain words", "Volume", intoBankB, "line 1"},
        {"a fader into a bank", fader, intoBankB, "holds a fader, not a bank"},
        {"a bank into a button", good, intoButtonB1, "holds a bank"},
        {"a value missing", good.replace ("button2_cc = 1\n", ""), intoBankB, "\"button2_cc\" is missing"},
        {"a value twice", good + "fader1_cc = 3\n", intoBankB, "given twice"},
        {"a number out of range", good.replace ("fader1_cc = 40", "fader1_cc = 128"), intoBankB,
         "\"fader1_cc\" is 128, outside 0"},
        {"a negative number", good.replace ("fader1_cc = 40", "fader1_cc = -1"), intoBankB,
         "\"fader1_cc\" is -1, outside 0"},
        {"no number", good.replace ("fader1_cc = 40", "fader1_cc = x"), intoBankB, "needs a whole number"},
        {"an unquoted text", good.replace ("fader1_text = \"unset\"", "fader1_text = unset"), intoBankB,
         "double quotes"},
        {"text after the quotes", good.replace ("fader1_text = \"unset\"", "fader1_text = \"unset\" x"), intoBankB,
         "double quotes"},
        {"an unknown value", good + "fader9_cc = 3\n", intoBankB, "not a value of a bank"},
    };

    const auto before = allBanks();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        juce::SystemClipboard::copyTextToClipboard (c.paste.offeredFor);
        testing_support::rightClick (c.paste.target (editor));
        juce::SystemClipboard::copyTextToClipboard (c.text);
        ASSERT_TRUE (testing_support::chooseMenuItem (c.paste.item));
        pumpMessages();

        EXPECT_EQ (allBanks(), before);
        EXPECT_FALSE (main.getUndoManager().canUndo());
        const auto alerts = openAlertTexts();
        ASSERT_EQ (alerts.size(), 1) << alerts.joinIntoString ("\n");
        EXPECT_TRUE (alerts[0].contains (c.reason)) << alerts[0];
        dismissAlerts();
    }
}

TEST_F (BankOperationTest, ARightClickOnABankButtonOrCaptionOffersItsOperations)
{
    // The items of the menu a right-click on the control opens, with those of the submenu named;
    // the menus are closed again.
    const auto itemsOfMenu = [] (juce::Component& target, const juce::String& submenu = {})
    {
        testing_support::rightClick (target);
        auto items = testing_support::runMessageLoopUntil ([] { return !testing_support::openMenuItems().isEmpty(); })
                         ? testing_support::openMenuItems()
                         : juce::StringArray();
        if (submenu.isNotEmpty() && testing_support::chooseMenuItem (submenu))
            items = testing_support::openMenuItems();
        testing_support::closeMenus();
        return items;
    };

    // Paste is offered only for what the clipboard holds.
    juce::SystemClipboard::copyTextToClipboard (bankOperations::toText (bankOperations::copy (state, Kind::bank, 0)));
    EXPECT_EQ (itemsOfMenu (editor.bankButtons[1], "Swap with"),
               juce::StringArray ({"Copy bank", "Paste bank", "Swap with", "Reset bank to factory values", "Bank A",
                                   "Bank B (off)", "Bank C", "Bank D"}));
    EXPECT_EQ (itemsOfMenu (editor.controlLabels[2]), juce::StringArray ({"Copy", "Paste (off)"}));

    const struct
    {
        const char* what;
        juce::String clipboard;
        bool bank, fader, button;
    } offers[] = {
        {"a fader", bankOperations::toText (bankOperations::copy (state, Kind::fader, 0, 1)), false, true, false},
        {"a button", bankOperations::toText (bankOperations::copy (state, Kind::button, 0, 3)), false, false, true},
        {"plain text", "Kick drum", false, false, false},
        {"nothing", "", false, false, false},
    };
    for (const auto& offer : offers)
    {
        SCOPED_TRACE (offer.what);
        juce::SystemClipboard::copyTextToClipboard (offer.clipboard);
        EXPECT_EQ (itemsOfMenu (editor.bankButtons[1])[1], offer.bank ? "Paste bank" : "Paste bank (off)");
        EXPECT_EQ (itemsOfMenu (editor.controlLabels[2])[1], offer.fader ? "Paste" : "Paste (off)");
        EXPECT_EQ (itemsOfMenu (editor.controlLabels[4])[1], offer.button ? "Paste" : "Paste (off)");
    }

    // Choosing from the bank menu performs the operation.
    ASSERT_TRUE (fromBankMenu (editor, 2, {"Reset bank to factory values"}));
    pumpMessages();
    EXPECT_EQ (bankValues (state, 2), factoryValues (2));
}
