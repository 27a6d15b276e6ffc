// What the user sees of the state of the configuration: whether it is saved, whether the unit has
// it, the questions before unsaved changes are lost, the upload history and the .syx import.
#include "PresetTestHelpers.h"
#include "app/MainComponent.h"
#include "device/ConfigurationMessages.h"
#include "editor/Vaxo.h"
#include "presets/PresetFile.h"
#include "storage/SyxFile.h"
#include "support/RecordingMidiOutputs.h"
#include "support/TemporaryLibrary.h"

#include <gtest/gtest.h>

using namespace preset_testing;
using testing_support::answerAlert;
using testing_support::pumpMessages;

namespace
{
// Builds the bytes of a .syx file for a default configuration that differs only in its MIDI
// channel. The messages are built for the device code and joined into one block, as an upload or
// an export would produce them.
juce::MemoryBlock syxOf (int channel)
{
    DefaultModel model;
    model.state.setParameter (ids::channel_select, channel, ids::globalBank);
    return frameConfigurationMessages (buildConfigurationMessages (sysex::deviceCode, model.state));
}

// Gives the file exactly the given bytes and nothing else. Deleting it first removes any earlier
// content, and creating it means that even an empty block leaves an empty file behind.
juce::File writeBytes (const juce::File& file, const juce::MemoryBlock& bytes)
{
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    file.create();
    file.appendData (bytes.getData(), bytes.getSize());
    return file;
}

// The program's content once started: the start-up preset read, every start-up message handled.
// Its settings and upload history live in the library folder it is given, so that a second
// program on the same folder is the next run.
struct Program
{
    // Declared after the outputs, `main` is constructed once they exist, and the references below
    // bind only after `main` is built. Each name becomes a recorded output whose identifier is the
    // lowercase name, so "VAXO" is found as "vaxo".
    explicit Program (const juce::File& libraryFolder, std::initializer_list<const char*> outputNames = {"VAXO"})
        : main (outputs, libraryFolder)
    {
        for (auto* name : outputNames)
            outputs.addDevice (name, juce::String (name).toLowerCase());

        // With the interval at 0 the test polls by hand, as the unplug step does later. The first
        // poll fills the output list with the recorded devices.
        editor.topBar.setPollInterval (0);
        editor.topBar.pollOutputs();
        pumpMessages();
    }

    // Open alerts are dismissed and the writer is waited on before the members go. A later Program
    // on the same folder then starts from what this one finished writing.
    ~Program()
    {
        dismissAlerts();
        main.getWriter().waitUntilIdle();
    }

    // Returns the first combo box among the preset bar's children. It throws rather than returning
    // something unrelated when the bar has none.
    juce::ComboBox& display()
    {
        for (auto* child : bar.getChildren())
            if (auto* box = dynamic_cast<juce::ComboBox*> (child))
                return *box;

        throw std::logic_error ("the preset bar has no display");
    }

    juce::String shown() { return display().getText(); }

    // Item 1 is the first listed output, which is "VAXO" with the default names. The synchronous
    // notification runs the selection handler before the messages are pumped.
    void chooseOutput (int itemId)
    {
        editor.topBar.deviceCombo.setSelectedId (itemId, juce::sendNotificationSync);
        pumpMessages();
    }

    // Each call starts its own undo transaction, so a single undo reverts exactly one channel
    // change. The slider is moved as the user would move it, so the edit travels the same path as
    // an edit on screen.
    void setChannel (int channel)
    {
        main.getUndoManager().beginNewTransaction();
        editor.midiChannelSlider.setValue (channel, juce::sendNotificationSync);
        pumpMessages();
    }

    int channel() { return (int) state.getParameter (ids::channel_select, ids::globalBank); }

    void upload()
    {
        editor.uploadButton.triggerClick();
        pumpMessages();
    }

    // Replaces the save dialog with one that answers the given file at once. Every save after this
    // goes there without any user input.
    void saveNextTo (const juce::File& file)
    {
        editor.topBar.getPresetManager().runSaveDialog = [file] (juce::FileChooser&) { return file; };
    }

    // Clicks every bar button whose name matches, then pumps so any asynchronous follow-up, such
    // as a question, has happened before the test looks.
    void clickBarButton (const juce::String& name)
    {
        for (auto* child : bar.getChildren())
            if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && button->getName() == name)
                button->triggerClick();
        pumpMessages();
    }

