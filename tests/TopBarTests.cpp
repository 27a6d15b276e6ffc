#include "app/MainComponent.h"
#include "device/Upload.h"
#include "editor/AboutWindow.h"
#include "editor/VaxoTopBar.h"
#include "model/Defaults.h"
#include "model/Identifiers.h"
#include "support/Display.h"
#include "support/RecordingMidiOutputs.h"
#include "support/TemporaryLibrary.h"
#include "support/TestHelpers.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>

namespace
{

// The top bar is pressed through a real window, which needs a display.
class TopBar : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!testing_support::displayAvailable())
            GTEST_SKIP() << "no X display to put the top bar on";
    }
};

constexpr int barWidth = 800;
constexpr int barHeight = 60;

// A top bar inside an editor-sized parent on the desktop, pressed through the window's real mouse
// input, so presses travel the same way as a user's: to the child under the pointer, then to the
// top bar's mouse listener.
struct TopBarOnScreen
{
    TopBarOnScreen()
    {
        // The tests read the output list themselves, when they choose to.
        topBar.setPollInterval (0);
        editor.setSize (barWidth, 600);
        editor.addAndMakeVisible (topBar);
        topBar.setBounds (0, 0, barWidth, barHeight);
        editor.addToDesktop (0);
        editor.setVisible (true);
        testing_support::pumpMessages();
    }

    ~TopBarOnScreen()
    {
        closeMenu();
        editor.removeFromDesktop();
    }

    void pressAt (juce::Point<int> positionInTopBar)
    {
        auto* peer = editor.getPeer();
        ASSERT_NE (peer, nullptr);

        const auto position = (topBar.getPosition() + positionInTopBar).toFloat();
        const auto now = juce::Time::currentTimeMillis();
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, {},
                                juce::MouseInputSource::defaultPressure, 0.0f, now);
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position,
                                juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                                juce::MouseInputSource::defaultPressure, 0.0f, now + 1);
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, {},
                                juce::MouseInputSource::defaultPressure, 0.0f, now + 2);
    }

    // A press on the chooser opens its menu; the user closes it without choosing.
    void pressChooserAndCloseMenu (juce::Point<int> positionInChooser)
    {
        pressAt (topBar.deviceCombo.getPosition() + positionInChooser);
        testing_support::pumpMessages();
        closeMenu();
    }

    void pressChooserAndCloseMenu() { pressChooserAndCloseMenu (topBar.deviceCombo.getLocalBounds().getCentre()); }

    // What the menu delivers when the user picks an item.
    void choose (int itemId)
    {
        topBar.deviceCombo.setSelectedId (itemId);
        testing_support::pumpMessages();
    }

    static void closeMenu()
    {
        juce::PopupMenu::dismissAllActiveMenus();
        testing_support::pumpMessages();
    }

    juce::StringArray itemTexts() const
    {
        juce::StringArray texts;
        for (int i = 0; i < topBar.deviceCombo.getNumItems(); ++i)
            texts.add (topBar.deviceCombo.getItemText (i));
        return texts;
    }

    juce::Array<int> itemIds() const
    {
        juce::Array<int> itemIdsInOrder;
        for (int i = 0; i < topBar.deviceCombo.getNumItems(); ++i)
            itemIdsInOrder.add (topBar.deviceCombo.getItemId (i));
        return itemIdsInOrder;
    }

    juce::Component* findChildWithText (const juce::String& text) const
    {
        for (auto* child : topBar.getChildren())
            if (auto* button = dynamic_cast<juce::Button*> (child);
                button != nullptr && button->getButtonText() == text)
                return button;
        return nullptr;
    }

    // The preset bar inside the top bar works on a model of its own.
    juce::UndoManager undoManager;
    ControllerState state{ids::root, &undoManager};
    const bool filled = (defaults::addDefaultParameters (state), true);
    RecordingMidiOutputs outputs;
    testing_support::EditorStorage storage;
    juce::Component editor;
    VaxoTopBar topBar{&state, outputs, storage.settings, &storage.history};
};

