/*
 * Drives a PresetBar, built as the top bar builds it over a model holding the defaults and a
 * PresetManagerUI, through its buttons and its display, then checks what the model, the display,
 * the load counter and the alert boxes show. Clicks and loads run on the message loop, so each
 * action is followed by pumping messages before anything is checked. The cases cover the fixed
 * layout, first and later starts with Init.preset, stepping with wrap-around, broken presets,
 * saving, undo, a preset folder that cannot exist, and a snapshot of the whole editor.
 */
#include "PresetTestHelpers.h"
#include "app/MainComponent.h"
#include "presets/PresetBar.h"
#include "presets/PresetFile.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

using namespace preset_testing;

namespace
{
// Looks only at direct children. It returns the first child of the type, or, when a name is given,
// the first of that type with that name; nullptr when none matches.
template <typename ComponentType> ComponentType* findChild (juce::Component& parent, const juce::String& name = {})
{
    for (auto* child : parent.getChildren())
        if (auto* found = dynamic_cast<ComponentType*> (child);
            found != nullptr && (name.isEmpty() || child->getName() == name))
            return found;

    return nullptr;
}

// A stored text such as "11" converts to its number here just as a stored number does.
int channelOf (ControllerState& state) { return (int) state.getParameter (ids::channel_select, ids::globalBank); }

// A bar on a model filled with the defaults, as the top bar builds it, and its controls.
struct BarOnModel
{
    // 532 is four 66-pixel buttons plus a 268-pixel display, the split the layout test checks.
    BarOnModel() { bar.setBounds (0, 0, 532, 28); }

    // Members are built in declaration order, so the counter watches the tree before the bar can
    // load into it, and the bar receives a model and a manager that already exist; they are
    // destroyed in reverse, bar first.
    DefaultModel model;
    LoadCounter loads{model.state.tree};
    PresetManagerUI manager{productName};
    PresetBar bar{&model.state, &manager};

    juce::ComboBox& display() { return *findChild<juce::ComboBox> (bar); }
    // Buttons are told apart by their component names: undo, left, right and save.
    juce::Button& button (const char* name) { return *findChild<juce::DrawableButton> (bar, name); }

    void click (const char* name)
    {
        // JUCE's triggerClick only posts the click, so nothing happens until messages are pumped.
        button (name).triggerClick();
        testing_support::pumpMessages();
    }
};

using PresetBarTest = PresetLibraryTest;
} // namespace

TEST_F (PresetBarTest, ControlsShareTheWidthInFixedProportions)
{
    BarOnModel b;

    // Each button is 66 pixels wide, and the display takes the 268 between left and right.
    EXPECT_EQ (b.button ("undo").getBounds(), juce::Rectangle<int> (0, 0, 66, 28));
    EXPECT_EQ (b.button ("left").getBounds(), juce::Rectangle<int> (66, 0, 66, 28));
    EXPECT_EQ (b.display().getBounds(), juce::Rectangle<int> (132, 0, 268, 28));
    EXPECT_EQ (b.button ("right").getBounds(), juce::Rectangle<int> (400, 0, 66, 28));
    EXPECT_EQ (b.button ("save").getBounds(), juce::Rectangle<int> (466, 0, 66, 28));
}

TEST_F (PresetBarTest, FirstStartWritesInitAndLoadsItOnceTheMessageLoopRuns)
{
    BarOnModel b;
    const auto init = userPresetFolder().getChildFile ("Init.preset");

    ASSERT_TRUE (init.existsAsFile());
    EXPECT_EQ (b.loads.redirects, 0); // nothing is read during construction

    // Pumping runs the load the bar deferred, which is the first read of Init.
    testing_support::pumpMessages();

    EXPECT_EQ (b.loads.redirects, 1);
    EXPECT_EQ (b.display().getText(), "Init");
    // Init is the only preset, so it sits at index 0.
    EXPECT_EQ (b.bar.getCurrentIndex(), 0);
    EXPECT_EQ (b.manager.getCurrentPreset().file, init);
    EXPECT_TRUE (openAlerts().empty());
}

TEST_F (PresetBarTest, LaterStartLoadsTheStoredInitWithoutRewritingIt)
{
    // Written before the bar exists, so the bar finds Init already there and must load it rather
    // than write it.
    const auto init = writeChannelPreset ("Init.preset", 11);
    const auto stored = init.loadFileAsString();

    BarOnModel b;
    testing_support::pumpMessages();

    EXPECT_EQ (init.loadFileAsString(), stored);
    EXPECT_EQ (channelOf (b.model.state), 11);
}