    juce::String tooltip() { return editor.uploadButton.getTooltip(); }
    bool unitMarked() { return editor.uploadButton.isMarked(); }

    RecordingMidiOutputs outputs;
    MainComponent main;
    Vaxo& editor = *main.getEditor();
    ControllerState& state = main.getControllerState();
    PresetBar& bar = editor.topBar.getPresetBar();
};

// Each test gets its own temporary library folder, so settings and upload history never leak from
// one test into another.
class UnitState : public PresetLibraryTest
{
protected:
    testing_support::TemporaryLibrary library;
};
} // namespace

//==============================================================================
TEST_F (UnitState, TheDisplayMarksWhatDiffersFromThePresetFile)
{
    Program program (library.folder);
    ASSERT_EQ (program.shown(), "Init");
    EXPECT_FALSE (program.bar.hasUnsavedChanges());

    // Channel 5 differs from the Init preset, and the display marks this with " *" after the name.
    program.setChannel (5);
    EXPECT_EQ (program.shown(), "Init *");

    // Back to what the file holds, by undo or by hand: no longer marked.
    program.main.getUndoManager().undo();
    pumpMessages();
    EXPECT_EQ (program.shown(), "Init");

    // Going 5 and then back to 1 restores the file's value by hand. The mark follows the content
    // compared with the file, not the edit history.
    program.setChannel (5);
    program.setChannel (1);
    EXPECT_EQ (program.shown(), "Init");

    // A write that changes no value (it still moves the parameter within the tree) marks nothing.
    program.state.setParameter (ids::fader2_cc, program.state.getParameter (ids::fader2_cc, 0), 0);
    pumpMessages();
    EXPECT_EQ (program.shown(), "Init");

    // After a save the file holds the edit.
    program.setChannel (6);
    ASSERT_EQ (program.shown(), "Init *");
    program.saveNextTo (userPresetFolder().getChildFile ("Live set.preset"));
    ASSERT_TRUE (program.editor.topBar.getPresetManager().savePreset (program.state.tree));
    pumpMessages();
    // The display takes the name from the saved file's name without its extension, and drops the
    // mark because the file now holds channel 6.
    EXPECT_EQ (program.shown(), "Live set");

    // Undoing past the save differs from the new file.
    program.main.getUndoManager().undo();
    pumpMessages();
    EXPECT_EQ (program.shown(), "Live set *");
}

TEST_F (UnitState, UploadIsMarkedWhileTheChosenUnitLacksTheConfiguration)
{
    {
        Program program (library.folder);

        // Nothing chosen: nothing to compare with.
        EXPECT_FALSE (program.unitMarked());

        // Before any upload this unit has received nothing from the editor, so the configuration
        // on screen is counted as missing from it.
        program.chooseOutput (1);
        EXPECT_TRUE (program.unitMarked());
        EXPECT_TRUE (program.tooltip().startsWith ("Nothing was sent to VAXO from this editor\n")) << program.tooltip();

        program.upload();
        EXPECT_EQ (program.editor.uploadButton.getButtonText(), "SENT");
        EXPECT_FALSE (program.unitMarked());
        // What was sent and when, never what the unit holds: nothing is read back from it.
        EXPECT_TRUE (program.tooltip().startsWith ("Sent to VAXO ")) << program.tooltip();
        EXPECT_TRUE (program.tooltip().contains (", Init: the configuration on screen\n")) << program.tooltip();
        EXPECT_FALSE (program.tooltip().contains (" has ")) << program.tooltip();

        // Channel 9 changes the bytes that would be sent, so the unit no longer matches what it
        // received.
        program.setChannel (9);
        EXPECT_TRUE (program.unitMarked());
        EXPECT_TRUE (program.tooltip().contains (", Init; the configuration on screen differs from it\n"))
            << program.tooltip();

        program.main.getUndoManager().undo();
        pumpMessages();
        EXPECT_FALSE (program.unitMarked());

        // Bytes decide, not values: a button name is not sent, and changes nothing for the unit,
        // while the preset file no longer holds the configuration.
        program.state.setParameter (ids::button2_text, "Kick", 0);
        pumpMessages();
        EXPECT_FALSE (program.unitMarked());
        EXPECT_EQ (program.shown(), "Init *");

        // Unplugged, the unit still holds what it received.
        program.outputs.setDevices ({});
        program.editor.topBar.pollOutputs();
        pumpMessages();
        EXPECT_FALSE (program.unitMarked());
        EXPECT_TRUE (program.tooltip().contains (" (not connected)\n")) << program.tooltip();

        EXPECT_TRUE (openAlerts().empty());
    }

    // The next run remembers both the output and what it received.
    Program next (library.folder);
    EXPECT_EQ (next.editor.topBar.deviceCombo.getText(), "VAXO");
    EXPECT_FALSE (next.unitMarked());

    next.setChannel (3);
    EXPECT_TRUE (next.unitMarked());
}