juce::Rectangle<int> relativeBounds (juce::Rectangle<int> parent, float x, float y, float w, float h)
{
    return {juce::roundToInt (x * (float) parent.getWidth()), juce::roundToInt (y * (float) parent.getHeight()),
            juce::roundToInt (w * (float) parent.getWidth()), juce::roundToInt (h * (float) parent.getHeight())};
}

// The smallest rectangle holding every pixel painted inside the region.
juce::Rectangle<int> paintedBounds (const juce::Image& image, juce::Rectangle<int> region)
{
    juce::Rectangle<int> painted;
    for (int y = region.getY(); y < region.getBottom(); ++y)
        for (int x = region.getX(); x < region.getRight(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > 0)
                painted = painted.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1)
                                            : painted.getUnion (juce::Rectangle<int> (x, y, 1, 1));
    return painted;
}

void savePictureIfAsked (const juce::Image& image, const juce::String& name)
{
    if (const auto* folder = std::getenv ("VAXO_SNAPSHOT_DIR"))
    {
        // On the editor's black, as the user sees it.
        juce::Image onBlack (juce::Image::RGB, image.getWidth(), image.getHeight(), true);
        juce::Graphics g (onBlack);
        g.fillAll (juce::Colours::black);
        g.drawImageAt (image, 0, 0);

        const auto file = juce::File (folder).getChildFile (name + ".png");
        file.deleteFile();
        juce::FileOutputStream stream (file);
        juce::PNGImageFormat().writeImageToStream (onBlack, stream);
    }
}
} // namespace

//==============================================================================
TEST_F (TopBar, WithNothingRememberedNothingIsChosen)
{
    TopBarOnScreen screen;
    auto& combo = screen.topBar.deviceCombo;

    EXPECT_EQ (combo.getName(), "DeviceConnectionCombo");
    EXPECT_EQ (combo.getNumItems(), 0); // the system listed nothing when the bar was made
    EXPECT_EQ (combo.getSelectedItemIndex(), -1);
    EXPECT_EQ (combo.getTextWhenNothingSelected(), "Select MIDI Device");
    EXPECT_EQ (combo.getTextWhenNoChoicesAvailable(), "No Devices Found");
    EXPECT_EQ (screen.topBar.getChosenDevicePosition(), -1);
    EXPECT_EQ (screen.outputs.getListCount(), 1);

    // Outputs appearing are listed, but none is chosen for the user.
    screen.outputs.addDevice ("VAXO", "vaxo");
    screen.topBar.pollOutputs();
    EXPECT_EQ (screen.itemTexts(), juce::StringArray ({"VAXO"}));
    EXPECT_EQ (combo.getSelectedItemIndex(), -1);
    EXPECT_TRUE (screen.topBar.getChosenOutput().name.isEmpty());
}

TEST_F (TopBar, PressListsTheOutputsWithIdsFromOne)
{
    // The combo box's inner label covers most of it; its arrow belongs to the box itself.
    const struct
    {
        juce::Point<int> place;
        bool onLabel;
    } presses[] = {{{60, 18}, true}, {{124, 18}, false}};

    for (const auto& press : presses)
    {
        SCOPED_TRACE ("press at " + press.place.toString());
        TopBarOnScreen screen;
        screen.outputs.addDevice ("Synth", "synth");
        screen.outputs.addDevice ("VAXO", "vaxo");

        auto& combo = screen.topBar.deviceCombo;
        auto* hit = combo.getComponentAt (press.place);
        ASSERT_NE (hit, nullptr);
        ASSERT_EQ (hit != &combo && hit->getParentComponent() == &combo, press.onLabel);
        screen.pressChooserAndCloseMenu (press.place);

        EXPECT_EQ (screen.itemTexts(), juce::StringArray ({"Synth", "VAXO"}));
        EXPECT_EQ (screen.itemIds(), juce::Array<int> ({1, 2}));
        // Closing the menu without a choice leaves nothing chosen.
        EXPECT_EQ (screen.topBar.deviceCombo.getSelectedItemIndex(), -1);

        screen.choose (2);
        EXPECT_EQ (screen.topBar.deviceCombo.getSelectedItemIndex(), 1);
        EXPECT_EQ (screen.topBar.getChosenDevicePosition(), 1);
    }
}

