// Tidying the preset library from the preset bar's menu: renaming, duplicating, deleting, new
// folders; names that cannot be used are refused and change nothing.
#include "PresetTestHelpers.h"
#include "app/MainComponent.h"
#include "editor/Vaxo.h"
#include "presets/PresetFile.h"
#include "presets/PresetLibrary.h"
#include "storage/AtomicFile.h"
#include "support/RecordingMidiOutputs.h"
#include "support/TemporaryLibrary.h"

#include <gtest/gtest.h>

using namespace preset_testing;
using testing_support::answerAlert;
using testing_support::pumpMessages;

namespace
{
// Walks the user preset folder recursively without following symbolic links, collecting every file
// and folder as a path relative to it. Sorting ignores case, so " " before "." puts "Bass copy
// 2.preset" ahead of "Bass copy.preset".
juce::StringArray libraryFiles()
{
    juce::StringArray names;
    for (const auto& entry : userPresetFolder().findChildFiles (juce::File::findFilesAndDirectories, true, "*",
                                                                juce::File::FollowSymlinks::no))
        names.add (entry.getRelativePathFrom (userPresetFolder()));
    names.sort (true);
    return names;
}

class PresetLibraryMenuTest : public PresetLibraryTest
{
protected:
    void SetUp() override
    {
        PresetLibraryTest::SetUp();
        // Written before the MainComponent is built, so the preset is among those it finds. A file
        // written later only shows after Refresh, as the last menu test checks.
        writeChannelPreset ("Bass.preset", 3);
        main = std::make_unique<MainComponent> (outputs, library.folder);
        // Lets messages queued while the component was built run before the bar is touched.
        pumpMessages();
        // Kept so a test can put the real box back and drive it as a user would.
        boxAskingForName = bar().getLibraryActions().askForName;
        bar().getLibraryActions().askForName = [this] (const juce::String&, const juce::String&,
                                                       const juce::String& proposed,
                                                       std::function<juce::Result (const juce::String&)> tryName)
        {
            proposals.add (proposed);
            // Cleared on every ask, so a refusal from an earlier choice never satisfies a later
            // assertion.
            lastRefusal.clear();
            if (nextName.has_value())
                lastRefusal = tryName (*nextName).getErrorMessage();
        };
        // Recorded instead of opening a file manager.
        bar().getLibraryActions().revealFile = [this] (const juce::File& file) { revealed.add (file); };
    }

    void TearDown() override
    {
        // The application is destroyed before the base fixture tears down its own state.
        main.reset();
        PresetLibraryTest::TearDown();
    }

    PresetBar& bar() { return main->getEditor()->topBar.getPresetBar(); }
    ControllerState& state() { return main->getControllerState(); }

    juce::ComboBox& display()
    {
        // The first ComboBox child of the bar is taken as the display. Throwing when there is none
        // makes the test fail instead of dereferencing nothing.
        for (auto* child : bar().getChildren())
            if (auto* box = dynamic_cast<juce::ComboBox*> (child))
                return *box;
        throw std::logic_error ("no display");
    }

    juce::String shown() { return display().getText(); }

    // Chooses an item of the display's menu as a user does.
    void choose (int itemId)
    {
        // The menu is rebuilt first, so its items match the current state. The synchronous
        // notification runs the item's handler inside setSelectedId, and pumping then runs
        // anything it posted, such as alerts.
        bar().refreshMenu();
        display().setSelectedId (itemId, juce::sendNotificationSync);
        pumpMessages();
    }

    void load (const juce::String& name)
    {
        auto& manager = main->getEditor()->topBar.getPresetManager();
        // Relies on the display's item indices matching the preset manager's order. When no preset
        // has the name, the assertion below fails.
        for (int i = 0; i < manager.getNumPresets(); ++i)
            if (manager.getPreset (i).name == name)
                display().setSelectedItemIndex (i, juce::sendNotificationSync);
        pumpMessages();
        ASSERT_EQ (bar().getConfigurationName(), name);
    }

    juce::String refusal()
    {
        // Texts are read before the alerts are dismissed. The result is empty when no alert was
        // open.
        const auto texts = openAlertTexts();
        dismissAlerts();
        return texts.joinIntoString ("\n");
    }

