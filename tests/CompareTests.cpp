/*
 * Tests of the editor's compare mode, driven as a user drives it through the compare button's
 * menu. The fixture builds a MainComponent over recording MIDI outputs and a temporary library,
 * resets the model to the factory configuration, and finds the differences panel, the difference
 * marks and the compare button by component ID. Each test picks something to compare with: a
 * library preset, a .syx file, the factory configuration or the last upload. It then checks which
 * controls are outlined and which lines, title and summary the panel shows. Files a test writes
 * are recorded so that TearDown deletes them.
 */
#include "PresetTestHelpers.h"
#include "app/MainComponent.h"
#include "device/ConfigurationMessages.h"
#include "editor/CompareController.h"
#include "editor/Vaxo.h"
#include "model/Identifiers.h"
#include "presets/PresetFile.h"
#include "storage/SyxFile.h"
#include "support/DefaultModel.h"
#include "support/RecordingMidiOutputs.h"
#include "support/TemporaryLibrary.h"
#include "support/TestHelpers.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <vector>

namespace
{
using testing_support::pumpMessages;

// One parameter write applied to a model: the parameter's identifier, its new value, and the bank
// it goes to.
struct Write
{
    juce::Identifier parameter;
    juce::var value;
    // Bank index counted from 0. The panel names index 1 "bank B". Global parameters use the
    // global bank instead.
    int bank;
};

// Short name for the bank that global parameters such as the MIDI channel and the 14-bit toggle
// are written to.
constexpr int global = ids::globalBank;

void apply (ControllerState& state, const std::vector<Write>& writes)
{
    // Writes are applied in order, so a later write to the same parameter and bank replaces an
    // earlier one.
    for (const auto& write : writes)
        state.setParameter (write.parameter, write.value, write.bank);
}

// The factory configuration with the writes made.
juce::ValueTree configurationWith (const std::vector<Write>& writes)
{
    // A fresh default model for each call, so writes from one configuration never leak into the
    // next.
    testing_support::DefaultModel model;
    apply (model.state, writes);
    // The tree is copied out before the local model is destroyed. The caller then owns a tree that
    // no longer depends on that model.
    return model.state.tree.createCopy();
}

// The item of a menu or of its submenus whose text starts so; null when there is none.
const juce::PopupMenu::Item* findItem (const juce::PopupMenu& menu, const juce::String& textStart)
{
    // The iterator's second argument makes it descend into submenus, so library presets inside
    // folders are found too. The returned pointer points into the menu and is only valid while
    // that menu lives.
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        if (it.getItem().text.startsWith (textStart))
            return &it.getItem();
    return nullptr;
}

class CompareTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Pending messages are handled before the tree is replaced, so setup work queued by
        // construction cannot overwrite it afterwards.
        pumpMessages();
        // Whatever the library's Init holds, the editor starts from the factory configuration.
        state.tree = configurationWith ({});
        pumpMessages();