TEST_F (TopBar, ChoosingOpensTheOutputAndReleasesItAtOnce)
{
    TopBarOnScreen screen;
    screen.outputs.addDevice ("Synth", "synth");
    screen.outputs.addDevice ("VAXO", "vaxo");
    screen.pressChooserAndCloseMenu();

    screen.choose (2);
    EXPECT_EQ (screen.outputs.getOpenCount(), 1);
    EXPECT_EQ (screen.outputs.getOpenOutputCount(), 0);
    EXPECT_TRUE (screen.outputs.getSentMessages().empty());

    // A choice that cannot be opened fails silently and stays chosen.
    screen.outputs.setRefusesToOpen ("synth");
    screen.choose (1);
    EXPECT_EQ (screen.outputs.getOpenCount(), 1);
    EXPECT_EQ (screen.outputs.getRefusedCount(), 1);
    EXPECT_EQ (screen.topBar.getChosenDevicePosition(), 0);
}

TEST_F (TopBar, EveryPressRereadsTheOutputsAndKeepsTheChoice)
{
    TopBarOnScreen screen;
    screen.outputs.addDevice ("Synth", "synth");
    screen.outputs.addDevice ("VAXO", "vaxo");
    screen.pressChooserAndCloseMenu();
    screen.choose (2);
    const auto opensAfterChoice = screen.outputs.getOpenCount();

    screen.outputs.setDevices ({juce::MidiDeviceInfo ("Drums", "drums"), juce::MidiDeviceInfo ("Synth", "synth"),
                                juce::MidiDeviceInfo ("VAXO", "vaxo")});
    screen.pressChooserAndCloseMenu();

    EXPECT_EQ (screen.itemTexts(), juce::StringArray ({"Drums", "Synth", "VAXO"}));
    EXPECT_EQ (screen.itemIds(), juce::Array<int> ({1, 2, 3}));
    // The choice follows the output to its new place in the list.
    EXPECT_EQ (screen.topBar.deviceCombo.getText(), "VAXO");
    EXPECT_EQ (screen.topBar.getChosenDevicePosition(), 2);
    // The refill itself opens nothing.
    EXPECT_EQ (screen.outputs.getOpenCount(), opensAfterChoice);

    screen.outputs.setDevices ({});
    screen.pressChooserAndCloseMenu();
    EXPECT_EQ (screen.itemTexts(), juce::StringArray ({"VAXO (not connected)"}));
    EXPECT_EQ (screen.topBar.getChosenDevicePosition(), -1);
}

// An output without a name gets no item, so the items after it sit one index below their place in
// the system's list; the choice must still name the output the user picked.
TEST_F (TopBar, OutputWithoutNameGetsNoItemAndShiftsNoChoice)
{
    TopBarOnScreen screen;
    screen.outputs.addDevice ("Synth", "synth");
    screen.outputs.addDevice ("", "nameless");
    screen.outputs.addDevice ("VAXO", "vaxo");
    screen.pressChooserAndCloseMenu();

    EXPECT_EQ (screen.itemTexts(), juce::StringArray ({"Synth", "VAXO"}));
    EXPECT_EQ (screen.itemIds(), juce::Array<int> ({1, 3}));

    screen.choose (3);
    EXPECT_EQ (screen.topBar.deviceCombo.getSelectedItemIndex(), 1);
    EXPECT_EQ (screen.topBar.getChosenDevicePosition(), 2);

    juce::UndoManager undoManager;
    ControllerState state (ids::root, &undoManager);
    defaults::addDefaultParameters (state);
    screen.outputs.clearRecording();

    ASSERT_EQ (
        uploadConfiguration (screen.outputs, screen.topBar.getChosenDevicePosition(), MainComponent::deviceCode, state),
        UploadResult::sent);
    ASSERT_EQ (screen.outputs.getSentMessages().size(), 3u);
    for (const auto& message : screen.outputs.getSentMessages())
        EXPECT_EQ (message.identifier, "vaxo");
}

