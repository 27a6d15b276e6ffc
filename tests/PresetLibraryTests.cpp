// Tidying the preset library from the preset bar's menu: renaming, duplicating, deleting, new
// folders; names that cannot be used are refused and change nothing.
#include "PresetTestHelpers.h"
#include "app/MainComponent.h"
#include "editor/Vaxo.h"
#include "presets/PresetFile.h"
#include "presets/PresetLibrary.h"
#include "support/RecordingMidiOutputs.h"
#include "support/TemporaryLibrary.h"

#include <gtest/gtest.h>

using namespace preset_testing;
using testing_support::answerAlert;
using testing_support::pumpMessages;

namespace
{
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
        writeChannelPreset ("Bass.preset", 3);
        main = std::make_unique<MainComponent> (outputs, library.folder);
        pumpMessages();
        bar().askForName = [this] (const juce::String&, const juce::String&, const juce::String& proposed,
                                   std::function<void (const juce::String&)> answer)
        {
            proposals.add (proposed);
            if (nextName.has_value())
                answer (*nextName);
        };
        bar().revealFile = [this] (const juce::File& file) { revealed.add (file); };
    }

    void TearDown() override
    {
        main.reset();
        PresetLibraryTest::TearDown();
    }

    PresetBar& bar() { return main->getEditor()->topBar.getPresetBar(); }
    ControllerState& state() { return main->getControllerState(); }

    juce::ComboBox& display()
    {
        for (auto* child : bar().getChildren())
            if (auto* box = dynamic_cast<juce::ComboBox*> (child))
                return *box;
        throw std::logic_error ("no display");
    }

    juce::String shown() { return display().getText(); }

    // Chooses an item of the display's menu as a user does.
    void choose (int itemId)
    {
        bar().refreshMenu();
        display().setSelectedId (itemId, juce::sendNotificationSync);
        pumpMessages();
    }

    void load (const juce::String& name)
    {
        auto& manager = main->getEditor()->topBar.getPresetManager();
        for (int i = 0; i < manager.getNumPresets(); ++i)
            if (manager.getPreset (i).name == name)
                display().setSelectedItemIndex (i, juce::sendNotificationSync);
        pumpMessages();
        ASSERT_EQ (bar().getConfigurationName(), name);
    }

    juce::String refusal()
    {
        const auto texts = openAlertTexts();
        dismissAlerts();
        return texts.joinIntoString ("\n");
    }

    testing_support::TemporaryLibrary library;
    RecordingMidiOutputs outputs;
    std::unique_ptr<MainComponent> main;
    std::optional<juce::String> nextName;
    juce::StringArray proposals;
    juce::Array<juce::File> revealed;
};
} // namespace

TEST (PresetLibraryNames, NamesThatCannotBeUsedAreRefused)
{
    testing_support::TemporaryLibrary folder;
    folder.folder.getChildFile ("Bass.preset").create();
    folder.folder.getChildFile ("Live").createDirectory();

    struct Case
    {
        const char* typed;
        const char* file; // nullptr: refused
        const char* reason;
    };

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
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        juce::File target;
        const auto result = presetLibrary::checkPresetName (c.typed, folder.folder, target);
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

    juce::File made;
    EXPECT_TRUE (presetLibrary::createFolder (folder.folder, "live", made).failed()) << "taken in another case";
    EXPECT_TRUE (presetLibrary::createFolder (folder.folder, "Sets", made).wasOk());
    EXPECT_TRUE (made.isDirectory());
}

TEST_F (PresetLibraryMenuTest, RenamingTheCurrentPresetKeepsItCurrentUnderItsNewName)
{
    load ("Bass");
    state().setParameter (ids::channel_select, 9, ids::globalBank);
    pumpMessages();
    ASSERT_EQ (shown(), "Bass *");

    nextName = "Bass line";
    choose (PresetBar::renameItemId);

    EXPECT_EQ (proposals, juce::StringArray ("Bass"));
    EXPECT_EQ (libraryFiles(), juce::StringArray ({"Bass line.preset", "Init.preset"}));
    EXPECT_EQ (bar().getConfigurationName(), "Bass line");
    EXPECT_EQ (shown(), "Bass line *") << "still unsaved: the file holds channel 3";
    EXPECT_EQ (bar().getLoadedPreset().file, userPresetFolder().getChildFile ("Bass line.preset"));
    EXPECT_EQ (bar().getCurrentIndex(), 0);

    // Saving now writes the renamed file.
    main->getEditor()->topBar.getPresetBar().save();
    pumpMessages();
    EXPECT_EQ (shown(), "Bass line");
    EXPECT_TRUE (openAlerts().empty());

    // Refused names change nothing and say why.
    for (auto [typed, reason] :
         {std::pair{"", "empty"}, std::pair{"Init", "already taken"}, std::pair{"a/b", "may not hold"}})
    {
        SCOPED_TRACE (typed);
        nextName = typed;
        choose (PresetBar::renameItemId);
        EXPECT_EQ (libraryFiles(), juce::StringArray ({"Bass line.preset", "Init.preset"}));
        EXPECT_EQ (bar().getConfigurationName(), "Bass line");
        const auto box = refusal();
        EXPECT_TRUE (box.contains ("Error while Renaming") && box.contains (reason)) << box;
    }

    // Cancelled: nothing happens.
    nextName.reset();
    choose (PresetBar::renameItemId);
    EXPECT_EQ (libraryFiles(), juce::StringArray ({"Bass line.preset", "Init.preset"}));
    EXPECT_TRUE (openAlerts().empty());
}