        // A dynamic_cast gives null if the ID is missing or names a component of another type. The
        // ASSERTs below then stop the test before it uses the pointer.
        panel = dynamic_cast<DifferencesPanel*> (editor.findChildWithID ("differencesPanel"));
        marks = dynamic_cast<DifferenceMarks*> (editor.findChildWithID ("differenceMarks"));
        compareButton = dynamic_cast<juce::Button*> (editor.topBar.findChildWithID ("compareButton"));
        ASSERT_NE (panel, nullptr);
        ASSERT_NE (marks, nullptr);
        ASSERT_NE (compareButton, nullptr);
    }

    void TearDown() override
    {
        // An alert left open by a failing test would otherwise carry over into the next test's
        // alert count.
        preset_testing::dismissAlerts();
        for (const auto& file : written)
            file.deleteFile();
    }

    // Chooses the item of the compare button's menu whose text starts so, as a user does.
    void choose (const juce::String& textStart)
    {
        // The menu is kept in a local variable until the action has run, because the item pointer
        // points into it.
        const auto menu = editor.getCompare().makeMenu();
        const auto* item = findItem (menu, textStart);
        ASSERT_NE (item, nullptr) << textStart;
        // An ASSERT here returns only from this helper. The caller continues, but the test is
        // already marked failed.
        ASSERT_TRUE (item->isEnabled) << textStart;
        ASSERT_NE (item->action, nullptr) << textStart;
        item->action();
        pumpMessages();
    }

    // A preset of the library holding the configuration.
    void addPreset (const juce::String& name, const juce::ValueTree& configuration)
    {
        // The preset goes into the user preset folder. The preset list is then refreshed so the
        // next makeMenu offers it.
        const auto file = preset_testing::userPresetFolder().getChildFile (name + presetFile::extension);
        ASSERT_TRUE (savePresetToFile (configuration, file));
        written.push_back (file);
        editor.topBar.getPresetManager().refreshPresetList();
    }

    juce::File writeSyx (const juce::String& name, const juce::ValueTree& configuration)
    {
        const auto file = library.folder.getChildFile (name);
        // The file holds exactly the framed messages an upload would send. Parameters the unit
        // does not receive are therefore left out of it.
        const auto bytes =
            frameConfigurationMessages (buildConfigurationMessages (MainComponent::deviceCode, configuration));
        EXPECT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
        return file;
    }

    // Compares with the file as the menu's file item does, the user choosing it in the dialog.
    void compareWithFile (const juce::File& file)
    {
        // Replacing chooseFile means the file item's action gets this file back and opens no
        // dialog.
        editor.getCompare().chooseFile = [file] { return file; };
        choose (juce::String::fromUTF8 ("A .preset or .syx file"));
    }

    std::set<juce::Component*> outlined() const
    {
        // Converted to a set so that comparisons ignore the order in which marks were added.
        const auto& list = marks->getOutlined();
        return {list.begin(), list.end()};
    }

    // Members are constructed in the order they are declared. The library and outputs must exist
    // before main uses them, and main must exist before editor and state refer into it.
    testing_support::TemporaryLibrary library;
    RecordingMidiOutputs outputs;
    MainComponent main{outputs, library.folder};
    Vaxo& editor = *main.getEditor();
    ControllerState& state = main.getControllerState();
    DifferencesPanel* panel = nullptr;
    DifferenceMarks* marks = nullptr;
    juce::Button* compareButton = nullptr;
    std::vector<juce::File> written;
};