TEST_F (UnitState, AFailedUploadLeavesTheMark)
{
    Program program (library.folder);
    program.chooseOutput (1);
    // The output named by identifier "vaxo" now fails to open. The upload fails, and no delivery
    // is recorded for the unit.
    program.outputs.setRefusesToOpen ("vaxo");

    program.upload();

    EXPECT_EQ (program.editor.uploadButton.getButtonText(), "FAILED");
    EXPECT_TRUE (program.unitMarked());
    EXPECT_EQ (program.main.getSettings().getLastDelivery ("VAXO"), std::nullopt);
}

//==============================================================================
// Every way of replacing the configuration, with each answer to the question it asks.
TEST_F (UnitState, NothingUnsavedIsReplacedWithoutAsking)
{
    // Each action stands for one way the configuration could be replaced or the program closed.
    enum class Action
    {
        previous,
        next,
        menuChoice,
        reset,
        close
    };

    // The list is b (channel 2), Init (1), and after a save b, Init, kept: previous goes on from
    // the preset just saved.
    const struct
    {
        const char* what;
        Action action;
        int channelAfterDiscard;
        int channelAfterSave;
    } actions[] = {
        {"previous", Action::previous, 2, 1},
        {"next", Action::next, 2, 2},
        {"a choice from the menu", Action::menuChoice, 2, 2},
        {"RESET", Action::reset, 1, 1},
        {"closing", Action::close, 7, 7}, // closing replaces nothing; it closes
    };

    // Cancel neither goes ahead nor saves, so in every case the edited channel 7 must survive.
    const struct
    {
        const char* button;
        bool goesAhead;
        bool saves;
    } answers[] = {{"Save", true, true}, {"Discard", true, false}, {"Cancel", false, false}};

    for (const auto& action : actions)
    {
        for (const auto& answer : answers)
        {
            SCOPED_TRACE (juce::String (action.what) + ", " + answer.button);
            // Each pairing starts with only b.preset in the user folder and a fresh program, so a
            // kept.preset saved by an earlier pairing cannot change the list.
            clearUserPresetFolder();
            writeChannelPreset ("b.preset", 2);

            Program program (library.folder);
            ASSERT_EQ (program.shown(), "Init");
            program.setChannel (7);
            ASSERT_TRUE (program.bar.hasUnsavedChanges());

            const auto saved = userPresetFolder().getChildFile ("kept.preset");
            program.saveNextTo (saved);
            bool closed = false;

            switch (action.action)
            {
            case Action::previous:
                program.clickBarButton ("left");
                break;
            case Action::next:
                program.clickBarButton ("right");
                break;
            case Action::menuChoice:
                // Index 0 of the display's menu is b. The asynchronous notification lets the
                // question appear only once the messages are pumped.
                program.display().setSelectedItemIndex (0, juce::sendNotificationAsync);
                break;
            case Action::reset:
                program.editor.resetButton.triggerClick();
                break;
            case Action::close:
                // The callback sets `closed` only if closing goes ahead, and is checked both
                // before and after the answer.
                program.main.askBeforeClosing ([&closed] { closed = true; });
                break;
            }
            pumpMessages();

            // Asked, and nothing happened yet.
            ASSERT_EQ (openAlerts().size(), 1u);
            EXPECT_TRUE (openAlertTexts()[0].startsWith ("Unsaved changes. \"Init\" has changes that are not saved"))
                << openAlertTexts()[0];
            EXPECT_EQ (program.channel(), 7);
            EXPECT_FALSE (closed);

            ASSERT_TRUE (answerAlert (answer.button));
            pumpMessages();

            EXPECT_TRUE (openAlerts().empty());
            EXPECT_EQ (saved.existsAsFile(), answer.saves);
            if (answer.saves)
            {
                // The saved file must hold channel 7 in its global list. This shows the save wrote
                // the edited state and not the preset's own values.
                EXPECT_EQ ((int) presetFile::load (saved, ids::root)
                               .getChildWithName (ids::gList)
                               .getChildWithProperty (ids::id, "channel_select")[ids::value],
                           7);
            }

            if (action.action == Action::close)
            {
                EXPECT_EQ (closed, answer.goesAhead);
            }

            // Worked case: previous with Save gives goesAhead true and saves true, so 1 is
            // expected. Previous with Cancel gives goesAhead false, so 7 is expected.
            const auto expected = !answer.goesAhead ? 7
                                  : answer.saves    ? action.channelAfterSave
                                                    : action.channelAfterDiscard;
            EXPECT_EQ (program.channel(), expected);
        }
    }
}

