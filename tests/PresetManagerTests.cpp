#include "PresetTestHelpers.h"
#include "presets/PresetException.h"
#include "presets/PresetFile.h"
#include "presets/PresetManagerUI.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <signal.h>
#include <sys/resource.h>

using namespace preset_testing;

namespace
{
// Records what the manager tells its listeners, in order, together with what the model and the
// manager held at that moment.
struct RecordingListener final : PresetManagerListener
{
    explicit RecordingListener (PresetManager& managerToWatch, juce::ValueTree* treeToWatch = nullptr)
        : manager (managerToWatch), tree (treeToWatch)
    {
        manager.addListener (this);
    }

    void presetChanged (PresetInfo preset, int index) override
    {
        events.add ("changed " + preset.name + " " + juce::String (index));
        currentWhenChanged = manager.getCurrentPreset().name;

        if (tree != nullptr)
            channelWhenChanged =
                tree->getChildWithName (ids::gList).getChildWithProperty (ids::id, "channel_select")[ids::value];
    }

    void presetListChanged (int numPresets, juce::PopupMenu menu) override
    {
        events.add ("list " + juce::String (numPresets));
        lastMenu = menu;
    }

    PresetManager& manager;
    juce::ValueTree* tree;
    juce::StringArray events;
    juce::String currentWhenChanged;
    juce::var channelWhenChanged;
    juce::PopupMenu lastMenu;
};

// Every node of a preset tree in document order, as "TYPE id=value", so that a difference names
// the first node that is out of place.
std::vector<std::string> describeNodes (const juce::ValueTree& tree)
{
    std::vector<std::string> nodes;
    nodes.push_back (tree.getType().toString().toStdString());

    for (const auto& list : tree)
    {
        nodes.push_back (list.getType().toString().toStdString());
        for (const auto& node : list)
            nodes.push_back ((node.getType().toString() + " " + node[ids::id].toString() + "="
                              + node[ids::value].toString())
                                 .toStdString());
    }

    return nodes;
}

// Describes a menu as nested text: "name#id" for items, "[title: ...]" for submenus.
juce::String describe (const juce::PopupMenu& menu)
{
    juce::StringArray parts;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();

        if (item.subMenu != nullptr)
            parts.add ("[" + item.text + ": " + describe (*item.subMenu) + "]");
        else
            parts.add (item.text + "#" + juce::String (item.itemID));
    }

    return parts.joinIntoString (" ");
}

juce::StringArray namesOf (const PresetManager& manager)
{
    juce::StringArray names;

    for (int i = 0; i < manager.getNumPresets(); ++i)
        names.add (manager.getPreset (i).name);

    return names;
}

juce::var channelOf (const juce::ValueTree& tree)
{
    return tree.getChildWithName (ids::gList).getChildWithProperty (ids::id, "channel_select")[ids::value];
}

// A preset holding the default configuration with another MIDI channel.
juce::File writeChannelPreset (const juce::File& file, int channel)
{
    DefaultModel model;
    model.state.setParameter (ids::channel_select, channel, ids::globalBank);
    file.getParentDirectory().createDirectory();
    EXPECT_TRUE (savePresetToFile (model.state.tree, file));
    return file;
}

// Makes the next preset write fail part-way, as a full disk would.
struct FailingWrites
{
    FailingWrites()
    {
        signal (SIGXFSZ, SIG_IGN);
        getrlimit (RLIMIT_FSIZE, &previous);
        auto tiny = previous;
        tiny.rlim_cur = 100;
        setrlimit (RLIMIT_FSIZE, &tiny);
    }

    ~FailingWrites() { setrlimit (RLIMIT_FSIZE, &previous); }

    rlimit previous{};
};

using PresetManagerTest = PresetLibraryTest;
} // namespace

TEST_F (PresetManagerTest, CreatesTheUserFolderWithItsParents)
{
    ASSERT_FALSE (userPresetFolder().exists());
    PresetManagerUI manager (productName);
    EXPECT_TRUE (userPresetFolder().isDirectory());
    EXPECT_EQ (manager.getUserPresetFolder(), userPresetFolder());
}