//==============================================================================
// What is outlined and listed for a table of comparisons: the other side and the editor's
// configuration each made from the factory one by a few writes.
TEST_F (CompareTest, OutlinesAndListsWhatDiffers)
{
    // Which side the editor's configuration is compared with.
    enum class Other
    {
        preset,
        syx,
        factory
    };

    struct Case
    {
        const char* name;
        Other other;
        std::vector<Write> otherWrites, editorWrites;
        // Bank shown on the surface while comparing. Only controls of this bank are outlined, but
        // the list shows every bank.
        int bankShown;
        std::function<std::set<juce::Component*> (Vaxo&)> outlined;
        // Expected panel lines. Each line reads "other value, arrow, editor value". For example,
        // the preset's fader 2 controller of 30 against the factory's 21 gives "30 → 21".
        juce::StringArray lines;
    };

    const auto none = [] (Vaxo&) { return std::set<juce::Component*>{}; };
    const juce::String arrow = juce::String::fromUTF8 (" \xe2\x86\x92 ");

    const Case cases[] = {
        {"a preset, equal", Other::preset, {}, {}, 0, none, {}},
        {"a preset with one fader controller",
         Other::preset,
         {{ids::fader2_cc, 30, 1}},
         {},
         1,
         [] (Vaxo& e) { return std::set<juce::Component*>{&e.ccSliders[1]}; },
         {"bank B fader 2 controller (7-bit): 30" + arrow + "21"}},
        {"the same, another bank shown",
         Other::preset,
         {{ids::fader2_cc, 30, 1}},
         {},
         0,
         none,
         {"bank B fader 2 controller (7-bit): 30" + arrow + "21"}},
        {"a preset with another button name and range",
         Other::preset,
         {{ids::textIds[6], "Kick", 2}, {ids::max4_msb, 100, 2}},
         {},
         2,
         [] (Vaxo& e) {
             // Text editor 6 is button 3's name and range slider 3 is fader 4's max. These are the
             // controls that show the two writes made in bank C.
             return std::set<juce::Component*>{&e.textEditors[6], &e.rangeSliders[3]};
         },
         {"bank C fader 4 max: 100" + arrow + "127", "bank C button 3 name: \"Kick\"" + arrow + "\"unset\""}},
        {"a preset at 14-bit: both resolution buttons, in any bank",
         Other::preset,
         {{ids::midi14BitToggle, true, global}},
         {},
         3,
         [] (Vaxo& e) {
             // The resolution setting is global, so both of its buttons are outlined even with
             // bank D shown.
             return std::set<juce::Component*>{&e.resolutionButtons[0], &e.resolutionButtons[1]};
         },
         {"resolution: 14-bit" + arrow + "7-bit"}},
        {"a .syx of the configuration",
         Other::syx,
         {{ids::fader1_text, "Volume", 0}},
         {{ids::fader1_text, "Volume", 0}},
         0,
         none,
         {}},
        {"a .syx: what the unit does not receive is no difference",
         Other::syx,
         {{ids::fader1_text, "Volume", 0}, {ids::fader2_cc_14b, 9, 0}},
         {{ids::fader1_text, "Volumes", 0}, {ids::textIds[4], "Kick", 0}},
         0,
         none,
         {}},
        {"a .syx with another controller",
         Other::syx,
         {{ids::button4_cc, 99, 0}},
         {},
         0,
         [] (Vaxo& e) { return std::set<juce::Component*>{&e.ccSliders[7]}; },
         {"bank A button 4 note: 99" + arrow + "3"}},
        {"the factory configuration, an edited name and channel",
         Other::factory,
         {},
         {{ids::fader1_text, "Volume", 0}, {ids::channel_select, 5, global}},
         0,
         [] (Vaxo& e) {
             // Here the editor side carries the writes, so the factory value comes first in each
             // line, as in "1 → 5".
             return std::set<juce::Component*>{&e.textEditors[0], &e.midiChannelSlider};
         },
         {"MIDI channel: 1" + arrow + "5", "bank A fader 1 name: \"unset\"" + arrow + "\"Volume\""}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each case starts from its own editor configuration, replacing whatever the previous case
        // left.
        state.tree = configurationWith (c.editorWrites);
        editor.selectBank (c.bankShown);
        pumpMessages();

        const auto other = configurationWith (c.otherWrites);
        if (c.other == Other::preset)
        {
            addPreset ("Compared", other);
            // Found in the library presets submenu, because findItem searches submenus.
            choose ("Compared"); // in the submenu of the library's presets
        }
        else if (c.other == Other::syx)
        {
            compareWithFile (writeSyx ("compared.syx", other));
        }
        else
        {
            choose ("The factory configuration");
        }

        ASSERT_TRUE (editor.getCompare().isComparing());
        EXPECT_TRUE (panel->isVisible());
        EXPECT_EQ (outlined(), c.outlined (editor));
        EXPECT_EQ (panel->getLines(), c.lines);
        // The summary begins "No differences" exactly when no line is expected.
        EXPECT_EQ (panel->getSummary().startsWith ("No differences"), c.lines.isEmpty()) << panel->getSummary();
        EXPECT_TRUE (panel->getTitle().contains (c.other == Other::preset ? "the preset \"Compared\""
                                                 : c.other == Other::syx  ? "compared.syx"
                                                                          : "the factory configuration"))
            << panel->getTitle();
        // A .syx is compared as the unit receives it, while the other sources are compared on
        // every parameter. The summary names which of the two was used.
        EXPECT_TRUE (panel->getSummary().contains (c.other == Other::syx ? "the unit" : "every parameter"))
            << panel->getSummary();

        // Leaving before the next case, so that each case enters compare mode afresh.
        editor.getCompare().leave();
    }
}

TEST_F (CompareTest, EditsUndoLoadsAndBankChangesWhileComparingUpdateTheMarks)
{
    choose ("The factory configuration");
    EXPECT_TRUE (outlined().empty());

    // An edit on the surface, as a user makes it.
    main.getUndoManager().beginNewTransaction();
    // Sent synchronously within a new transaction, as a user's drag would be, so it becomes its
    // own undo step. The factory value is 16, which gives the line "16 → 40".
    editor.ccSliders[0].setValue (40, juce::sendNotificationSync);
    pumpMessages();
    EXPECT_EQ (outlined(), std::set<juce::Component*>{&editor.ccSliders[0]});
    EXPECT_EQ (panel->getLines(),
               juce::StringArray{juce::String::fromUTF8 ("bank A fader 1 controller (7-bit): 16 \xe2\x86\x92 40")});

    // Another bank shows its own differences; the list keeps them all.
    editor.bankButtons[1].triggerClick();
    pumpMessages();
    // Bank B has no differences yet, so nothing is outlined. Bank A's line stays listed.
    EXPECT_TRUE (outlined().empty());
    main.getUndoManager().beginNewTransaction();
    editor.ccSliders[5].setValue (50, juce::sendNotificationSync);
    pumpMessages();
    EXPECT_EQ (outlined(), std::set<juce::Component*>{&editor.ccSliders[5]});
    // One line for each bank edited: bank A's fader 1 and bank B's slider 5.
    EXPECT_EQ (panel->getLines().size(), 2);
    editor.bankButtons[0].triggerClick();
    pumpMessages();
    EXPECT_EQ (outlined(), std::set<juce::Component*>{&editor.ccSliders[0]});

    // Undo back to the factory configuration.
    main.getUndoManager().undo();
    // Two undos, one for each transaction opened above.
    main.getUndoManager().undo();
    pumpMessages();
    EXPECT_TRUE (outlined().empty());
    EXPECT_TRUE (panel->getSummary().startsWith ("No differences")) << panel->getSummary();

    // A load: the other side stays the factory configuration.
    state.tree = configurationWith ({{ids::fader3_text, "Pad", 0}});
    pumpMessages();
    EXPECT_EQ (outlined(), std::set<juce::Component*>{&editor.textEditors[2]});
    EXPECT_EQ (panel->getLines().size(), 1);

    // A press on a line of another bank shows that bank.
    state.setParameter (ids::button1_cc, 77, 3);
    pumpMessages();
    // Row 1 is expected to be the bank D line, with the bank A name line in row 0.
    ASSERT_EQ (panel->getLines().size(), 2);
    auto* list = dynamic_cast<juce::ListBox*> (panel->findChildWithID ("differencesList"));
    ASSERT_NE (list, nullptr);
    // The line's own component, where a press on its middle lands.
    auto* row = list->getComponentAt (list->getRowPosition (1, true).getCentre());
    ASSERT_NE (row, nullptr);
    ASSERT_NE (row, list);
    const auto centre = row->getLocalBounds().getCentre().toFloat();
    const auto now = juce::Time::getCurrentTime();
    // A single click (count 1) at the row's centre, with the row as both event and origin
    // component.
    const juce::MouseEvent press (juce::Desktop::getInstance().getMainMouseSource(), centre, {},
                                  juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, row, row, now,
                                  centre, now, 1, false);
    row->mouseDown (press);
    row->mouseUp (press);
    pumpMessages();
    // The press switches the surface to bank D, where slider 4, button 1's control, is then
    // outlined.
    EXPECT_EQ (editor.selectedBank, 3);
    EXPECT_EQ (outlined(), std::set<juce::Component*>{&editor.ccSliders[4]});
}

TEST_F (CompareTest, LeavingRemovesEveryMark)
{
    const auto leaveButton = [this]
    { return dynamic_cast<juce::Button*> (panel->findChildWithID ("leaveCompareButton")); };
    ASSERT_NE (leaveButton(), nullptr);

    // Each way of leaving compare mode, run in turn against the same checks.
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"the button", [&] { leaveButton()->triggerClick(); }},
        {"Escape in the list", [&] { panel->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)); }},
        {"Escape on the surface", [&] { editor.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)); }},
        {"the menu", [&] { choose ("Leave compare"); }},
    };

    for (const auto& [way, leave] : ways)
    {
        SCOPED_TRACE (way);
        // Differences are made before each entry, so there are marks for leaving to remove.
        state.setParameter (ids::fader1_cc, 40, 0);
        state.setParameter (ids::midi14BitToggle, true, global);
        choose ("The factory configuration");
        ASSERT_FALSE (outlined().empty());
        EXPECT_TRUE (marks->isVisible());

        leave();
        pumpMessages();
        EXPECT_FALSE (editor.getCompare().isComparing());
        EXPECT_TRUE (outlined().empty());
        EXPECT_FALSE (marks->isVisible());
        EXPECT_FALSE (panel->isVisible());

        // Left, nothing follows the model any more.
        state.setParameter (ids::fader2_cc, 41, 0);
        pumpMessages();
        EXPECT_TRUE (outlined().empty());
        // Back to the factory configuration before the next way is tried.
        state.tree = configurationWith ({});
    }

    // With compare mode left, the menu still lists the leave item, but disabled.
    EXPECT_FALSE (findItem (editor.getCompare().makeMenu(), "Leave compare")->isEnabled);
}