    testing_support::TemporaryLibrary library;
    RecordingMidiOutputs outputs;
    std::unique_ptr<MainComponent> main;
    std::optional<juce::String> nextName;
    juce::String lastRefusal; // what the name box said about the name typed; empty when it was taken
    // Every name the box proposed, in order of asking.
    juce::StringArray proposals;
    std::function<void (const juce::String&, const juce::String&, const juce::String&,
                        std::function<juce::Result (const juce::String&)>)>
        boxAskingForName;
    juce::Array<juce::File> revealed;
};
} // namespace

TEST (PresetLibraryNames, NamesThatCannotBeUsedAreRefused)
{
    // One preset and one folder, so both files and folders can clash with typed names.
    testing_support::TemporaryLibrary folder;
    folder.folder.getChildFile ("Bass.preset").create();
    folder.folder.getChildFile ("Live").createDirectory();

    struct Case
    {
        const char* typed;
        const char* file; // nullptr: refused
        const char* reason;
    };

    // "Keys.PRESET" keeps its extension because the match ignores case. "Keys v2.1" gets ".preset"
    // added because ".1" is not the extension. "Console" passes while "CON" and "Com1.live" fail,
    // so the device rule compares the whole stem whatever follows the dot.
    const Case cases[] = {
        {"Keys", "Keys.preset", ""},
        {"Keys.PRESET", "Keys.PRESET", ""},
        {"Keys v2.1", "Keys v2.1.preset", ""},
        {"", nullptr, "empty"},
        {"   ", nullptr, "empty"},
        {".preset", nullptr, "empty"},
        {"Live/Keys", nullptr, "may not hold"},
        {"Live\\Keys", nullptr, "may not hold"},
        {"Keys?", nullptr, "may not hold"},
        {"Bass", nullptr, "already taken"},
        {"bass.preset", nullptr, "already taken"},
        {" Keys", nullptr, "space"},
        {"Tab\tName", nullptr, "control character"},
        // The rules hold for the name as typed, before the extension is added.
        {"Keys ", nullptr, "end with a space"},
        {"Keys.", nullptr, "end with a dot"},
        {"Keys .preset", nullptr, "end with a space"},
        {"Keys..preset", nullptr, "end with a dot"},
        {"..", nullptr, "only of dots"},
        {"...", nullptr, "only of dots"},
        {". .", nullptr, "only of dots"},
        {".hidden", nullptr, "hidden"},
        {".Bass.preset", nullptr, "hidden"},
        {"CON", nullptr, "device"},
        {"nul.preset", nullptr, "device"},
        {"Com1.live", nullptr, "device"},
        {"Console", "Console.preset", ""},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        juce::File target;
        // target is only checked when the name was accepted.
        const auto result = presetLibrary::checkPresetName (juce::String::fromUTF8 (c.typed), folder.folder, target);
        if (c.file != nullptr)
        {
            ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
            EXPECT_EQ (target, folder.folder.getChildFile (c.file));
        }
        else
        {
            ASSERT_TRUE (result.failed());
            EXPECT_TRUE (result.getErrorMessage().contains (c.reason)) << result.getErrorMessage();
        }
    }

    // 255 bytes of UTF-8 with the extension is the most every file system takes: 248 one-byte
    // characters and ".preset", or 124 two-byte ones; a folder's name has no extension.
    const auto name = [] (const char* character, int length)
    { return juce::String::repeatedString (juce::String::fromUTF8 (character), length); };
    juce::File target;
    // 248 one-byte characters plus the 7 bytes of ".preset" make 255 bytes; 249 make 256. Two-byte
    // characters give 124 × 2 + 7 = 255 against 125 × 2 + 7 = 257.
    for (auto [typed, fits] : {std::pair{name ("a", 248), true}, std::pair{name ("a", 249), false},
                               std::pair{name ("\xc3\xa9", 124), true}, std::pair{name ("\xc3\xa9", 125), false}})
    {
        const auto result = presetLibrary::checkPresetName (typed, folder.folder, target);
        EXPECT_EQ (result.wasOk(), fits) << typed.length();
        EXPECT_TRUE (fits || result.getErrorMessage().contains ("too long")) << result.getErrorMessage();
    }
    // A folder has no extension, so the limit falls between 255 and 256 characters.
    EXPECT_TRUE (presetLibrary::checkFolderName (name ("a", 255), folder.folder, target).wasOk());
    EXPECT_TRUE (presetLibrary::checkFolderName (name ("a", 256), folder.folder, target).failed());

    juce::File made;
    // "Live" already exists, so "live" clashes in another letter case.
    EXPECT_TRUE (presetLibrary::createFolder (folder.folder, "live", made).failed()) << "taken in another case";
    for (auto* typed : {"..", ".git", "Sets.", " Sets"})
        EXPECT_TRUE (presetLibrary::createFolder (folder.folder, typed, made).failed()) << typed;
    // The two entries are Bass.preset and Live, so none of the refused names left a folder behind.
    EXPECT_EQ (folder.folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 2) << "nothing was made";
    EXPECT_TRUE (presetLibrary::createFolder (folder.folder, "Sets", made).wasOk());
    EXPECT_TRUE (made.isDirectory());
}