TEST_F (PresetBarTest, ABrokenInitShowsTheErrorAndTheEditorKeepsTheDefaults)
{
    // Bytes that are no XML, so reading Init fails at the parse.
    writeFile (userPresetFolder().getChildFile ("Init.preset"), "\x01\x02 not a preset");

    BarOnModel b;
    // Taken before the deferred load runs, since that load is the step that could change the tree.
    const auto defaults = b.model.state.tree.createCopy();
    testing_support::pumpMessages();

    // The alert reads "Error while" followed by the failure's context, then its message.
    EXPECT_EQ (openAlertTexts().joinIntoString ("|"), "Error while Loading XML. Could not parse preset");
    EXPECT_TRUE (b.model.state.tree.isEquivalentTo (defaults));
    // A failed read loads nothing, so the counter stays at zero.
    EXPECT_EQ (b.loads.redirects, 0);
}

TEST_F (PresetBarTest, StepButtonsWrapAroundAndLoadEachPresetOnce)
{
    writeChannelPreset ("b.preset", 2);
    writeChannelPreset ("c.preset", 3);
    // Init sorts after c, so the listing ignores case.
    writeChannelPreset ("Init.preset", 9); // list: b, c, Init

    const struct
    {
        int from;
        const char* button;
        int to;
        const char* shown;
        int channel;
    } cases[] = {
        {2, "right", 0, "b", 2},
        {0, "left", 2, "Init", 9},
        {0, "right", 1, "c", 3},
        {1, "left", 0, "b", 2},
    };

    for (const auto& c : cases)
    {
        // A fresh bar for each case, so counts and alerts do not carry over.
        BarOnModel b;
        testing_support::pumpMessages();
        // A synchronous notification makes the choice take effect at once, before the pump.
        b.display().setSelectedItemIndex (c.from, juce::sendNotificationSync);
        testing_support::pumpMessages();
        ASSERT_EQ (b.bar.getCurrentIndex(), c.from);

        const auto loadsBefore = b.loads.redirects;
        b.click (c.button);

        EXPECT_EQ (b.bar.getCurrentIndex(), c.to) << c.from << " " << c.button;
        EXPECT_EQ (b.display().getText(), c.shown) << c.from << " " << c.button;
        EXPECT_EQ (channelOf (b.model.state), c.channel) << c.from << " " << c.button;
        // Each click loads exactly one preset, never two.
        EXPECT_EQ (b.loads.redirects - loadsBefore, 1) << c.from << " " << c.button;
    }
}

// The index stays at -1 only when the display reports no selection and the first preset then
// fails to load.
TEST_F (PresetBarTest, FromNoSelectionPreviousGoesToTheLastAndNextToTheFirst)
{
    // Well-formed XML with the wrong root type: it parses but fails as a preset. It also sorts
    // first.
    writeFile (userPresetFolder().getChildFile ("a-broken.preset"), "<settings/>");
    writeChannelPreset ("c.preset", 3);
    writeChannelPreset ("Init.preset", 9); // list: a-broken, c, Init

    const struct
    {
        const char* button;
        int to;
        const char* shown;
        int alerts;
    } cases[] = {{"left", 2, "Init", 0}, {"right", 0, "Init", 1}}; // a-broken fails: Init stays

    for (const auto& c : cases)
    {
        BarOnModel b;
        testing_support::pumpMessages();
        // Id 0 clears the display's selection, which is how the index reaches -1 here.
        b.display().setSelectedId (0, juce::sendNotificationSync);
        ASSERT_EQ (b.bar.getCurrentIndex(), -1);
        // Clears any alert left from setting up, so the count below belongs to the click alone.
        dismissAlerts();

        b.click (c.button);

        EXPECT_EQ (b.bar.getCurrentIndex(), c.to) << c.button;
        EXPECT_EQ (b.display().getText(), c.shown) << c.button;
        EXPECT_EQ ((int) openAlerts().size(), c.alerts) << c.button;
        dismissAlerts();
    }
}

TEST_F (PresetBarTest, SteppingOntoABrokenPresetShowsOneErrorAndKeepsTheConfiguration)
{
    writeFile (userPresetFolder().getChildFile ("a-broken.preset"), "<settings/>");
    // Init is loaded on start at index 1, so left steps back to the broken preset at 0.
    BarOnModel b; // list: a-broken, Init
    testing_support::pumpMessages();
    // A ValueTree copy is a second handle to the same tree, and == compares identity, so this
    // checks that the model still holds that very tree.
    const auto before = b.model.state.tree;

    b.click ("left");

    EXPECT_EQ (openAlertTexts().joinIntoString ("|"),
               "Error while Loading Preset. Preset seems to be malformed and cannot be loaded into plugin");
    EXPECT_EQ (b.bar.getCurrentIndex(), 0);    // the next step goes on from the broken preset
    EXPECT_EQ (b.display().getText(), "Init"); // what the model still holds
    EXPECT_EQ (b.model.state.tree, before);
}