TEST_F (UnitState, WithNothingUnsavedOnlyResetAsks)
{
    writeChannelPreset ("b.preset", 2);
    Program program (library.folder);

    // Nothing is unsaved, so moving to the next preset (b, channel 2) happens without a question.
    program.clickBarButton ("right");
    EXPECT_TRUE (openAlerts().empty());
    EXPECT_EQ (program.channel(), 2);

    bool closed = false;
    // With nothing unsaved, the callback runs before the call returns, without any pumping.
    program.main.askBeforeClosing ([&closed] { closed = true; });
    EXPECT_TRUE (closed);

    // RESET cannot be undone, so it asks anyway, without offering to save.
    program.editor.resetButton.triggerClick();
    pumpMessages();
    ASSERT_EQ (openAlerts().size(), 1u);
    EXPECT_TRUE (openAlertTexts()[0].startsWith ("Reset. RESET returns every bank")) << openAlertTexts()[0];
    // The reset question offers no Save button, so answering "Save" finds nothing to press and
    // returns false.
    EXPECT_FALSE (answerAlert ("Save"));

    ASSERT_TRUE (answerAlert ("Cancel"));
    EXPECT_EQ (program.channel(), 2);

    program.editor.resetButton.triggerClick();
    pumpMessages();
    ASSERT_TRUE (answerAlert ("Reset"));
    EXPECT_EQ (program.channel(), 1);
}

TEST_F (UnitState, ASaveCancelledInTheDialogGoesNoFurther)
{
    writeChannelPreset ("b.preset", 2);
    Program program (library.folder);
    program.setChannel (7);
    // A save dialog that returns an empty file counts as cancelled. The reset waiting on that save
    // is dropped, and channel 7 and its mark both survive.
    program.editor.topBar.getPresetManager().runSaveDialog = [] (juce::FileChooser&) { return juce::File(); };

    program.editor.resetButton.triggerClick();
    pumpMessages();
    ASSERT_TRUE (answerAlert ("Save"));

    EXPECT_EQ (program.channel(), 7);
    EXPECT_EQ (program.shown(), "Init *");
}

//==============================================================================
TEST (UploadHistoryNames, SayWhenAndWhatAndSortByTime)
{
    // The last argument asks for local time. JUCE counts months from zero, so month 11 appears as
    // 12 in the names below.
    const juce::Time time (2026, 11, 17, 14, 3, 5, 120, true);

    const struct
    {
        const char* preset;
        const char* fileName;
    } cases[] = {
        {"Live set", "2026-12-17 14-03-05.120 Live set.syx"},
        {"a/b: c?", "2026-12-17 14-03-05.120 ab c.syx"},
        {"", "2026-12-17 14-03-05.120 Unnamed.syx"},
        {"...", "2026-12-17 14-03-05.120 Unnamed.syx"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.preset);
        const auto name = UploadHistory::fileNameFor (time, c.preset);
        EXPECT_EQ (name, c.fileName);

        // Parsing reads back the same time. The name parses back as its cleaned form: the
        // timestamp and its following space take 24 characters, so the rest of the file name is
        // the preset part.
        const auto entry = UploadHistory::parseFileName (juce::File ("/uploads/" + name));
        EXPECT_EQ (entry.time, time);
        EXPECT_EQ (entry.presetName, juce::File (c.fileName).getFileNameWithoutExtension().substring (24));
    }

    // Each foreign name fails one check: no timestamp, no preset part, month 13, the wrong
    // extension, or a "T" in place of the space. Each parses to an entry with an empty file.
    for (auto* foreign : {"notes.syx", "2026-12-17 14-03-05.120.syx", "2026-13-17 14-03-05.120 x.syx",
                          "2026-12-17 14-03-05.120 x.txt", "2026-12-17T14-03-05.120 x.syx"})
        EXPECT_EQ (UploadHistory::parseFileName (juce::File ("/uploads/" + juce::String (foreign))).file, juce::File())
            << foreign;

    // Names sort by time before the preset name. "z" one millisecond earlier therefore sorts
    // before "a".
    EXPECT_LT (UploadHistory::fileNameFor (time, "z"),
               UploadHistory::fileNameFor (time + juce::RelativeTime::milliseconds (1), "a"));
}

