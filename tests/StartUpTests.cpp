#include "PresetTestHelpers.h"
#include "app/MainComponent.h"
#include "editor/Vaxo.h"
#include "presets/PresetFile.h"
#include "storage/AtomicFile.h"
#include "support/RecordingMidiOutputs.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <sys/stat.h>
#include <thread>

using namespace preset_testing;

namespace
{
juce::File initPreset() { return userPresetFolder().getChildFile ("Init.preset"); }

// The program's content as it stands once start-up is over: built, and the message loop run so
// that the start-up preset was read (or reported) and every start-up message was handled.
struct StartedProgram
{
    StartedProgram() { testing_support::pumpMessages(); }
    ~StartedProgram() { dismissAlerts(); }

    RecordingMidiOutputs outputs;
    MainComponent main{outputs};
    Vaxo& editor = *main.getEditor();
    ControllerState& state = main.getControllerState();
};

// What each control of the editor shows, against what the model holds for it.
void expectControlsShowTheModel (StartedProgram& program)
{
    auto& editor = program.editor;
    auto& state = program.state;
    const auto global = [&state] (const juce::Identifier& id) { return state.getParameter (id, ids::globalBank); };
    const auto bankA = [&state] (const juce::Identifier& id) { return (double) state.getParameter (id, 0); };

    EXPECT_EQ (editor.midiChannelSlider.getValue(), (double) global (ids::channel_select));
    EXPECT_EQ (editor.screenBrightnessSlider.getValue(), (double) global (ids::screen_brightness));
    EXPECT_EQ (editor.ledBrightnessSlider.getValue(), (double) global (ids::led_brightness));
    EXPECT_EQ (editor.resolutionButtons[1].getToggleState(), (bool) global (ids::midi14BitToggle));
    EXPECT_EQ (editor.resolutionButtons[0].getToggleState(), !(bool) global (ids::midi14BitToggle));
    EXPECT_EQ (editor.viewButtons[1].getToggleState(), (bool) global (ids::default_view));
    EXPECT_EQ (editor.viewButtons[0].getToggleState(), !(bool) global (ids::default_view));

    for (size_t n = 0; n < 4; ++n)
    {
        SCOPED_TRACE (n);
        EXPECT_EQ (editor.ccSliders[n].getValue(), bankA (ids::faderCc[n]));
        EXPECT_EQ (editor.ccSliders[n + 4].getValue(), bankA (ids::buttonCc[n]));
        EXPECT_EQ (editor.rangeSliders[n].getMaxValue(), bankA (ids::maxMsb[n]));
        EXPECT_EQ (editor.rangeSliders[n].getMinValue(), bankA (ids::minMsb[n]));
    }

    for (size_t i = 0; i < ids::textIds.size(); ++i)
        EXPECT_EQ (editor.textEditors[i].getText(), state.getParameter (ids::textIds[i], 0).toString()) << i;
}

class StartUp : public PresetLibraryTest
{
};

// Ends the test program with a message when what it guards has not finished in time: a read that
// blocks would otherwise hang the program until the test runner gives up on it.
class Watchdog
{
public:
    Watchdog (int seconds, std::string whatToGuard)
        : what (std::move (whatToGuard)),
          thread (
              [this, seconds]
              {
                  std::unique_lock lock (mutex);
                  if (!done.wait_for (lock, std::chrono::seconds (seconds), [this] { return finished; }))
                  {
                      std::fprintf (stderr, "%s: still running after %d s\n", what.c_str(), seconds);
                      std::abort();
                  }
              })
    {
    }

    ~Watchdog()
    {
        {
            const std::lock_guard lock (mutex);
            finished = true;
        }
        done.notify_one();
        thread.join();
    }

private:
    std::string what;
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    std::thread thread;
};
} // namespace