TEST_F (TopBar, PressesElsewhereLeaveTheChooserAlone)
{
    TopBarOnScreen screen;
    screen.outputs.addDevice ("Synth", "synth");
    screen.outputs.addDevice ("VAXO", "vaxo");
    screen.pressChooserAndCloseMenu();
    screen.choose (2);
    screen.outputs.addDevice ("Drums", "drums");
    const auto listsBefore = screen.outputs.getListCount();

    const struct
    {
        const char* what;
        juce::Point<int> place;
    } places[] = {
        {"the preset bar's slot", {100, 30}},
        {"the outline", {400, 7}},
        {"the space right of about", {650, 30}},
        {"the logo", {760, 30}},
    };

    for (const auto& p : places)
    {
        SCOPED_TRACE (p.what);
        screen.pressAt (p.place);
        screen.closeMenu();

        EXPECT_EQ (screen.outputs.getListCount(), listsBefore);
        EXPECT_EQ (screen.itemTexts(), juce::StringArray ({"Synth", "VAXO"}));
        EXPECT_EQ (screen.topBar.getChosenDevicePosition(), 1);
    }
}

//==============================================================================
TEST_F (TopBar, OpensTheAboutWindowModallyAndDestroysItAfterwards)
{
    TopBarOnScreen screen;
    auto* about = screen.findChildWithText ("about");
    ASSERT_NE (about, nullptr);

    juce::String modalTitle;
    bool modalWasAboutWindow = false;
    bool checked = false;
    juce::Component::SafePointer<juce::Component> window;

    // Runs inside the About window's modal loop, as a user closing it would.
    juce::MessageManager::callAsync (
        [&]
        {
            checked = true;
            if (auto* modal = juce::Component::getCurrentlyModalComponent())
            {
                modalWasAboutWindow = dynamic_cast<AboutWindow*> (modal) != nullptr;
                modalTitle = modal->getName();
                window = modal;
                modal->exitModalState (0);
            }
        });

    screen.pressAt (about->getBounds().getCentre());

    // The press returns only once the window has left its modal state.
    EXPECT_TRUE (checked);
    EXPECT_TRUE (modalWasAboutWindow);
    EXPECT_EQ (modalTitle, "About");
    EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);
    EXPECT_EQ (window, nullptr);
}

//==============================================================================
TEST_F (TopBar, ChildrenSitAtTheirFractionsAtEverySize)
{
    TopBarOnScreen screen;
    auto* about = screen.findChildWithText ("about");
    ASSERT_NE (about, nullptr);
    ASSERT_EQ (screen.topBar.getNumChildComponents(), 5);
    auto* presetBar = screen.topBar.getChildComponent (0);
    auto* overview = screen.topBar.findChildWithID ("overviewButton");
    ASSERT_NE (overview, nullptr);
    auto* compare = screen.topBar.findChildWithID ("compareButton");
    ASSERT_NE (compare, nullptr);

    const juce::Rectangle<int> sizes[] = {{0, 0, 800, 60}, {0, 0, 1280, 96}, {0, 0, 333, 41}};
    for (const auto& size : sizes)
    {
        SCOPED_TRACE (size.toString());
        screen.topBar.setBounds (size);

        EXPECT_EQ (screen.topBar.deviceCombo.getBounds(), relativeBounds (size, 0.355f, 0.2f, 0.16f, 0.6f));
        EXPECT_EQ (compare->getBounds(), relativeBounds (size, 0.52f, 0.2f, 0.06f, 0.6f));
        EXPECT_EQ (overview->getBounds(), relativeBounds (size, 0.585f, 0.2f, 0.06f, 0.6f));
        EXPECT_EQ (about->getBounds(), relativeBounds (size, 0.65f, 0.2f, 0.05f, 0.6f));
        EXPECT_EQ (presetBar->getBounds(), relativeBounds (size, 0.0f, 0.0625f, 0.35f, 0.875f));
    }
}