// A file that cannot be loaded is refused as the editor's own import and open refuse it, and
// nothing is compared.
TEST_F (CompareTest, AFileThatCannotBeLoadedIsRefusedWithTheLoadersWords)
{
    const auto truncatedSyx = library.folder.getChildFile ("short.syx");
    // A .syx file too short to be read as a configuration.
    truncatedSyx.replaceWithData ("\xf0\x00\xf7", 3);
    const auto brokenPreset = preset_testing::writeFile (library.folder.getChildFile ("broken.preset"), "<root");

    juce::ValueTree ignored;
    // The loaders' own error texts are collected first, so the test can check that the alert
    // reuses them.
    const auto syxReason = syxFile::readConfiguration (truncatedSyx, ignored).getErrorMessage();
    juce::String presetReason;
    try
    {
        presetFile::load (brokenPreset, ids::root);
    }
    catch (const PresetException& e)
    {
        presetReason = e.what();
    }
    ASSERT_TRUE (syxReason.isNotEmpty());
    ASSERT_TRUE (presetReason.isNotEmpty());

    // The .syx reason is prefixed with the file name. The missing file has no loader text to
    // match.
    for (const auto& [file, reason] :
         {std::pair{truncatedSyx, "short.syx: " + syxReason}, std::pair{brokenPreset, presetReason},
          std::pair{library.folder.getChildFile ("missing.syx"), juce::String()}})
    {
        SCOPED_TRACE (file.getFileName());
        compareWithFile (file);
        EXPECT_FALSE (editor.getCompare().isComparing());
        EXPECT_FALSE (panel->isVisible());

        const auto alerts = preset_testing::openAlertTexts();
        // Exactly one alert for each refused file. It is dismissed before the next file so the
        // count starts from zero.
        ASSERT_EQ (alerts.size(), 1);
        EXPECT_TRUE (alerts[0].contains (reason)) << alerts[0];
        preset_testing::dismissAlerts();
    }
}