// Whatever keeps the start-up preset from loading, the model holds the factory configuration and
// every control shows it, so the first edit and the first upload act on what is on screen.
TEST_F (StartUp, AfterAFailedStartUpLoadTheControlsShowTheFactoryConfiguration)
{
    const struct
    {
        const char* name;
        std::function<void()> prepare;
        const char* error;
    } cases[] = {
        {"broken file", [] { writeFile (initPreset(), "\x01\x02 not a preset"); },
         "Error while Loading XML. Could not parse preset"},
        {"wrong root", [] { writeFile (initPreset(), fixture ("wrong-root.preset").loadFileAsString()); },
         "Error while Loading Preset. Preset seems to be malformed and cannot be loaded into plugin"},
        {"a file where the preset folder should be",
         []
         {
             userPresetFolder().getParentDirectory().createDirectory();
             userPresetFolder().replaceWithText ("not a folder");
         },
         "Error while Loading XML. Could not parse preset"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        clearUserPresetFolder();
        c.prepare();

        StartedProgram program;
        EXPECT_EQ (openAlertTexts().joinIntoString ("|"), c.error);

        testing_support::DefaultModel factory;
        EXPECT_TRUE (program.state.tree.isEquivalentTo (factory.state.tree));
        expectControlsShowTheModel (program);

        // The first edit starts from what the screen shows: "+" on F2 goes from 17 to 18.
        program.editor.ccSliders[1].setValue (program.editor.ccSliders[1].getValue() + 1.0, juce::sendNotificationSync);
        EXPECT_EQ ((int) program.state.getParameter (ids::fader2_cc, 0), 18);
    }
    clearUserPresetFolder();
}

// Start-up reads the preset and writes nothing back: not a swapped range, not a clamped value, and
// nothing an undo could take back.
TEST_F (StartUp, TheModelEqualsTheStartUpPresetAndThereIsNothingToUndo)
{
    {
        testing_support::DefaultModel stored;
        stored.state.setParameter (ids::max1_msb, 20, 0);
        stored.state.setParameter (ids::min1_msb, 90, 0);
        stored.state.setParameter (ids::fader2_cc, 300, 0);
        stored.state.setParameter (ids::channel_select, 7, ids::globalBank);
        userPresetFolder().createDirectory();
        ASSERT_TRUE (savePresetToFile (stored.state.tree, initPreset()));
    }
    const auto expected = presetFile::load (initPreset(), ids::root);

    StartedProgram program;

    EXPECT_TRUE (openAlerts().empty());
    EXPECT_TRUE (program.state.tree.isEquivalentTo (expected)) << program.state.tree.toXmlString();
    EXPECT_EQ (program.state.getParameter (ids::max1_msb, 0), juce::var ("20"));
    EXPECT_EQ (program.state.getParameter (ids::min1_msb, 0), juce::var ("90"));
    EXPECT_EQ (program.state.getParameter (ids::fader2_cc, 0), juce::var ("300"));
    EXPECT_FALSE (program.main.getUndoManager().canUndo());
}

// A FIFO or a device where the editor reads at start or on a menu is not a file of ours: it is
// never opened, so the start goes on as if the path held nothing of use. Opening a FIFO that no
// program writes would wait forever; a device would be read without end.
TEST_F (StartUp, AFifoOrADeviceWhereTheEditorReadsNeitherBlocksNorSwampsIt)
{
    const auto library = getLibraryFolder ("vaxo");
    const auto uploads = UploadHistory::folderIn (library);
    const auto upload = uploads.getChildFile (UploadHistory::fileNameFor (juce::Time::getCurrentTime(), "Live"));
    const juce::File paths[] = {library.getChildFile ("vaxo.settings"), initPreset(),
                                userPresetFolder().getChildFile ("Sub/Pad.preset"), upload};

    const struct
    {
        const char* kind;
        std::function<void (const juce::File&)> make;
    } kinds[] = {
        {"a FIFO", [] (const juce::File& path) { ASSERT_EQ (::mkfifo (path.getFullPathName().toRawUTF8(), 0600), 0); }},
        {"a link to a device",
         [] (const juce::File& path) { ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (path, true)); }},
    };

    for (const auto& kind : kinds)
    {
        SCOPED_TRACE (kind.kind);
        library.deleteRecursively();

        for (const auto& path : paths)
        {
            path.getParentDirectory().createDirectory();
            kind.make (path);
        }

        {
            const Watchdog watchdog (30, std::string ("start-up with ") + kind.kind + " at every path it reads");
            StartedProgram program;
            auto& bar = program.editor.topBar.getPresetBar();

            testing_support::DefaultModel factory;
            EXPECT_TRUE (program.state.tree.isEquivalentTo (factory.state.tree));
            EXPECT_TRUE (program.main.getSettings().getWindowState().isEmpty());

            // The menu lists no upload it could not read, and an import of one is refused at once.
            bar.refreshMenu();
            EXPECT_TRUE (bar.getMenuUploads().isEmpty());
            dismissAlerts();
            bar.importSyx (upload);
            EXPECT_TRUE (openAlertTexts().joinIntoString ("|").contains ("not a readable file"))
                << openAlertTexts().joinIntoString ("|");
            dismissAlerts();
        }

        // Nothing of it was replaced by a file: none of them was the editor's to begin with.
        for (const auto& path : paths)
            EXPECT_FALSE (atomicFile::kindOf (path) == atomicFile::Kind::regularFile) << path.getFullPathName();
    }
    library.deleteRecursively();
}