TEST (UploadHistoryFiles, KeepTheExactBytesAndOnlyTheNewest500)
{
    testing_support::TemporaryLibrary library;
    const UploadHistory history (UploadHistory::folderIn (library.folder));
    const auto folder = history.getFolder();
    folder.createDirectory();

    // 500 older uploads and a file of the user's own.
    const juce::Time start (2026, 0, 1, 0, 0, 0, 0, true);
    // Exactly `maxEntries` older uploads, one second apart, fill the history before the two new
    // ones arrive.
    for (int i = 0; i < UploadHistory::maxEntries; ++i)
        folder.getChildFile (UploadHistory::fileNameFor (start + juce::RelativeTime::seconds (i), "old"))
            .replaceWithText ("x");
    const auto own = folder.getChildFile ("my notes.syx");
    own.replaceWithText ("mine");

    const auto bytes = syxOf (4);
    const auto now = juce::Time (2026, 11, 17, 9, 0, 0, 0, true);
    // After two keeps there are 502 uploads, so the two oldest (0 and 1 seconds) are removed. The
    // user's own file does not match the name pattern, so it is neither counted nor deleted.
    ASSERT_TRUE (history.keep (bytes, now, "Live set").wasOk());
    // A second upload within the same millisecond gets a name of its own.
    ASSERT_TRUE (history.keep (bytes, now, "Live set").wasOk());

    // Asking for 1000 returns at most the 500 kept entries, newest first. The same-millisecond
    // collision shows up as now plus 1 ms.
    const auto recent = history.getRecent (1000);
    ASSERT_EQ (recent.size(), UploadHistory::maxEntries);
    EXPECT_EQ (recent[0].presetName, "Live set");
    EXPECT_EQ (recent[0].time, now + juce::RelativeTime::milliseconds (1));
    EXPECT_EQ (recent[1].time, now);
    EXPECT_EQ (recent.getLast().time, start + juce::RelativeTime::seconds (2)); // the two oldest are gone

    juce::MemoryBlock read;
    ASSERT_TRUE (syxFile::read (recent[1].file, read).wasOk());
    EXPECT_EQ (read, bytes);
    EXPECT_TRUE (own.existsAsFile());

    EXPECT_EQ (history.getRecent (3).size(), 3);
}

TEST_F (UnitState, EveryUploadIsKeptAndCanBeLoadedBack)
{
    Program program (library.folder);
    program.chooseOutput (1);

    program.upload();
    program.setChannel (12);
    program.upload();
    program.main.getWriter().waitUntilIdle();

    // Two uploads are kept, newest first. The second was made with unsaved edits, so it is named
    // "Init (edited)".
    const auto recent = program.main.getUploadHistory().getRecent (10);
    ASSERT_EQ (recent.size(), 2);
    EXPECT_EQ (recent[0].presetName, "Init (edited)");
    EXPECT_EQ (recent[1].presetName, "Init");

    // Exactly what went over the wire.
    const auto& sent = program.outputs.getSentMessages();
    // Each upload sends three messages, so six were sent in all. Indices 3 to 5 are the second
    // upload, which must match the newest kept file byte for byte.
    ASSERT_EQ (sent.size(), 6u);
    juce::MemoryBlock wire;
    for (size_t i = 3; i < 6; ++i)
        wire.append (sent[i].bytes.data(), sent[i].bytes.size());
    juce::MemoryBlock kept;
    ASSERT_TRUE (syxFile::read (recent[0].file, kept).wasOk());
    EXPECT_EQ (kept, wire);

    // The menu offers them, newest first, after the presets; choosing one loads it, unsaved.
    program.bar.refreshMenu();
    ASSERT_EQ (program.bar.getMenuUploads().size(), 2);
    program.setChannel (12); // what is loaded now is unsaved too: the question comes first
    ASSERT_TRUE (program.bar.hasUnsavedChanges());

    // The uploads follow `firstUploadItemId` newest first, so +1 is the older upload, with channel
    // 1. Channel 12 is unsaved, so the question comes first and is answered Discard.
    program.display().setSelectedId (PresetMenu::firstUploadItemId + 1, juce::sendNotificationAsync);
    pumpMessages();
    ASSERT_TRUE (answerAlert ("Discard"));

    EXPECT_EQ (program.channel(), 1);
    // The loaded upload is marked unsaved under the current name. The unit received channel 12
    // last, so its mark comes back.
    EXPECT_EQ (program.shown(), "Init *");
    EXPECT_TRUE (program.bar.hasUnsavedChanges());
    // What was uploaded first is not what the unit has now.
    EXPECT_TRUE (program.unitMarked());
}