TEST_F (TopBar, PaintsTheOutlineAndTheLogoAtTheirFractions)
{
    TopBarOnScreen screen;
    const auto picture = screen.topBar.createComponentSnapshot (screen.topBar.getLocalBounds());
    savePictureIfAsked (picture, "topbar");

    // The outline's top edge runs along y = 0.125 * 60 = 7.5, covering row 7 completely.
    const auto outline = picture.getPixelAt (barWidth / 2, 7);
    EXPECT_EQ (outline.getAlpha(), 0xff);
    EXPECT_EQ (outline.withAlpha ((juce::uint8) 0xff), juce::Colour (0xfff2f2f7));
    EXPECT_EQ (picture.getPixelAt (barWidth / 2, 5).getAlpha(), 0);

    // Nothing is filled: inside the outline, between the children, the editor shows through.
    EXPECT_EQ (picture.getPixelAt (barWidth * 3 / 4, barHeight / 2).getAlpha(), 0);

    // Right of the about button, inside the outline and clear of its rounded corners, only the logo paints.
    const juce::Rectangle<int> searched (562, 10, 786 - 562, 50 - 10);
    const auto logo = paintedBounds (picture, searched);
    const auto logoArea = relativeBounds (screen.topBar.getLocalBounds(), 0.9f, 0.35f, 0.1f, 0.3f).expanded (1);

    EXPECT_FALSE (logo.isEmpty());
    EXPECT_TRUE (logoArea.contains (logo)) << logo.toString();
}

//==============================================================================
namespace
{
// A top bar that reads the outputs only when told to, on settings of a library of its own, so that
// what it remembers can be carried to the next "run" by building another one on the same folder.
struct RememberingTopBar
{
    explicit RememberingTopBar (RecordingMidiOutputs& outputsToUse, const juce::File& libraryFolder)
        : outputs (outputsToUse), settings (libraryFolder, nullptr)
    {
        topBar.setPollInterval (0);
        topBar.onChosenOutputChanged = [this] { ++changes; };
    }

    juce::String shown() const { return topBar.deviceCombo.getText(); }

    juce::UndoManager undoManager;
    ControllerState state{ids::root, &undoManager};
    const bool filled = (defaults::addDefaultParameters (state), true);
    RecordingMidiOutputs& outputs;
    ApplicationSettings settings;
    VaxoTopBar topBar{&state, outputs, settings};
    int changes = 0;
};

} // namespace

TEST (TopBarMemory, TheChosenOutputIsChosenAgainAtTheNextStart)
{
    testing_support::TemporaryLibrary library;
    RecordingMidiOutputs outputs;
    outputs.setDevices (testing_support::midiDevices ({{"Synth", "synth"}, {"VAXO", "vaxo"}}));

    {
        RememberingTopBar first (outputs, library.folder);
        EXPECT_EQ (first.topBar.getChosenDevicePosition(), -1);
        first.topBar.deviceCombo.setSelectedId (2, juce::sendNotificationSync);
        EXPECT_EQ (first.changes, 1);
    } // the settings are written as the program ends

    // Next start: the list has changed order, the remembered output is found by its identifier.
    outputs.setDevices (testing_support::midiDevices ({{"VAXO", "vaxo"}, {"Drums", "drums"}, {"Synth", "synth"}}));
    RememberingTopBar next (outputs, library.folder);

    EXPECT_EQ (next.topBar.getChosenOutput().identifier, "vaxo");
    EXPECT_EQ (next.topBar.getChosenDevicePosition(), 0);
    EXPECT_EQ (next.shown(), "VAXO");
    // Chosen again without being opened: the program only touches the output when told to.
    EXPECT_EQ (outputs.getOpenCount(), 1);
}