TEST_F (CompareTest, TheLastUploadToTheChosenOutputIsComparedAsTheUnitReceivesIt)
{
    const auto uploadItem = [this] { return findItem (editor.getCompare().makeMenu(), "The last upload"); };

    ASSERT_NE (uploadItem(), nullptr);
    EXPECT_FALSE (uploadItem()->isEnabled);
    // With no output selected, the item is disabled and its text gives that as the reason.
    EXPECT_TRUE (uploadItem()->text.contains ("no output is chosen")) << uploadItem()->text;

    outputs.addDevice ("VAXO", "vaxo");
    editor.topBar.pollOutputs();
    // Poll first so the combo box lists the added device. Selecting id 1 then chooses it.
    editor.topBar.deviceCombo.setSelectedId (1, juce::sendNotificationSync);
    EXPECT_FALSE (uploadItem()->isEnabled);
    EXPECT_TRUE (uploadItem()->text.contains ("The last upload to VAXO (nothing sent yet)")) << uploadItem()->text;

    state.setParameter (ids::fader4_text, "Reverb", 1);
    editor.uploadButton.triggerClick();
    pumpMessages();
    // Waits until the writer has finished sending, so the upload counts as done before the item is
    // checked.
    main.getWriter().waitUntilIdle();
    ASSERT_TRUE (uploadItem()->isEnabled);

    // A name longer than the unit shows, changed past what it shows: no difference to the unit.
    state.setParameter (ids::fader4_text, "Reverbs", 1);
    choose ("The last upload to VAXO");
    EXPECT_TRUE (panel->getTitle().contains ("the last upload to VAXO")) << panel->getTitle();
    EXPECT_TRUE (panel->getLines().isEmpty()) << panel->getLines().joinIntoString ("\n");

    // "Delay" differs within the shown characters. The line gives the uploaded side as the unit
    // shows it.
    state.setParameter (ids::fader4_text, "Delay", 1);
    pumpMessages();
    EXPECT_EQ (panel->getLines(),
               juce::StringArray{juce::String::fromUTF8 ("bank B fader 4 name: \"Rever\" \xe2\x86\x92 \"Delay\"")});
}

