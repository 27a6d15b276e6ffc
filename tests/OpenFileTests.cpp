// A file handed to the editor from outside (named on its command line, handed over by a later
// start, double-clicked in a file manager) opens as the preset menu or the .syx import would open
// it. Each case goes in through the main window's entry for such files, from the command line's
// arguments, as the application hands them on.
#include "PresetTestHelpers.h"
#include "app/CommandLineFile.h"
#include "app/MainComponent.h"
#include "app/VaxoApplication.h"
#include "device/ConfigurationMessages.h"
#include "editor/Vaxo.h"
#include "presets/PresetFile.h"
#include "support/Display.h"
#include "support/RecordingMidiOutputs.h"
#include "support/ScriptedMidiInputs.h"

#include <gtest/gtest.h>

using namespace preset_testing;
using testing_support::answerAlert;
using testing_support::pumpMessages;

namespace
{
int channelIn (const juce::File& file)
{
    const auto tree = presetFile::read (file);
    for (const auto& list : tree)
        for (const auto& node : list)
            if (node[ids::id].toString() == ids::channel_select.toString())
                return (int) node[ids::value];
    return -1;
}

// The three messages of an upload; with `controllerBeyondTheControl`, fader 1 of bank A sends a
// controller number (127) that its control does not offer.
juce::File writeSyx (const juce::File& file, int channel, bool controllerBeyondTheControl = false)
{
    DefaultModel model;
    model.state.setParameter (ids::channel_select, channel, ids::globalBank);
    if (controllerBeyondTheControl)
        model.state.setParameter (ids::faderCc[0], 127, 0);
    const auto bytes = frameConfigurationMessages (buildConfigurationMessages (sysex::deviceCode, model.state));
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    file.appendData (bytes.getData(), bytes.getSize());
    return file;
}

// The program's main window as the application opens it, with the start-up preset read, and a
// folder outside the library for files from elsewhere.
class OpenFileTest : public PresetLibraryTest
{
protected:
    void SetUp() override
    {
        PresetLibraryTest::SetUp();

        if (!testing_support::displayAvailable())
            GTEST_SKIP() << "no X display for the window";

        outside.createDirectory();
        writeChannelPreset ("Bass.preset", 3);

        window = std::make_unique<vaxoApplication::MainWindow> ("vaxo", outputs, inputs);
        pumpMessages();
        ASSERT_EQ (bar().getConfigurationName(), "Init");

        manager().runSaveDialog = [this] (juce::FileChooser&)
        {
            ++saveDialogs;
            return juce::File();
        };
    }

    void TearDown() override
    {
        dismissAlerts();
        if (window != nullptr)
            content().getWriter().waitUntilIdle();
        window.reset();
        outside.deleteRecursively();
        PresetLibraryTest::TearDown();
    }

    MainComponent& content() { return *dynamic_cast<MainComponent*> (window->getContentComponent()); }
    Vaxo& editor() { return *content().getEditor(); }
    PresetBar& bar() { return editor().topBar.getPresetBar(); }
    PresetManagerUI& manager() { return editor().topBar.getPresetManager(); }
    int channel() { return (int) content().getControllerState().getParameter (ids::channel_select, ids::globalBank); }

    juce::ComboBox& display()
    {
        for (auto* child : bar().getChildren())
            if (auto* box = dynamic_cast<juce::ComboBox*> (child))
                return *box;
        throw std::logic_error ("the preset bar has no display");
    }

    juce::String shown() { return display().getText(); }

    // What the application does with its command line: the file it names, opened in the window.
    void start (const juce::StringArray& arguments, const juce::File& workingDirectory)
    {
        window->openFile (commandLineFile::find (arguments, workingDirectory));
        pumpMessages();
    }

    void setChannel (int value)
    {
        content().getUndoManager().beginNewTransaction();
        editor().midiChannelSlider.setValue (value, juce::sendNotificationSync);
        pumpMessages();
    }

    // Init loaded again, whatever was unsaved.
    void backToInit()
    {
        window->openFile (manager().getInitPresetFile());
        pumpMessages();
        if (bar().isAsking())
            answerAlert ("Discard");
        ASSERT_EQ (channel(), 1);
        ASSERT_EQ (shown(), "Init");
    }

    // Ctrl+S as the user presses it: the window passes it on to the editor's commands.
    void pressSaveKey()
    {
        ASSERT_NE (window->getPeer(), nullptr);
        window->getPeer()->handleKeyPress (juce::KeyPress ('s', juce::ModifierKeys::commandModifier, 0));
        pumpMessages();
    }

    const juce::File outside = juce::File::createTempFile ("vaxo-elsewhere");
    RecordingMidiOutputs outputs;
    ScriptedMidiInputs inputs;
    std::unique_ptr<vaxoApplication::MainWindow> window;
    int saveDialogs = 0;
};
} // namespace