TEST_F (UnitState, AHistoryThatCannotBeWrittenIsSaidOnceAndUploadsGoOn)
{
    // A file where the Uploads folder should be.
    UploadHistory::folderIn (library.folder).replaceWithText ("in the way");

    Program program (library.folder);
    program.chooseOutput (1);

    for (int upload = 0; upload < 3; ++upload)
    {
        program.upload();
        EXPECT_EQ (program.editor.uploadButton.getButtonText(), "SENT");
        program.main.getWriter().waitUntilIdle();
        pumpMessages();
    }

    // Three uploads of three messages each were all sent: a failing history does not stop an
    // upload, and its error is shown only once.
    EXPECT_EQ (program.outputs.getSentMessages().size(), 9u);
    const auto texts = openAlertTexts();
    ASSERT_EQ (texts.size(), 1);
    EXPECT_TRUE (texts[0].startsWith ("Error while Keeping the upload history. Uploads are not kept in the history: "))
        << texts[0];
}

//==============================================================================
TEST_F (UnitState, ASyxFileImportsAsAnUnsavedConfiguration)
{
    Program program (library.folder);
    // The imported configuration has channel 11. The file's name, without its extension, becomes
    // the name on the display.
    const auto file = writeBytes (library.folder.getChildFile ("from a friend.syx"), syxOf (11));

    // The file chooser is replaced so that choosing the import item in the menu picks this file at
    // once.
    program.bar.chooseFileToImport = [file] { return file; };
    program.display().setSelectedId (PresetMenu::importItemId, juce::sendNotificationAsync);
    pumpMessages();

    EXPECT_TRUE (openAlerts().empty());
    EXPECT_EQ (program.channel(), 11);
    EXPECT_EQ (program.editor.midiChannelSlider.getValue(), 11);
    EXPECT_EQ (program.shown(), "from a friend *");
    // An import cannot be undone and is marked unsaved. It asks nothing here, since nothing was
    // unsaved before it.
    EXPECT_FALSE (program.main.getUndoManager().canUndo());

    // Once saved, it is a preset like any other.
    program.saveNextTo (userPresetFolder().getChildFile ("Friend.preset"));
    ASSERT_TRUE (program.editor.topBar.getPresetManager().savePreset (program.state.tree));
    pumpMessages();
    EXPECT_EQ (program.shown(), "Friend");
    EXPECT_FALSE (program.bar.hasUnsavedChanges());
}