TEST_F (PresetBarTest, AChoiceThatFailsLeavesTheLoadedPresetShownAndCanBeTriedAgain)
{
    const auto broken = writeFile (userPresetFolder().getChildFile ("Bass.preset"), "<settings/>");
    BarOnModel b; // list: Bass, Init
    testing_support::pumpMessages();

    // An asynchronous notification goes through the message loop, as a choice from the display's
    // menu does.
    b.display().setSelectedItemIndex (0, juce::sendNotificationAsync); // as a choice from the menu
    testing_support::pumpMessages();

    EXPECT_EQ (openAlerts().size(), 1u);
    EXPECT_EQ (b.display().getText(), "Init");
    // Channel 1 is the default held by the Init written on start.
    EXPECT_EQ (channelOf (b.model.state), 1);
    dismissAlerts();

    // Once repaired, choosing it again loads it.
    broken.deleteFile();
    writeChannelPreset ("Bass.preset", 5);
    // The display went back to Init after the failure, so index 0 is a new choice and loads again.
    b.display().setSelectedItemIndex (0, juce::sendNotificationAsync);
    testing_support::pumpMessages();

    EXPECT_TRUE (openAlerts().empty());
    EXPECT_EQ (b.display().getText(), "Bass");
    EXPECT_EQ (channelOf (b.model.state), 5);
}

TEST_F (PresetBarTest, AfterASaveTheDisplayNamesTheSavedPresetAndStepsGoOnFromIt)
{
    writeChannelPreset ("b.preset", 2);
    BarOnModel b; // list: b, Init
    testing_support::pumpMessages();

    const auto saved = userPresetFolder().getChildFile ("m.preset");
    // Replaces the save dialog with a fixed answer, so the save runs without a window.
    b.manager.runSaveDialog = [&saved] (juce::FileChooser&) { return saved; };
    b.click ("save"); // list: b, Init, m

    EXPECT_EQ (b.display().getText(), "m");
    // m sorts after Init, so the saved preset is the last of three.
    EXPECT_EQ (b.bar.getCurrentIndex(), 2);

    b.click ("right"); // from m, the last, round to b
    EXPECT_EQ (b.display().getText(), "b");
    EXPECT_EQ (channelOf (b.model.state), 2);
}

TEST_F (PresetBarTest, ChoosingAPresetInTheDisplayLoadsItOnce)
{
    writeChannelPreset ("Bass.preset", 5);
    BarOnModel b;
    testing_support::pumpMessages();
    const auto loadsBefore = b.loads.redirects;

    b.display().setSelectedItemIndex (0, juce::sendNotificationAsync);
    testing_support::pumpMessages();

    EXPECT_EQ (b.loads.redirects - loadsBefore, 1);
    EXPECT_EQ (channelOf (b.model.state), 5);
    EXPECT_EQ (b.bar.getCurrentIndex(), 0);
}

TEST_F (PresetBarTest, UndoTakesBackTheLastEditAndSurvivesAPresetLoad)
{
    writeChannelPreset ("Bass.preset", 5);
    BarOnModel b;
    testing_support::pumpMessages();

    // With no recorded edit, undo leaves Init's channel of 1.
    b.click ("undo"); // nothing recorded yet
    EXPECT_EQ (channelOf (b.model.state), 1);

    // Opening a transaction makes the following edit its own undo step.
    b.model.undoManager.beginNewTransaction();
    b.model.state.setParameter (ids::channel_select, 8, ids::globalBank);
    b.click ("undo");
    EXPECT_EQ (channelOf (b.model.state), 1);

    b.model.undoManager.beginNewTransaction();
    b.model.state.setParameter (ids::channel_select, 8, ids::globalBank);
    b.click ("left"); // the edit is unsaved: asked first, then Bass loads; the history stays
    // Presses Discard on the question the unsaved edit raised; the assertion fails if no such
    // question is open.
    ASSERT_TRUE (testing_support::answerAlert ("Discard"));
    EXPECT_EQ (channelOf (b.model.state), 5);
    EXPECT_TRUE (b.model.undoManager.canUndo());
}