// The list as it changes between reads, and what the chooser shows after each: the remembered
// output comes and goes, and comes back under a new identifier.
TEST (TopBarMemory, TheChooserFollowsTheSystemBetweenReads)
{
    testing_support::TemporaryLibrary library;
    {
        ApplicationSettings remembered (library.folder, nullptr);
        remembered.setChosenOutput (juce::MidiDeviceInfo ("VAXO", "vaxo-1"));
    }

    RecordingMidiOutputs outputs;
    outputs.setDevices (testing_support::midiDevices ({{"Synth", "synth"}}));
    RememberingTopBar bar (outputs, library.folder);
    EXPECT_EQ (bar.shown(), "VAXO (not connected)");

    const struct
    {
        const char* what;
        juce::Array<juce::MidiDeviceInfo> list;
        const char* shown;
        int position;
        const char* rememberedIdentifier;
        int changes; // calls of onChosenOutputChanged so far
    } steps[] = {
        {"nothing changed", testing_support::midiDevices ({{"Synth", "synth"}}), "VAXO (not connected)", -1, "vaxo-1",
         0},
        {"the unit is plugged in", testing_support::midiDevices ({{"Synth", "synth"}, {"VAXO", "vaxo-1"}}), "VAXO", 1,
         "vaxo-1", 1},
        {"another output comes before it",
         testing_support::midiDevices ({{"Drums", "drums"}, {"Synth", "synth"}, {"VAXO", "vaxo-1"}}), "VAXO", 2,
         "vaxo-1", 1},
        {"the unit is unplugged", testing_support::midiDevices ({{"Drums", "drums"}}), "VAXO (not connected)", -1,
         "vaxo-1", 2},
        {"it comes back under a new identifier", testing_support::midiDevices ({{"VAXO", "vaxo-7"}}), "VAXO", 0,
         "vaxo-7", 3},
        {"no outputs at all", testing_support::midiDevices ({}), "VAXO (not connected)", -1, "vaxo-7", 4},
    };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.what);
        outputs.setDevices (step.list);
        bar.topBar.pollOutputs();

        EXPECT_EQ (bar.shown(), step.shown);
        EXPECT_EQ (bar.topBar.getChosenDevicePosition(), step.position);
        EXPECT_EQ (bar.topBar.isChosenOutputConnected(), step.position >= 0);
        EXPECT_EQ (bar.topBar.getChosenOutput().identifier, step.rememberedIdentifier);
        EXPECT_EQ (bar.changes, step.changes);
    }

    // The not-connected entry is shown, not offered.
    const auto last = bar.topBar.deviceCombo.getNumItems() - 1;
    EXPECT_FALSE (bar.topBar.deviceCombo.isItemEnabled (bar.topBar.deviceCombo.getItemId (last)));

    // The new identifier is what the next start looks for.
    EXPECT_TRUE (bar.settings.flush());
    EXPECT_EQ (ApplicationSettings (library.folder, nullptr).getChosenOutput().identifier, "vaxo-7");
}

TEST (TopBarMemory, OfTwoOutputsWithOneNameTheIdentifierDecides)
{
    const struct
    {
        const char* remembered;
        int position;
    } cases[] = {
        {"second", 1}, {"first", 0}, {"gone", 0}, // neither identifier is there: the first of that name
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.remembered);
        testing_support::TemporaryLibrary library;
        {
            ApplicationSettings remembered (library.folder, nullptr);
            remembered.setChosenOutput (juce::MidiDeviceInfo ("VAXO", c.remembered));
        }

        RecordingMidiOutputs outputs;
        outputs.setDevices (testing_support::midiDevices ({{"VAXO", "first"}, {"VAXO", "second"}}));
        RememberingTopBar bar (outputs, library.folder);

        EXPECT_EQ (bar.topBar.getChosenDevicePosition(), c.position);
        EXPECT_EQ (bar.topBar.deviceCombo.getSelectedId(), c.position + 1);
    }
}