TEST_F (UnitState, AFileThatIsNotAConfigurationIsRefusedWithTheReason)
{
    auto good = syxOf (11);
    const auto bytesOf = [] (std::initializer_list<int> list)
    {
        juce::MemoryBlock block;
        for (auto b : list)
        {
            const auto byte = (juce::uint8) b;
            block.append (&byte, 1);
        }
        return block;
    };

    // Each copy of the good bytes breaks one rule while keeping the rest. Index 1 is the device
    // code just after F0, and index 10 falls within the first message's data.
    auto withByte = [&good] (size_t index, juce::uint8 value)
    {
        auto copy = good;
        static_cast<juce::uint8*> (copy.getData())[index] = value;
        return copy;
    };

    auto withTail = [&good] (std::initializer_list<juce::uint8> tail)
    {
        auto copy = good;
        for (auto b : tail)
            copy.append (&b, 1);
        return copy;
    };

    const struct
    {
        const char* what;
        juce::MemoryBlock bytes;
        const char* reason;
    } cases[] = {
        {"empty", {}, "the file ends after 0 of the 3 messages"},
        {"no F0", withByte (0, 0x00), "message 1 (controls) does not start with F0"},
        {"wrong device code", withByte (1, 0x05), "wrong device code"},
        {"a data byte of 0x80", withByte (10, 0x80), "but data bytes lie below 0x80"},
        {"a fourth message", withTail ({0xf0, 0x01, 0xf7}), "a fourth message follows"},
        {"trailing bytes", withTail ({0x01}), "1 byte follows the third message"},
        {"a message ended early", bytesOf ({0xf0, 0x01, 0xf7}), "the file ends after 1 of the 3 messages"},
        {"messages too short", bytesOf ({0xf0, 0x01, 0xf7, 0xf0, 0x01, 0xf7, 0xf0, 0x01, 0xf7}),
         "message 1 (controls) has 1 data byte;"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Program program (library.folder);
        // Channel 4 leaves the program with unsaved changes. A refused file must leave them
        // untouched and raise no unsaved-changes question.
        program.setChannel (4); // unsaved: a refused file must not even ask
        const auto file = writeBytes (library.folder.getChildFile ("bad.syx"), c.bytes);

        program.bar.importSyx (file);
        pumpMessages();

        const auto texts = openAlertTexts();
        ASSERT_EQ (texts.size(), 1);
        EXPECT_TRUE (texts[0].startsWith ("Error while Importing .syx. bad.syx: ")) << texts[0];
        EXPECT_TRUE (texts[0].contains (c.reason)) << texts[0];
        EXPECT_EQ (program.channel(), 4);
        EXPECT_EQ (program.shown(), "Init *");
    }

    // Not a file at all.
    Program program (library.folder);
    // A folder passed in place of a file is refused with the same error prefix, and the
    // configuration stays at the preset's channel 1.
    program.bar.importSyx (library.folder);
    pumpMessages();
    ASSERT_EQ (openAlerts().size(), 1u);
    EXPECT_TRUE (openAlertTexts()[0].startsWith ("Error while Importing .syx. ")) << openAlertTexts()[0];
    EXPECT_EQ (program.channel(), 1);
}

//==============================================================================
TEST (Settings, WithoutALibraryFolderLiveInMemoryOnly)
{
    // With an empty folder the settings have no file. Values set in memory read back, but flushing
    // has nowhere to write and returns false.
    ApplicationSettings settings (juce::File(), nullptr);
    EXPECT_EQ (settings.getFile(), juce::File());

    settings.setChosenOutput (juce::MidiDeviceInfo ("VAXO", "vaxo"));
    settings.setLastDelivery ("VAXO", {syxOf (2), juce::Time (1000), {}});

    EXPECT_EQ (settings.getChosenOutput().identifier, "vaxo");
    ASSERT_TRUE (settings.getLastDelivery ("VAXO").has_value());
    EXPECT_EQ (settings.getLastDelivery ("VAXO")->bytes, syxOf (2));
    EXPECT_FALSE (settings.flush());
}

TEST (Settings, AFileThatCannotBeOursIsNotReadAndIsReplaced)
{
    testing_support::TemporaryLibrary library;
    const auto file = library.folder.getChildFile ("vaxo.settings");

    const struct
    {
        const char* what;
        std::function<void()> make;
    } cases[] = {
        {"not XML", [&file] { file.replaceWithText ("\x01\x02"); }},
        {"too large", [&file] { file.replaceWithText (juce::String::repeatedString ("x", (1 << 20) + 1)); }},
        // A reader that follows the nesting as deep as it goes runs out of stack long before.
        {"nested 200,000 deep",
         [&file] { file.replaceWithText ("<PROPERTIES>" + juce::String::repeatedString ("<VALUE>", 200000)); }},
        {"another program's settings",
         [&file] { file.replaceWithText (R"(<SETTINGS><VALUE name="midiOutputName" val="Other"/></SETTINGS>)"); }},
    };

    // Each bad file is ignored on reading, so no output is chosen, and it is then overwritten. A
    // fresh reader afterwards finds "VAXO", which proves the replacement was written.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        c.make();
        {
            ApplicationSettings settings (library.folder, nullptr);
            EXPECT_TRUE (settings.getChosenOutput().name.isEmpty());
            settings.setChosenOutput (juce::MidiDeviceInfo ("VAXO", "vaxo"));
            EXPECT_TRUE (settings.flush());
        }
        EXPECT_EQ (ApplicationSettings (library.folder, nullptr).getChosenOutput().name, "VAXO");
    }
}