TEST_F (PresetLibraryMenuTest, DuplicatesGetNamesNotTakenAndLeaveTheCurrentPresetAlone)
{
    load ("Bass");
    choose (PresetBar::duplicateItemId);
    choose (PresetBar::duplicateItemId);

    EXPECT_EQ (libraryFiles(),
               juce::StringArray ({"Bass copy 2.preset", "Bass copy.preset", "Bass.preset", "Init.preset"}))
        << libraryFiles().joinIntoString (", ");
    EXPECT_EQ (bar().getConfigurationName(), "Bass");
    EXPECT_EQ (shown(), "Bass");
    EXPECT_EQ (presetFile::read (userPresetFolder().getChildFile ("Bass copy.preset")).toXmlString(),
               presetFile::read (userPresetFolder().getChildFile ("Bass.preset")).toXmlString());
    EXPECT_EQ (main->getEditor()->topBar.getPresetManager().getNumPresets(), 4);
}

TEST_F (PresetLibraryMenuTest, DeletingTheCurrentPresetAsksAndKeepsTheConfigurationUnsaved)
{
    load ("Bass");

    // Cancelled: the file stays.
    choose (PresetBar::deleteItemId);
    ASSERT_EQ (openAlerts().size(), 1u);
    EXPECT_TRUE (answerAlert ("Cancel"));
    EXPECT_EQ (libraryFiles(), juce::StringArray ({"Bass.preset", "Init.preset"}));

    // There is no trash in the test's home: the box says the file goes for good.
    choose (PresetBar::deleteItemId);
    ASSERT_EQ (openAlerts().size(), 1u);
    EXPECT_TRUE (openAlertTexts()[0].contains ("deleted for good")) << openAlertTexts()[0];
    EXPECT_TRUE (answerAlert ("Delete"));

    EXPECT_EQ (libraryFiles(), juce::StringArray ({"Init.preset"}));
    EXPECT_EQ ((int) state().getParameter (ids::channel_select, ids::globalBank), 3) << "the configuration stays";
    EXPECT_TRUE (bar().hasUnsavedChanges());
    EXPECT_EQ (shown(), "Bass *");
    EXPECT_EQ (main->getEditor()->topBar.getPresetManager().getNumPresets(), 1);

    // With no preset file behind the configuration, the preset items are off.
    bar().refreshMenu();
    for (juce::PopupMenu::MenuItemIterator it (*display().getRootMenu(), true); it.next();)
    {
        const auto id = it.getItem().itemID;
        if (id == PresetBar::renameItemId || id == PresetBar::deleteItemId || id == PresetBar::duplicateItemId)
        {
            EXPECT_FALSE (it.getItem().isEnabled) << it.getItem().text;
        }
    }

    choose (PresetBar::deleteItemId);
    EXPECT_TRUE (refusal().contains ("no preset file"));
}

TEST_F (PresetLibraryMenuTest, NewFoldersShowInTheMenuAndTheFileManagerIsAskedToShowThePreset)
{
    load ("Bass");
    nextName = "Live sets";
    choose (PresetBar::newFolderItemId);
    EXPECT_TRUE (userPresetFolder().getChildFile ("Live sets").isDirectory());

    juce::StringArray submenus;
    for (juce::PopupMenu::MenuItemIterator it (*display().getRootMenu(), true); it.next();)
        if (it.getItem().subMenu != nullptr)
            submenus.add (it.getItem().text);
    EXPECT_TRUE (submenus.contains ("Live sets")) << submenus.joinIntoString (", ");

    choose (PresetBar::newFolderItemId);
    EXPECT_TRUE (refusal().contains ("already taken"));

    choose (PresetBar::showInFolderItemId);
    EXPECT_EQ (revealed, juce::Array<juce::File> ({userPresetFolder().getChildFile ("Bass.preset")}));

    // A file added by another program appears after Refresh.
    writeChannelPreset ("Keys.preset", 7);
    choose (PresetBar::refreshItemId);
    EXPECT_EQ (main->getEditor()->topBar.getPresetManager().getNumPresets(), 3);
    EXPECT_EQ (shown(), "Bass");
}

TEST_F (PresetLibraryTest, TheEditorsSaveDialogSelectsTheNameBeforeTheExtension)
{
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
                    field->insertTextAtCaret ("Live set");
                    box->exitModalState (1);
                });
        });

    juce::FileChooser chooser ("Choose a file to save...", manager.getProposedSaveFile(), "*.preset", true);
    const auto chosen = manager.runSaveDialog (chooser);

    EXPECT_EQ (shownText, "preset_name.preset");
    EXPECT_EQ (selected, juce::Range<int> (0, 11));
    EXPECT_EQ (chosen, userPresetFolder().getChildFile ("Live set.preset"));
}