// The library's presets are offered as the preset menu lists them, folders as submenus.
TEST_F (CompareTest, ThePresetsOfTheLibraryAreOfferedInTheirFolders)
{
    const auto folder = preset_testing::userPresetFolder().getChildFile ("Live sets");
    ASSERT_TRUE (folder.createDirectory());
    const auto file = folder.getChildFile ("Club night.preset");
    ASSERT_TRUE (savePresetToFile (configurationWith ({{ids::channel_select, 7, global}}), file));
    written.push_back (file);
    // The file is recorded before its folder, so TearDown deletes the folder only after it has
    // been emptied.
    written.push_back (folder);
    editor.topBar.getPresetManager().refreshPresetList();

    const auto menu = editor.getCompare().makeMenu();
    const auto* presets = findItem (menu, "A preset of the library");
    ASSERT_NE (presets, nullptr);
    ASSERT_NE (presets->subMenu, nullptr);
    const auto* liveSets = findItem (*presets->subMenu, "Live sets");
    ASSERT_NE (liveSets, nullptr);
    ASSERT_NE (liveSets->subMenu, nullptr);
    const auto* club = findItem (*liveSets->subMenu, "Club night");
    ASSERT_NE (club, nullptr);

    club->action();
    pumpMessages();
    EXPECT_TRUE (panel->getTitle().contains ("the preset \"Club night\"")) << panel->getTitle();
    // The preset's channel 7 against the editor's factory channel 1, with the preset's value
    // first.
    EXPECT_EQ (panel->getLines(), juce::StringArray{juce::String::fromUTF8 ("MIDI channel: 7 \xe2\x86\x92 1")});
    EXPECT_EQ (outlined(), std::set<juce::Component*>{&editor.midiChannelSlider});
}

TEST_F (CompareTest, TheButtonOpensTheMenuAndTheListFitsBesideTheControls)
{
    EXPECT_TRUE (compareButton->getTooltip().isNotEmpty());
    EXPECT_TRUE (editor.topBar.getLocalBounds().contains (compareButton->getBounds()));

    choose ("The factory configuration");
    // Every overlap check below assumes the editor's default 800 by 600 layout.
    ASSERT_EQ (editor.getBounds(), juce::Rectangle<int> (0, 0, 800, 600));
    EXPECT_TRUE (editor.getLocalBounds().contains (panel->getBounds()));
    // Clear of every control it could hide, the conflict marks beside them included.
    for (auto* control : std::initializer_list<juce::Component*>{
             &editor.ccSliders[1], &editor.ccSliders[2], &editor.rangeSliders[1], &editor.rangeSliders[2],
             &editor.midiChannelSlider, &editor.screenBrightnessSlider, &editor.resolutionButtons[1],
             editor.findChildWithID ("conflictMark_F2"), editor.findChildWithID ("conflictMark_B2")})
    {
        ASSERT_NE (control, nullptr);
        EXPECT_FALSE (panel->getBounds().intersects (control->getBounds())) << control->getName();
    }
    // The preview of the unit's display, under the faceplate, does not peek out beneath it.
    auto* preview = editor.findChildWithID ("unitDisplayPreview");
    ASSERT_NE (preview, nullptr);
    // The panel must contain the preview's bounds whole, so no part of it shows past the panel's
    // edge.
    EXPECT_TRUE (panel->getBounds().contains (preview->getBounds()))
        << panel->getBounds().toString() << " " << preview->getBounds().toString();
}
} // namespace