TEST_F (PresetManagerTest, ListsFilesInNaturalOrderThenSubfoldersDepthFirst)
{
    const auto folder = userPresetFolder();

    for (auto* name : {"b.preset", "A10.preset", "a2.preset", "Caps.PRESET", "notes.txt", "Pads/x.preset",
                       "Pads/Deep/y.preset", "Leads/z.Preset"})
        writeFile (folder.getChildFile (name), "<vaxo/>");

    folder.getChildFile ("Empty").createDirectory();

    PresetManagerUI manager (productName);
    RecordingListener listener (manager);
    manager.refreshPresetList();

    EXPECT_EQ (namesOf (manager).joinIntoString (","), "a2,A10,b,Caps,z,x,y");
    EXPECT_EQ (listener.events.joinIntoString ("|"), "list 7");
    EXPECT_EQ (describe (listener.lastMenu), "[User Presets: a2#1 A10#2 b#3 Caps#4 [Empty: ] [Leads: z#5] "
                                             "[Pads: x#6 [Deep: y#7]]]");
    ASSERT_NE (manager.getPresetMenu(), nullptr);
    EXPECT_EQ (describe (*manager.getPresetMenu()), describe (listener.lastMenu));

    // The combo box walks the menu the same way, so its item index is the list index.
    juce::ComboBox box;
    *box.getRootMenu() = listener.lastMenu;

    for (int i = 0; i < manager.getNumPresets(); ++i)
    {
        EXPECT_EQ (box.getItemId (i), i + 1);
        EXPECT_EQ (box.getItemText (i), manager.getPreset (i).name);
    }
}

TEST_F (PresetManagerTest, AFolderLinkedBackIntoTheLibraryIsNotFollowedRoundInCircles)
{
    writeFile (userPresetFolder().getChildFile ("a/one.preset"), "<vaxo/>");
    userPresetFolder().getChildFile ("a/loop").createSymbolicLink (userPresetFolder(), true);

    PresetManagerUI manager (productName);
    manager.refreshPresetList();

    EXPECT_EQ (namesOf (manager).joinIntoString (","), "one");
}

TEST_F (PresetManagerTest, TheBaseManagerListsEveryPresetBelowTheUserFolder)
{
    for (auto* name : {"one.preset", "Sub/two.PRESET", "Sub/skip.txt"})
        writeFile (userPresetFolder().getChildFile (name), "<vaxo/>");

    PresetManager manager (productName);
    RecordingListener listener (manager);
    manager.refreshPresetList();

    auto names = namesOf (manager);
    names.sort (true);
    EXPECT_EQ (names.joinIntoString (","), "one,two");
    EXPECT_EQ (listener.events.joinIntoString ("|"), "list 2");
    EXPECT_EQ (describe (listener.lastMenu), "");
}

TEST_F (PresetManagerTest, IndexLookupsFallBackToTheFirstPreset)
{
    writeFile (userPresetFolder().getChildFile ("a.preset"), "<vaxo/>");
    writeFile (userPresetFolder().getChildFile ("b.preset"), "<vaxo/>");
    PresetManagerUI manager (productName);
    manager.refreshPresetList();

    EXPECT_EQ (manager.getPreset (1).name, "b");

    for (int index : {-1, 2, 99})
        EXPECT_EQ (manager.getPreset (index).name, "a") << index;

    EXPECT_EQ (manager.getPresetIndex (manager.makePresetInfo (userPresetFolder().getChildFile ("b.preset"))), 1);
    EXPECT_EQ (manager.getPresetIndex (manager.makePresetInfo (juce::File ("/elsewhere/b.preset"))), 0);
}

TEST_F (PresetManagerTest, LoadingReplacesTheTreeThenTellsTheListenerThenMakesItCurrentThenAnnounces)
{
    writeChannelPreset (userPresetFolder().getChildFile ("a.preset"), 3);
    const auto target = writeChannelPreset (userPresetFolder().getChildFile ("b.preset"), 9);

    DefaultModel model;
    PresetManagerUI manager (productName);
    manager.refreshPresetList();
    RecordingListener listener (manager, &model.state.tree);

    juce::StringArray treeEvents;
    juce::String currentWhenAnnounced;

    struct TreeWatcher final : juce::ValueTree::Listener
    {
        std::function<void (juce::String)> record;
        void valueTreeRedirected (juce::ValueTree&) override { record ("redirected"); }
        void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& p) override { record (p.toString()); }
    } watcher;

    watcher.record = [&] (juce::String e)
    {
        treeEvents.add (e);
        currentWhenAnnounced = manager.getCurrentPreset().name;
    };
    model.state.tree.addListener (&watcher);

    manager.loadPreset (manager.makePresetInfo (target), model.state.tree);
    model.state.tree.removeListener (&watcher);

    EXPECT_EQ (treeEvents.joinIntoString ("|"), "redirected|HOST_SETSTATE_REQUEST");
    EXPECT_EQ (listener.events.joinIntoString ("|"), "changed b 1");
    EXPECT_EQ (listener.channelWhenChanged, juce::var ("9")); // the tree was replaced before
    EXPECT_EQ (listener.currentWhenChanged, "");              // and the preset made current after
    EXPECT_EQ (currentWhenAnnounced, "b");
    EXPECT_EQ (manager.getCurrentPreset().file, target);
    EXPECT_EQ (model.state.getParameter (ids::channel_select, ids::globalBank), juce::var ("9"));
}