// A copy's name is one a check accepts, whatever the name of the preset copied.
TEST (PresetLibraryNames, CopiesOfLongOrHiddenPresetsGetNamesThatCanBeUsed)
{
    testing_support::TemporaryLibrary folder;
    // 248 characters plus ".preset" is exactly the 255-byte limit, so the copy must shorten the
    // stem.
    const auto longStem = juce::String::repeatedString ("a", 248);

    const struct
    {
        juce::String preset;
        juce::StringArray copies;
    } cases[] = {
        {longStem + ".preset",
         {juce::String::repeatedString ("a", 243) + " copy.preset",
          juce::String::repeatedString ("a", 241) + " copy 2.preset"}},
        {".Pad.preset", {"Pad copy.preset", "Pad copy 2.preset"}},
        {"....preset", {"Preset copy.preset", "Preset copy 2.preset"}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.preset);
        const auto preset = folder.folder.getChildFile (c.preset);
        // Written as the editor writes: a temporary file named after the preset could not be made.
        ASSERT_TRUE (atomicFile::write (preset, "<vaxo/>", 7).wasOk());

        // Each copy stays on disk, so the second run finds the first name taken and numbers it 2.
        for (const auto& expected : c.copies)
        {
            juce::File copy;
            const auto result = presetLibrary::duplicate (preset, folder.folder, copy);
            ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
            EXPECT_EQ (copy.getFileName(), expected);
            EXPECT_LE (copy.getFileName().getNumBytesAsUTF8(), (size_t) presetLibrary::maxNameBytes);
        }
    }
}

TEST_F (PresetLibraryMenuTest, RenamingTheCurrentPresetKeepsItCurrentUnderItsNewName)
{
    load ("Bass");
    // Channel 9 differs from the file's channel 3, which makes the configuration unsaved and shows
    // the marker.
    state().setParameter (ids::channel_select, 9, ids::globalBank);
    pumpMessages();
    ASSERT_EQ (shown(), "Bass *");

    nextName = "Bass line";
    choose (PresetMenu::renameItemId);

    // The box proposes the current name without its extension.
    EXPECT_EQ (proposals, juce::StringArray ("Bass"));
    EXPECT_EQ (libraryFiles(), juce::StringArray ({"Bass line.preset", "Init.preset"}));
    EXPECT_EQ (bar().getConfigurationName(), "Bass line");
    EXPECT_EQ (shown(), "Bass line *") << "still unsaved: the file holds channel 3";
    EXPECT_EQ (bar().getLoadedPreset().file, userPresetFolder().getChildFile ("Bass line.preset"));
    // The renamed preset sorts before Init, so it stays at index 0.
    EXPECT_EQ (bar().getCurrentIndex(), 0);

    // Saving now writes the renamed file.
    main->getEditor()->topBar.getPresetBar().save();
    pumpMessages();
    EXPECT_EQ (shown(), "Bass line");
    EXPECT_TRUE (openAlerts().empty());

    // Refused names change nothing and say why, in the box that asked.
    for (auto [typed, reason] :
         {std::pair{"", "empty"}, std::pair{"Init", "already taken"}, std::pair{"a/b", "may not hold"}})
    {
        SCOPED_TRACE (typed);
        nextName = typed;
        choose (PresetMenu::renameItemId);
        EXPECT_EQ (libraryFiles(), juce::StringArray ({"Bass line.preset", "Init.preset"}));
        EXPECT_EQ (bar().getConfigurationName(), "Bass line");
        EXPECT_TRUE (lastRefusal.contains (reason)) << lastRefusal;
        EXPECT_TRUE (openAlerts().empty());
    }

    // The same name changes nothing; another letter case of it renames the file.
    for (auto [typed, files] : {std::pair{"Bass line", "Bass line.preset"}, std::pair{"BASS LINE", "BASS LINE.preset"},
                                std::pair{"bass line.Preset", "bass line.Preset"}})
    {
        SCOPED_TRACE (typed);
        nextName = typed;
        choose (PresetMenu::renameItemId);
        EXPECT_EQ (lastRefusal, "");
        EXPECT_EQ (libraryFiles(), juce::StringArray ({files, "Init.preset"}));
        EXPECT_EQ (bar().getLoadedPreset().file, userPresetFolder().getChildFile (files));
        EXPECT_EQ (shown(), juce::String (files).upToLastOccurrenceOf (".", false, false));
    }

    // Cancelled: nothing happens.
    nextName.reset();
    // No name is tried, so nothing changes and no alert appears.
    choose (PresetMenu::renameItemId);
    EXPECT_EQ (libraryFiles(), juce::StringArray ({"bass line.Preset", "Init.preset"}));
    EXPECT_TRUE (openAlerts().empty());
}