// What a start with a file leaves on screen, for the kinds of files a user hands the editor.
TEST_F (OpenFileTest, AFileOnTheCommandLineOpensAsThePresetMenuOrTheImportWould)
{
    writeFile (outside.getChildFile ("not a preset.preset"), "plain text");
    writeFile (outside.getChildFile ("other program.preset"), "<?xml version=\"1.0\"?>\n<settings/>\n");
    writeFile (outside.getChildFile ("notes.txt"), "<vaxo/>");
    writeSyx (outside.getChildFile ("from a friend.syx"), 11);
    writeSyx (outside.getChildFile ("far.syx"), 4, true);
    writeFile (outside.getChildFile ("broken.syx"), "not SysEx");
    {
        DefaultModel model;
        model.state.setParameter (ids::channel_select, 9, ids::globalBank);
        ASSERT_TRUE (savePresetToFile (model.state.tree, outside.getChildFile ("Live set.preset")));
    }

    struct Case
    {
        const char* what;
        juce::StringArray arguments;
        bool fromLibrary; // the working directory: the library, or the folder outside it
        int channel;      // what the configuration holds afterwards
        juce::String shown;
        bool unsaved;
        juce::String box; // the start of the box shown, or empty for none
    };

    const Case cases[] = {
        {"a preset of the library, by a relative path", {"Bass.preset"}, true, 3, "Bass", false, {}},
        {"a preset elsewhere, by its full path",
         {outside.getChildFile ("Live set.preset").getFullPathName()},
         false,
         9,
         "Live set",
         false,
         {}},
        {"a preset beside the virtual unit's option",
         {"--virtual-unit", "Live set.preset"},
         false,
         9,
         "Live set",
         false,
         {}},
        {"a .syx file", {"from a friend.syx"}, false, 11, "from a friend *", true, {}},
        {"a .syx file with a value its control does not offer",
         {"far.syx"},
         false,
         4,
         "far *",
         true,
         "Values outside their controls. far.syx holds 1 value"},
        {"a .syx file that is no configuration",
         {"broken.syx"},
         false,
         1,
         "Init",
         false,
         "Error while Importing .syx. "},
        {"a preset that does not exist", {"gone.preset"}, false, 1, "Init", false, "Error while Loading XML. "},
        {"a file that is not XML", {"not a preset.preset"}, false, 1, "Init", false, "Error while Loading XML. "},
        {"another program's .preset",
         {"other program.preset"},
         false,
         1,
         "Init",
         false,
         "Error while Loading Preset. Preset seems to be malformed"},
        {"a file of another kind", {"notes.txt"}, false, 1, "Init", false, "Error while Opening a File. "},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);

        // Each start begins from Init, as a fresh start would.
        backToInit();

        start (c.arguments, c.fromLibrary ? userPresetFolder() : outside);

        EXPECT_EQ (channel(), c.channel);
        EXPECT_EQ (shown(), c.shown);
        EXPECT_EQ (bar().hasUnsavedChanges(), c.unsaved);

        const auto texts = openAlertTexts();
        if (c.box.isEmpty())
        {
            EXPECT_TRUE (texts.isEmpty()) << texts.joinIntoString ("\n");
        }
        else
        {
            ASSERT_EQ (texts.size(), 1) << texts.joinIntoString ("\n");
            EXPECT_TRUE (texts[0].startsWith (c.box)) << texts[0];
        }

        dismissAlerts();
    }
}

// The menu's way of reporting a preset that cannot be loaded is the one a start with that file gets.
TEST_F (OpenFileTest, AnUnloadablePresetIsReportedAsTheMenuReportsIt)
{
    const auto broken = writeFile (userPresetFolder().getChildFile ("Broken.preset"), "<?xml version=\"1.0\"?>\n<x/>");
    manager().refreshPresetList();

    const auto index = manager().getPresetIndex (manager().makePresetInfo (broken));
    ASSERT_EQ (manager().getPreset (index).file, broken);
    display().setSelectedId (display().getItemId (index), juce::sendNotificationAsync);
    pumpMessages();
    const auto fromMenu = openAlertTexts();
    dismissAlerts();

    start ({"Broken.preset"}, userPresetFolder());
    EXPECT_EQ (openAlertTexts(), fromMenu);
    ASSERT_EQ (fromMenu.size(), 1);
    EXPECT_EQ (shown(), "Init");
}

// Saving goes back to the file that was opened, even outside the library, without a dialog.
TEST_F (OpenFileTest, TheSaveKeyWritesOverAPresetOpenedFromOutsideTheLibrary)
{
    const auto file = outside.getChildFile ("Live set.preset");
    {
        DefaultModel model;
        model.state.setParameter (ids::channel_select, 9, ids::globalBank);
        ASSERT_TRUE (savePresetToFile (model.state.tree, file));
    }

    start ({file.getFileName()}, outside);
    ASSERT_EQ (channel(), 9);

    setChannel (12);
    EXPECT_EQ (shown(), "Live set *");

    pressSaveKey();
    EXPECT_EQ (saveDialogs, 0);
    EXPECT_EQ (channelIn (file), 12);
    EXPECT_EQ (shown(), "Live set");
    EXPECT_FALSE (bar().hasUnsavedChanges());
    EXPECT_FALSE (userPresetFolder().getChildFile ("Live set.preset").exists());
}