TEST_F (PresetManagerTest, AFailedLoadChangesNothingAndSaysWhy)
{
    const juce::File badFolder = userPresetFolder();
    const struct
    {
        juce::File file;
        const char* message;
        const char* context;
    } cases[] = {
        {fixture ("not-xml.preset"), "Could not parse preset", "Loading XML"},
        {fixture ("empty.preset"), "Could not parse preset", "Loading XML"},
        {badFolder.getChildFile ("gone.preset"), "Could not parse preset", "Loading XML"},
        {fixture ("wrong-root.preset"), "Preset seems to be malformed and cannot be loaded into plugin",
         "Loading Preset"},
        {writeFile (badFolder.getChildFile ("text.preset"), "<vaxo>words</vaxo>"), "Preset is invalid",
         "Loading Value Tree"},
    };

    DefaultModel model;
    PresetManagerUI manager (productName);
    manager.loadInitPreset (model.state.tree);
    RecordingListener listener (manager);
    LoadCounter loads (model.state.tree);
    const auto treeBefore = model.state.tree;
    const auto currentBefore = manager.getCurrentPreset();

    for (const auto& c : cases)
    {
        try
        {
            manager.loadPreset (manager.makePresetInfo (c.file), model.state.tree);
            ADD_FAILURE() << "loaded " << c.file.getFullPathName();
        }
        catch (const PresetException& e)
        {
            EXPECT_STREQ (e.what(), c.message) << c.file.getFullPathName();
            EXPECT_EQ (e.getContext(), c.context) << c.file.getFullPathName();
        }

        EXPECT_EQ (model.state.tree, treeBefore); // the very same tree object
        EXPECT_EQ (manager.getCurrentPreset(), currentBefore);
    }

    EXPECT_TRUE (listener.events.isEmpty());
    EXPECT_EQ (loads.redirects + loads.announcements, 0);
}

TEST_F (PresetManagerTest, APresetLackingParametersLoadsCompleteWithoutTouchingTheUndoHistory)
{
    DefaultModel model;
    model.undoManager.beginNewTransaction();
    model.state.setParameter (ids::fader1_cc, 99, 1);
    PresetManagerUI manager (productName);
    const auto actionsBefore = model.undoManager.getNumActionsInCurrentTransaction();

    manager.loadPreset (manager.makePresetInfo (fixture ("partial.preset")), model.state.tree);

    EXPECT_EQ (model.state.getParameter (ids::fader1_cc, 0), juce::var ("42"));
    EXPECT_EQ (model.state.getParameter (ids::fader1_cc, 1), juce::var (20)); // not 99: the file's bank B is factory
    EXPECT_EQ (model.state.getParameter (ids::max2_msb, 0), juce::var (127.0));
    EXPECT_TRUE (model.undoManager.canUndo()); // the earlier edit is still in the history
    EXPECT_EQ (model.undoManager.getNumActionsInCurrentTransaction(), actionsBefore);
}

TEST_F (PresetManagerTest, StartUpWritesInitOnceAndMakesItCurrent)
{
    DefaultModel model;
    {
        PresetManagerUI manager (productName);
        RecordingListener listener (manager);
        manager.loadInitPreset (model.state.tree);

        const auto init = userPresetFolder().getChildFile ("Init.preset");
        ASSERT_TRUE (init.existsAsFile());
        // Every node of the factory configuration, in its order and with its value, as the
        // committed fixture holds it.
        EXPECT_EQ (describeNodes (presetFile::read (init)), describeNodes (presetFile::read (fixture ("factory.preset"))));
        EXPECT_EQ (manager.getCurrentPreset().name, "Init");
        EXPECT_EQ (listener.events.joinIntoString ("|"), "list 1|changed Init 0");
    }

    // A later start with another configuration leaves the file as it is.
    const auto before = userPresetFolder().getChildFile ("Init.preset").loadFileAsString();
    model.state.setParameter (ids::channel_select, 12, ids::globalBank);
    PresetManagerUI again (productName);
    again.loadInitPreset (model.state.tree);
    EXPECT_EQ (userPresetFolder().getChildFile ("Init.preset").loadFileAsString(), before);
}