// The box the editor shows: a name it cannot use is refused inside it, with the reason, and the box
// stays open with the name as typed for the user to correct.
TEST_F (PresetLibraryMenuTest, TheNameBoxSaysWhyANameIsRefusedAndStaysOpenWithTheNameAsTyped)
{
    load ("Bass");
    bar().getLibraryActions().askForName = boxAskingForName;
    choose (PresetMenu::renameItemId);

    ASSERT_EQ (openAlerts().size(), 1u);
    auto* box = openAlerts().front();
    auto* field = box->getTextEditor ("name");
    ASSERT_NE (field, nullptr);
    // The field has focus with the current name selected, so typing replaces it.
    EXPECT_TRUE (field->hasKeyboardFocus (false));
    EXPECT_EQ (field->getHighlightedText(), "Bass");

    // 300 characters, well past the 255-byte limit.
    const auto longName = juce::String::repeatedString ("x", 300);
    const struct
    {
        juce::String typed;
        const char* reason;
        bool pressReturn;
    } cases[] = {
        {"..", "only of dots", false},
        {".hidden", "hidden file", true},
        {"Bass ", "end with a space", false},
        {"Init", "already taken", true},
        {longName, "too long", false},
        // Quoted in the reason, a long name is cut short, so that it stays inside the box.
        {longName + "?", "may not hold", false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        field->setText (c.typed);

        if (c.pressReturn)
            static_cast<juce::Component*> (box)->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        else
            box->triggerButtonClick ("OK");

        pumpMessages();
        ASSERT_EQ (openAlerts().size(), 1u) << "the box stays open";
        EXPECT_EQ (field->getText(), c.typed);
        EXPECT_TRUE (box->getDescription().contains (c.reason)) << box->getDescription();
        // Both long cases must quote the name shortened, not whole.
        EXPECT_FALSE (box->getDescription().contains (longName)) << "a long name is shown whole";
        EXPECT_EQ (libraryFiles(), juce::StringArray ({"Bass.preset", "Init.preset"}));
    }

    // A name that can be used closes the box and renames the preset.
    field->setText ("Bass line");
    box->triggerButtonClick ("OK");
    pumpMessages();
    EXPECT_TRUE (openAlerts().empty());
    EXPECT_EQ (libraryFiles(), juce::StringArray ({"Bass line.preset", "Init.preset"}));
    EXPECT_EQ (shown(), "Bass line");

    // Cancel leaves everything as it is.
    choose (PresetMenu::newFolderItemId);
    ASSERT_EQ (openAlerts().size(), 1u);
    EXPECT_TRUE (answerAlert ("Cancel"));
    EXPECT_EQ (libraryFiles(), juce::StringArray ({"Bass line.preset", "Init.preset"}));
}

TEST_F (PresetLibraryMenuTest, DuplicatesGetNamesNotTakenAndLeaveTheCurrentPresetAlone)
{
    load ("Bass");
    // Twice, so the second copy must avoid the name the first one took.
    choose (PresetMenu::duplicateItemId);
    choose (PresetMenu::duplicateItemId);

    EXPECT_EQ (libraryFiles(),
               juce::StringArray ({"Bass copy 2.preset", "Bass copy.preset", "Bass.preset", "Init.preset"}))
        << libraryFiles().joinIntoString (", ");
    EXPECT_EQ (bar().getConfigurationName(), "Bass");
    EXPECT_EQ (shown(), "Bass");
    // The copy holds the same preset as its source.
    EXPECT_EQ (presetFile::read (userPresetFolder().getChildFile ("Bass copy.preset")).toXmlString(),
               presetFile::read (userPresetFolder().getChildFile ("Bass.preset")).toXmlString());
    // Bass, its two copies and Init.
    EXPECT_EQ (main->getEditor()->topBar.getPresetManager().getNumPresets(), 4);
}

TEST_F (PresetLibraryMenuTest, WithATrashTheQuestionNamesItAndTheFileGoesThere)
{
    // A desktop trash folder in the home directory is made so that deleting moves files into it.
    const auto trash = juce::File ("~/.local/share/Trash/files");
    ASSERT_TRUE (trash.createDirectory());
    // Removes the whole Trash folder when the test ends, even after a failed assertion.
    const juce::ScopeGuard noTrash{[trash] { trash.getParentDirectory().deleteRecursively(); }};
    load ("Bass");

    choose (PresetMenu::deleteItemId);
    ASSERT_EQ (openAlerts().size(), 1u);
    EXPECT_TRUE (openAlertTexts()[0].contains ("\"Bass\" will be moved to the Trash.")) << openAlertTexts()[0];
    EXPECT_TRUE (answerAlert ("Move to Trash"));

    EXPECT_EQ (libraryFiles(), juce::StringArray ({"Init.preset"}));
    EXPECT_TRUE (trash.getChildFile ("Bass.preset").existsAsFile());
}

TEST_F (PresetLibraryMenuTest, DeletingTheCurrentPresetAsksAndKeepsTheConfigurationUnsaved)
{
    load ("Bass");

    // Cancelled: the file stays.
    choose (PresetMenu::deleteItemId);
    ASSERT_EQ (openAlerts().size(), 1u);
    EXPECT_TRUE (answerAlert ("Cancel"));
    EXPECT_EQ (libraryFiles(), juce::StringArray ({"Bass.preset", "Init.preset"}));

    // There is no trash in the test's home: the box says the file goes for good.
    choose (PresetMenu::deleteItemId);
    ASSERT_EQ (openAlerts().size(), 1u);
    EXPECT_TRUE (openAlertTexts()[0].contains ("deleted for good")) << openAlertTexts()[0];
    EXPECT_TRUE (answerAlert ("Delete"));

    EXPECT_EQ (libraryFiles(), juce::StringArray ({"Init.preset"}));
    // The loaded values stay in the editor after their file is gone, so they are now unsaved.
    EXPECT_EQ ((int) state().getParameter (ids::channel_select, ids::globalBank), 3) << "the configuration stays";
    EXPECT_TRUE (bar().hasUnsavedChanges());
    EXPECT_EQ (shown(), "Bass *");
    EXPECT_EQ (main->getEditor()->topBar.getPresetManager().getNumPresets(), 1);

    // With no preset file behind the configuration, the preset items are off.
    bar().refreshMenu();
    // Walks the menu including submenus. Only the rename, delete and duplicate items are checked.
    for (juce::PopupMenu::MenuItemIterator it (*display().getRootMenu(), true); it.next();)
    {
        const auto id = it.getItem().itemID;
        if (id == PresetMenu::renameItemId || id == PresetMenu::deleteItemId || id == PresetMenu::duplicateItemId)
        {
            EXPECT_FALSE (it.getItem().isEnabled) << it.getItem().text;
        }
    }

    // Selecting the item directly bypasses its disabled state. The handler then refuses with an
    // alert instead of acting.
    choose (PresetMenu::deleteItemId);
    EXPECT_TRUE (refusal().contains ("no preset file"));
}

TEST_F (PresetLibraryMenuTest, NewFoldersShowInTheMenuAndTheFileManagerIsAskedToShowThePreset)
{
    load ("Bass");
    nextName = "Live sets";
    choose (PresetMenu::newFolderItemId);
    EXPECT_TRUE (userPresetFolder().getChildFile ("Live sets").isDirectory());

    juce::StringArray submenus;
    // Folders appear as submenus named after the folder.
    for (juce::PopupMenu::MenuItemIterator it (*display().getRootMenu(), true); it.next();)
        if (it.getItem().subMenu != nullptr)
            submenus.add (it.getItem().text);
    EXPECT_TRUE (submenus.contains ("Live sets")) << submenus.joinIntoString (", ");

    // nextName still holds "Live sets", so the second attempt clashes with the folder just made.
    choose (PresetMenu::newFolderItemId);
    EXPECT_TRUE (lastRefusal.contains ("already taken")) << lastRefusal;
    nextName = "..";
    choose (PresetMenu::newFolderItemId);
    EXPECT_TRUE (lastRefusal.contains ("only of dots")) << lastRefusal;

    // The recorded file is the loaded preset's, not its folder.
    choose (PresetMenu::showInFolderItemId);
    EXPECT_EQ (revealed, juce::Array<juce::File> ({userPresetFolder().getChildFile ("Bass.preset")}));

    // A file added by another program appears after Refresh.
    writeChannelPreset ("Keys.preset", 7);
    choose (PresetMenu::refreshItemId);
    // Bass, Init and Keys. The display keeps the loaded preset, since Refresh loads nothing.
    EXPECT_EQ (main->getEditor()->topBar.getPresetManager().getNumPresets(), 3);
    EXPECT_EQ (shown(), "Bass");
}

TEST_F (PresetLibraryTest, TheEditorsSaveDialogSelectsTheNameBeforeTheExtension)
{
    // The check needs JUCE's own dialog, whose components the test can search.
    if (juce::FileChooser::isPlatformDialogAvailable())
        GTEST_SKIP() << "the system's own save dialog is shown here";

    PresetManagerUI manager (productName);
    juce::String shownText;
    juce::Range<int> selected;

    // Runs inside the dialog's modal loop, after the dialog has made its selection: reads it, then
    // types a name over it and accepts.
    juce::MessageManager::callAsync (
        [&]
        {
            juce::MessageManager::callAsync (
                [&]
                {
                    auto* box = juce::Component::getCurrentlyModalComponent();
                    ASSERT_NE (box, nullptr);
                    juce::FileBrowserComponent* browser = nullptr;
                    // Searches the whole component tree; if several browsers exist, the last one
                    // found is kept.
                    std::function<void (juce::Component&)> find = [&] (juce::Component& c)
                    {
                        for (auto* child : c.getChildren())
                        {
                            if (auto* b = dynamic_cast<juce::FileBrowserComponent*> (child))
                                browser = b;
                            find (*child);
                        }
                    };
                    find (*box);
                    ASSERT_NE (browser, nullptr);
                    auto* field = PresetManagerUI::findNameField (*browser);
                    ASSERT_NE (field, nullptr);

                    shownText = field->getText();
                    selected = field->getHighlightedRegion();
                    // Typing replaces the highlighted text, so only the selected part is
                    // overwritten.
                    field->insertTextAtCaret ("Live set");
                    // A result of 1 accepts the dialog as the save button would.
                    box->exitModalState (1);
                });
        });

    juce::FileChooser chooser ("Choose a file to save...", manager.getProposedSaveFile(), "*.preset", true);
    const auto chosen = manager.runSaveDialog (chooser);

    EXPECT_EQ (shownText, "preset_name.preset");
    // 0 to 11 covers "preset_name", stopping before ".preset". Typing over it therefore gave "Live
    // set.preset".
    EXPECT_EQ (selected, juce::Range<int> (0, 11));
    EXPECT_EQ (chosen, userPresetFolder().getChildFile ("Live set.preset"));
}