TEST_F (PresetBarTest, WithoutAnyPresetTheStepButtonsDoNothing)
{
    // A file where the folder should be: nothing can be listed or written.
    writeFile (userPresetFolder(), "in the way");

    // Nothing can be written where the folder should be, so the start-up read fails and reports a
    // parse error.
    BarOnModel b;
    testing_support::pumpMessages();
    EXPECT_EQ (openAlertTexts().joinIntoString ("|"), "Error while Loading XML. Could not parse preset");
    dismissAlerts();
    EXPECT_EQ (b.manager.getNumPresets(), 0);

    b.click ("right");
    b.click ("left");

    EXPECT_EQ (b.loads.redirects, 0);
    // With no presets the index stays at 0, not -1, and no step loads anything.
    EXPECT_EQ (b.bar.getCurrentIndex(), 0);
    EXPECT_TRUE (openAlerts().empty());
    // Removes the file that stands where the folder would be.
    userPresetFolder().deleteFile();
}

TEST_F (PresetBarTest, ASaveThatFailsShowsTheSavingError)
{
    BarOnModel b;
    testing_support::pumpMessages();
    const auto init = userPresetFolder().getChildFile ("Init.preset");
    b.manager.runSaveDialog = [&init] (juce::FileChooser&) { return init; };
    const auto stored = init.loadFileAsString();

    // With SIGXFSZ ignored, a write past the file size limit fails with an error instead of ending
    // the process.
    signal (SIGXFSZ, SIG_IGN);
    rlimit previous{};
    getrlimit (RLIMIT_FSIZE, &previous);
    auto tiny = previous;
    // 100 bytes is less than a saved preset, so the write stops part-way.
    tiny.rlim_cur = 100;
    setrlimit (RLIMIT_FSIZE, &tiny);
    // The click is only posted, so messages are pumped while the limit still holds. The limit is
    // restored before any assertion could return early.
    b.button ("save").triggerClick();
    testing_support::pumpMessages();
    setrlimit (RLIMIT_FSIZE, &previous);

    ASSERT_EQ (openAlerts().size(), 1u);
    EXPECT_TRUE (openAlertTexts()[0].startsWith ("Error while Saving. The preset file could not be written"));
    // The failed save leaves the old Init in place.
    EXPECT_EQ (init.loadFileAsString(), stored);
}

// Writes the editor with its preset bar to a picture (preset-bar.png in the build folder) and
// checks that each icon and the preset's name are drawn where they belong.
TEST_F (PresetBarTest, RendersItsIconsAndThePresetNameInsideTheEditor)
{
    MainComponent main;
    // Lets the bar's deferred load of Init run before the snapshot is taken.
    testing_support::pumpMessages();

    const auto image = main.createComponentSnapshot (main.getLocalBounds());
    // JUCE's FileOutputStream appends to an existing file, so the old picture is deleted first.
    juce::File (VAXO_BINARY_DIR).getChildFile ("preset-bar.png").deleteFile();
    juce::FileOutputStream out (juce::File (VAXO_BINARY_DIR).getChildFile ("preset-bar.png"));
    juce::PNGImageFormat().writeImageToStream (image, out);

    // First tries the path through the first child at each of the three levels.
    auto* bar = findChild<PresetBar> (*findChild<juce::Component> (*findChild<juce::Component> (main)));

    // Otherwise searches the direct children of every grandchild of the editor; the last match
    // wins.
    if (bar == nullptr)
        for (auto* child : main.getChildren())
            for (auto* grandChild : child->getChildren())
                if (auto* found = findChild<PresetBar> (*grandChild))
                    bar = found;

    ASSERT_NE (bar, nullptr);
    // Maps a component's bounds into the editor's coordinates, which are those of the snapshot.
    const auto inMain = [&main] (juce::Component& c) { return main.getLocalArea (&c, c.getLocalBounds()); };

    // Counts the pixels brighter than one half, which is what drawn icons and text are expected to
    // produce.
    const auto brightPixelsIn = [&image] (juce::Rectangle<int> area)
    {
        int count = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (image.getPixelAt (x, y).getBrightness() > 0.5f)
                    ++count;
        return count;
    };

    // More than three bright pixels means the icon was drawn inside its own button.
    for (auto* name : {"undo", "left", "right", "save"})
        EXPECT_GT (brightPixelsIn (inMain (*findChild<juce::DrawableButton> (*bar, name))), 3) << name;

    // More than ten bright pixels in the display is taken as the drawn preset name.
    EXPECT_GT (brightPixelsIn (inMain (*findChild<juce::ComboBox> (*bar))), 10);
}