//==============================================================================
TEST_F (PresetManagerTest, SavingProposesANameInTheUserFolderAndLeavesNothingBehind)
{
    const auto temp = juce::File::getSpecialLocation (juce::File::tempDirectory);
    const auto tempEntriesBefore = temp.getNumberOfChildFiles (juce::File::findFilesAndDirectories);

    DefaultModel model;
    PresetManagerUI manager (productName);
    EXPECT_EQ (manager.getProposedSaveFile(), userPresetFolder().getChildFile ("preset_name.preset"));

    int dialogs = 0;
    manager.runSaveDialog = [&dialogs] (juce::FileChooser&)
    {
        ++dialogs;
        return juce::File();
    }; // cancelled
    RecordingListener listener (manager);
    manager.savePreset (model.state.tree);

    EXPECT_EQ (dialogs, 1);
    EXPECT_TRUE (listener.events.isEmpty());
    EXPECT_EQ (userPresetFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
    EXPECT_EQ (temp.getNumberOfChildFiles (juce::File::findFilesAndDirectories), tempEntriesBefore);
}

TEST_F (PresetManagerTest, SavingIntoTheUserFolderListsTheFileAndMakesItCurrent)
{
    DefaultModel model;
    model.state.setParameter (ids::channel_select, 4, ids::globalBank);
    PresetManagerUI manager (productName);
    manager.loadInitPreset (model.state.tree);
    RecordingListener listener (manager);
    const auto target = userPresetFolder().getChildFile ("Sub/Bass.preset");
    target.getParentDirectory().createDirectory();
    manager.runSaveDialog = [&target] (juce::FileChooser&) { return target; };

    manager.savePreset (model.state.tree);

    EXPECT_EQ (channelOf (presetFile::read (target)), juce::var ("4"));
    EXPECT_EQ (listener.events.joinIntoString ("|"), "list 2|changed Bass 1");
    EXPECT_EQ (manager.getCurrentPreset().file, target);
}

TEST_F (PresetManagerTest, SavingOutsideTheUserFolderWritesButListsNothingNew)
{
    DefaultModel model;
    PresetManagerUI manager (productName);
    manager.loadInitPreset (model.state.tree);
    RecordingListener listener (manager);
    const auto outside =
        juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("vaxo-outside.preset");
    manager.runSaveDialog = [&outside] (juce::FileChooser&) { return outside; };

    manager.savePreset (model.state.tree);

    EXPECT_TRUE (outside.existsAsFile());
    EXPECT_EQ (listener.events.joinIntoString ("|"), "list 1|changed vaxo-outside 0");
    EXPECT_EQ (manager.getNumPresets(), 1);
    outside.deleteFile();
}

TEST_F (PresetManagerTest, AFileWithoutThePresetExtensionIsRefusedWithTheSavingFailedBox)
{
    DefaultModel model;
    PresetManagerUI manager (productName);
    manager.loadInitPreset (model.state.tree);
    RecordingListener listener (manager);
    const auto target = userPresetFolder().getChildFile ("Bass.xml");
    manager.runSaveDialog = [&target] (juce::FileChooser&) { return target; };

    ModalBoxAnswerer answerer;
    manager.savePreset (model.state.tree);

    EXPECT_EQ (answerer.seen.joinIntoString ("|"), "Saving Failed. use '.preset' for file extension");
    EXPECT_FALSE (target.exists());
    EXPECT_TRUE (listener.events.isEmpty());
    EXPECT_EQ (manager.getCurrentPreset().name, "Init");
}

TEST_F (PresetManagerTest, ASaveThatCannotBeWrittenIsReportedAndChangesNothing)
{
    DefaultModel model;
    PresetManagerUI manager (productName);
    manager.loadInitPreset (model.state.tree);
    const auto old = writeFile (userPresetFolder().getChildFile ("Old.preset"), "<vaxo/>");
    RecordingListener listener (manager);
    manager.runSaveDialog = [&old] (juce::FileChooser&) { return old; };

    juce::String message, context;
    {
        FailingWrites failing;

        try
        {
            manager.savePreset (model.state.tree);
        }
        catch (const PresetException& e)
        {
            message = e.what();
            context = e.getContext();
        }
    }

    EXPECT_EQ (context, "Saving");
    EXPECT_TRUE (message.startsWith ("The preset file could not be written")) << message;
    EXPECT_EQ (old.loadFileAsString(), "<vaxo/>");
    EXPECT_TRUE (listener.events.isEmpty());
    EXPECT_EQ (manager.getCurrentPreset().name, "Init");
    EXPECT_EQ (manager.getNumPresets(), 1); // the list was not rebuilt
    EXPECT_EQ (userPresetFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 2);
}

TEST_F (PresetManagerTest, AnErrorIsShownAsynchronouslyTitledWithItsContext)
{
    PresetException ("Could not parse preset", "Loading XML").showErrorMessage();

    EXPECT_EQ (openAlertTexts().joinIntoString ("|"), "Error while Loading XML. Could not parse preset");
    ASSERT_EQ (openAlerts().size(), 1u);
    EXPECT_EQ (openAlerts().front()->getNumButtons(), 1);
}