// Unsaved changes are not lost to a file from outside without the preset menu's question.
TEST_F (OpenFileTest, UnsavedChangesAreAskedAboutFirst)
{
    const auto syx = writeSyx (outside.getChildFile ("from a friend.syx"), 11);

    struct Case
    {
        const char* what;
        juce::StringArray arguments;
        const char* answer;
        int channel;
        juce::String question;
    };

    const Case cases[] = {
        {"a preset, kept",
         {"Bass.preset"},
         "Cancel",
         5,
         "Unsaved changes. \"Init\" has changes that are not saved in a "
         "preset. Save them before loading another preset?"},
        {"a preset, discarded", {"Bass.preset"}, "Discard", 3, "Unsaved changes. "},
        {"a .syx file, kept", {syx.getFullPathName()}, "Cancel", 5, "Unsaved changes. "},
        {"a .syx file, discarded",
         {syx.getFullPathName()},
         "Discard",
         11,
         "Unsaved changes. \"Init\" has changes that are not saved in a preset. Save them before importing from a "
         "friend.syx?"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        backToInit();
        setChannel (5);

        start (c.arguments, userPresetFolder());
        EXPECT_EQ (channel(), 5) << "changed before the answer";

        const auto texts = openAlertTexts();
        ASSERT_EQ (texts.size(), 1);
        EXPECT_TRUE (texts[0].startsWith (c.question)) << texts[0];

        ASSERT_TRUE (answerAlert (c.answer));
        EXPECT_EQ (channel(), c.channel);
        EXPECT_TRUE (openAlerts().empty());
    }
}

// A file that arrives while a question waits (a later start, say) opens once it is answered, as if
// chosen after it; it is neither dropped nor opened behind the question's back.
TEST_F (OpenFileTest, AFileArrivingWhileAQuestionWaitsOpensOnceItIsAnswered)
{
    const auto keys = writeChannelPreset ("Keys.preset", 7);
    manager().refreshPresetList();
    setChannel (5);

    start ({"Bass.preset"}, userPresetFolder());
    ASSERT_TRUE (bar().isAsking());

    start ({"Keys.preset"}, userPresetFolder());
    EXPECT_EQ (openAlerts().size(), 1u);
    EXPECT_EQ (channel(), 5);

    // Bass is loaded; Keys then replaces it at once, since nothing is unsaved any more.
    ASSERT_TRUE (answerAlert ("Discard"));
    ASSERT_TRUE (testing_support::runMessageLoopUntil ([this] { return channel() == 7; }));
    EXPECT_EQ (shown(), "Keys");
    EXPECT_TRUE (openAlerts().empty());
}

TEST (CommandLineFile, FindsTheFileAmongTheOptions)
{
    const juce::File here ("/home/user/presets");

    struct Case
    {
        juce::StringArray arguments;
        juce::File expected;
    };

    const Case cases[] = {
        {{}, {}},
        {{"--virtual-unit"}, {}},
        {{"Live.preset"}, here.getChildFile ("Live.preset")},
        {{"../Live.preset"}, juce::File ("/home/user/Live.preset")},
        {{"/tmp/a b.preset"}, juce::File ("/tmp/a b.preset")},
        {{"--virtual-unit", "a.syx", "b.syx"}, here.getChildFile ("a.syx")},
        {{"--an-option-of-tomorrow", "a.preset"}, here.getChildFile ("a.preset")},
        {{"--", "--virtual-unit"}, here.getChildFile ("--virtual-unit")},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.arguments.joinIntoString (" "));
        EXPECT_EQ (commandLineFile::find (c.arguments, here), c.expected);
    }

    EXPECT_TRUE (commandLineFile::namesFileByFullPath ({"--virtual-unit", "/tmp/a.preset"}));
    EXPECT_FALSE (commandLineFile::namesFileByFullPath ({"a.preset"}));
}

// Windows hands a later start's command line over as one text, with spaces inside quotes.
TEST (CommandLineFile, SplitsACommandLineHandedOverAsText)
{
    EXPECT_EQ (commandLineFile::split ("\"C:\\Users\\Ana\\My presets\\Live set.preset\""),
               juce::StringArray ("C:\\Users\\Ana\\My presets\\Live set.preset"));
    EXPECT_EQ (commandLineFile::split ("--virtual-unit  \"D:\\a b.syx\" "),
               juce::StringArray ("--virtual-unit", "D:\\a b.syx"));
    EXPECT_TRUE (commandLineFile::split ("").isEmpty());
}
