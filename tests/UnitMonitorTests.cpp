// The editor listening to the unit: the model of the unit stands in for the hardware. It takes
// what UPLOAD sent to the recording output, and its messages go into the scripted input.
#include "app/MainComponent.h"
#include "device/UnitModel.h"
#include "editor/Vaxo.h"
#include "editor/VirtualUnit.h"
#include "model/Identifiers.h"
#include "support/RecordingMidiOutputs.h"
#include "support/ScriptedMidiInputs.h"
#include "support/TemporaryLibrary.h"
#include "support/TestHelpers.h"

#include <cmath>

#include <gtest/gtest.h>

using testing_support::pumpMessages;
using testing_support::runMessageLoopUntil;

namespace
{
const juce::String unitName{"VAXO MIDI 1"};
const juce::String outputId{"out-1"}, inputId{"in-1"};

class UnitMonitorTest : public ::testing::Test
{
protected:
    UnitMonitorTest()
    {
        outputs.addDevice (unitName, outputId);
        inputs.addDevice (unitName, inputId);
    }

    void SetUp() override
    {
        editor.topBar.setPollInterval (0);
        monitor.setPollInterval (0);
        pumpMessages();
    }

    void TearDown() override { inputs.waitUntilPlayed(); }

    void chooseOutput()
    {
        editor.topBar.pollOutputs();
        editor.topBar.deviceCombo.setSelectedId (1, juce::sendNotificationSync);
        monitor.updateInput();
    }

    // UPLOAD, and the model of the unit takes what went out.
    void upload()
    {
        outputs.clearRecording();
        editor.uploadButton.triggerClick();
        ASSERT_TRUE (runMessageLoopUntil ([this] { return !outputs.getSentMessages().empty(); }));
        for (const auto& sent : outputs.getSentMessages())
            unit.receive (juce::MidiMessage (sent.bytes.data(), (int) sent.bytes.size()));
        ASSERT_TRUE (unit.getLastReceipt().wasOk()) << unit.getLastReceipt().getErrorMessage();
    }

    // The unit's messages through the scripted input, until the editor has read them all and
    // shown the result.
    void play (const std::vector<juce::MidiMessage>& messages)
    {
        const auto frames = monitor.getFrameCount();
        ASSERT_TRUE (inputs.play (inputId, messages));
        auto& listener = monitor.getListener();
        ASSERT_TRUE (runMessageLoopUntil (
            [&] { return !inputs.isPlaying() && listener.isIdle() && monitor.getFrameCount() > frames; }));
    }

    testing_support::TemporaryLibrary library;
    RecordingMidiOutputs outputs;
    ScriptedMidiInputs inputs;
    MainComponent main{outputs, library.folder, inputs};
    Vaxo& editor = *main.getEditor();
    UnitMonitor& monitor = *editor.getUnitMonitor();
    ControllerState& state = main.getControllerState();
    UnitModel unit;
};
} // namespace

TEST_F (UnitMonitorTest, ListensOnTheInputNamedLikeTheChosenOutputOrTheOneChosen)
{
    EXPECT_FALSE (monitor.isListening()) << "no output is chosen yet";
    EXPECT_EQ (monitor.inputChooser.getText(), "In: as output");

    chooseOutput();
    EXPECT_TRUE (monitor.isListening());
    EXPECT_EQ (monitor.getListenedInput().identifier, inputId);
    EXPECT_EQ (monitor.inputChooser.getText(), "In: " + unitName);

    // Unplugged and plugged in again: it listens again without a click.
    inputs.setDevices ({});
    monitor.updateInput();
    EXPECT_FALSE (monitor.isListening());
    EXPECT_EQ (monitor.inputChooser.getText(), "In: no match");
    EXPECT_TRUE (monitor.inputChooser.getTooltip().contains ("named like the output " + unitName));
    inputs.addDevice (unitName, inputId);
    monitor.updateInput();
    EXPECT_TRUE (monitor.isListening());

    // An input of another name, chosen in the chooser as a user does.
    inputs.addDevice ("USB MIDI Interface", "in-2");
    monitor.updateInput();
    auto otherItem = 0;
    for (int i = 0; i < monitor.inputChooser.getNumItems(); ++i)
        if (monitor.inputChooser.getItemText (i) == "In: USB MIDI Interface")
            otherItem = monitor.inputChooser.getItemId (i);
    ASSERT_NE (otherItem, 0);
    monitor.inputChooser.setSelectedId (otherItem, juce::sendNotificationSync);
    EXPECT_EQ (monitor.getListenedInput().identifier, "in-2");
    EXPECT_FALSE (inputs.isOpen (inputId)) << "one input at a time";

    monitor.chooseInput (UnitMonitor::InputChoice::none);
    EXPECT_FALSE (monitor.isListening());
    EXPECT_EQ (inputs.getOpenCount(), 3);
}

// Upload, then the unit's faders and buttons: the faceplate follows within the configured range,
// a button lights while held, and the column of the control touched is highlighted.
TEST_F (UnitMonitorTest, TheFaceplateFollowsTheUnit)
{
    state.setParameter (ids::min2_msb, 20, 0);
    state.setParameter (ids::max2_msb, 100, 0);
    chooseOutput();
    upload();

    play (unit.moveFader (2, 0.4));
    EXPECT_NEAR (editor.faceplate.getShownFaderPosition (1), 0.4, 0.01);
    EXPECT_EQ (monitor.getHighlightedFader(), 1);
    EXPECT_EQ (monitor.getNote(), "");

    play (unit.pressButton (3));
    EXPECT_TRUE (monitor.isButtonLit (2));
    EXPECT_EQ (monitor.getHighlightedButton(), 2);
    EXPECT_EQ (monitor.getHighlightedFader(), -1);

    play (unit.releaseButton (3));
    EXPECT_FALSE (monitor.isButtonLit (2));

    // At 14-bit, with the unit sending its pairs the other way round.
    state.setParameter (ids::midi14BitToggle, true, ids::globalBank);
    upload();
    unit.setBehaviour ({UnitModel::ButtonMessages::notesOnOff, UnitModel::PairOrder::lsbFirst, 1});
    play (unit.moveFader (4, 0.75));
    EXPECT_NEAR (editor.faceplate.getShownFaderPosition (3), 0.75, 0.001);
    play (unit.pressButton (1));
    EXPECT_TRUE (monitor.isButtonLit (0));
    play (unit.releaseButton (1));
    EXPECT_FALSE (monitor.isButtonLit (0));
}

TEST_F (UnitMonitorTest, AControlOfAnotherBankSaysWhichBankTheUnitIsOnAndCanSwitchToIt)
{
    chooseOutput();
    upload();

    unit.setBank (2);
    play (unit.moveFader (1, 1.0));
    EXPECT_EQ (monitor.getNote(), "The unit is on bank C");
    EXPECT_EQ (editor.selectedBank, 0);
    EXPECT_EQ (monitor.getHighlightedFader(), -1);
    // The fader itself stands where it stands, whichever bank it speaks for.
    EXPECT_NEAR (editor.faceplate.getShownFaderPosition (0), 1.0, 0.001);

    monitor.setFollowsUnitBank (true);
    play (unit.moveFader (1, 0.0));
    EXPECT_EQ (editor.selectedBank, 2);
    EXPECT_TRUE (editor.bankButtons[2].getToggleState());
    EXPECT_EQ (monitor.getHighlightedFader(), 0);
    EXPECT_NEAR (editor.faceplate.getShownFaderPosition (0), 0.0, 0.001);
}

TEST_F (UnitMonitorTest, AMessageOutsideTheConfigurationIsNamed)
{
    chooseOutput();
    upload();

    play ({juce::MidiMessage::controllerEvent (3, 100, 64)});
    EXPECT_EQ (monitor.getNote(), "CC 100 on channel 3: not in this configuration");

    // Once the configuration changes in the editor, what the unit still sends no longer matches.
    state.setParameter (ids::fader1_cc, 40, 0);
    play (unit.moveFader (1, 0.5));
    EXPECT_EQ (monitor.getNote(), "CC 16 on channel 1: not in this configuration");
}

// Thousands of messages at once: every one is read, in batches, and the surface is brought up to
// date a handful of times, not once per message.
TEST_F (UnitMonitorTest, AFloodIsReadInBatchesAndEndsWhereTheUnitStopped)
{
    chooseOutput();
    upload();

    std::vector<juce::MidiMessage> flood;
    for (int i = 0; i < 3000; ++i)
        flood.push_back (juce::MidiMessage::controllerEvent (1, 16 + i % 4, i % 128));
    const auto last = unit.moveFader (3, 0.25);
    flood.insert (flood.end(), last.begin(), last.end());

    const auto framesBefore = monitor.getFrameCount();
    play (flood);

    auto& listener = monitor.getListener();
    EXPECT_EQ (listener.getReadCount() + listener.getDroppedCount(), listener.getReceivedCount());
    EXPECT_LE (listener.getWaitingCount(), UnitListener::defaultQueueCapacity);
    EXPECT_LT (monitor.getFrameCount() - framesBefore, (int) flood.size() / 10);
    if (listener.getDroppedCount() == 0)
    {
        // Everything has been read; the surface shows it at its next frame.
        testing_support::runMessageLoopUntil (
            [this] { return std::abs (editor.faceplate.getShownFaderPosition (2) - 0.25) < 0.01; }, 2000);
        EXPECT_NEAR (editor.faceplate.getShownFaderPosition (2), 0.25, 0.01);
    }
}

// "Check unit" right after an upload: every control moved and pressed is ticked, and the result
// can be copied. With the unit holding an older configuration, the mismatch is named.
TEST_F (UnitMonitorTest, CheckUnitTicksEveryControlOrNamesTheMismatch)
{
    chooseOutput();
    upload();

    const auto everyControl = [this]
    {
        std::vector<juce::MidiMessage> messages;
        for (int n = 1; n <= 4; ++n)
            for (const auto position : {0.0, 0.5, 1.0})
                for (const auto& m : unit.moveFader (n, position))
                    messages.push_back (m);
        for (int n = 1; n <= 4; ++n)
            for (const auto& m : unit.pressButton (n))
                messages.push_back (m);
        return messages;
    };

    monitor.checkButton.triggerClick();
    ASSERT_TRUE (runMessageLoopUntil ([this] { return monitor.getCheck() != nullptr; }));
    EXPECT_TRUE (monitor.checkPanel.isVisible());

    play (everyControl());
    EXPECT_TRUE (monitor.getCheck()->isComplete());
    monitor.checkPanel.copyButton.triggerClick();
    pumpMessages();
    EXPECT_TRUE (juce::SystemClipboard::getTextFromClipboard().endsWith ("All 8 controls answered as configured.\n"));

    monitor.checkPanel.closeButton.triggerClick();
    pumpMessages();
    EXPECT_EQ (monitor.getCheck(), nullptr);
    EXPECT_FALSE (monitor.checkPanel.isVisible());

    // The editor moves on; the unit still holds what it took before.
    state.setParameter (ids::fader3_cc, 60, 0);
    monitor.startCheck();
    play (everyControl());
    EXPECT_FALSE (monitor.getCheck()->isComplete());
    EXPECT_TRUE (monitor.getCheck()->report().contains (
        "fader 3 sent CC 18; this configuration has 60: the unit may not have taken the upload"));
    monitor.endCheck();
}

// The input chooser and the check button take the top bar's free space, between "about" and the
// logo, at every size; the notes have the band between the top bar and the bank buttons.
TEST_F (UnitMonitorTest, ItsControlsFitTheTopBarWithoutCoveringAnything)
{
    for (const auto& [width, height] : {std::pair{MainComponent::minimumWidth, MainComponent::minimumHeight},
                                        {1200, 900},
                                        {800, 1000},
                                        {1280, 600},
                                        {1600, 1200}})
    {
        SCOPED_TRACE (juce::String (width) + " x " + juce::String (height));
        main.setSize (width, height);

        const auto bar = editor.topBar.getBounds();
        const auto logoLeft = bar.getX() + juce::roundToInt (0.9f * (float) bar.getWidth());

        for (auto* control : std::initializer_list<juce::Component*>{&monitor.inputChooser, &monitor.checkButton})
        {
            const auto bounds = control->getBounds();
            EXPECT_FALSE (bounds.isEmpty());
            EXPECT_TRUE (bar.contains (bounds)) << bounds.toString();
            EXPECT_LE (bounds.getRight(), logoLeft) << bounds.toString();

            for (auto* child : editor.topBar.getChildren())
            {
                if (child->isVisible())
                {
                    EXPECT_FALSE (child->getBounds().translated (bar.getX(), bar.getY()).intersects (bounds))
                        << child->getName() << " " << bounds.toString();
                }
            }
        }

        EXPECT_FALSE (monitor.inputChooser.getBounds().intersects (monitor.checkButton.getBounds()));
        EXPECT_GT (editor.bankButtons[0].getY() - bar.getBottom(), 10);
    }
}

// Started with --virtual-unit, the editor has a unit made of software: listed beside the system's
// devices, it takes the upload, and its window's faders and buttons reach the editor.
TEST (VirtualUnit, StandsInForTheUnitFromUploadToCheck)
{
    testing_support::TemporaryLibrary library;
    RecordingMidiOutputs systemOutputs;
    ScriptedMidiInputs systemInputs;
    VirtualUnit unit (systemOutputs, systemInputs);
    MainComponent main (unit.getOutputs(), library.folder, unit.getInputs());
    auto& editor = *main.getEditor();
    auto& monitor = *editor.getUnitMonitor();
    editor.topBar.setPollInterval (0);
    monitor.setPollInterval (0);
    pumpMessages();

    editor.topBar.pollOutputs();
    editor.topBar.deviceCombo.setSelectedId (1, juce::sendNotificationSync);
    ASSERT_EQ (editor.topBar.getChosenOutput().name, VirtualUnit::deviceName);
    monitor.updateInput();
    EXPECT_EQ (monitor.getListenedInput().name, VirtualUnit::deviceName);

    main.getControllerState().setParameter (ids::midi14BitToggle, true, ids::globalBank);
    editor.uploadButton.triggerClick();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return unit.getModel().getConfiguration().fourteenBit; }));

    auto window = unit.createWindow();
    std::vector<juce::Slider*> faders;
    std::vector<juce::Button*> buttons;
    for (auto* child : window->getContentComponent()->getChildren())
    {
        if (auto* slider = dynamic_cast<juce::Slider*> (child))
            faders.push_back (slider);
        if (auto* button = dynamic_cast<juce::TextButton*> (child))
            buttons.push_back (button);
    }
    ASSERT_EQ (faders.size(), 4u);
    ASSERT_EQ (buttons.size(), 4u);

    monitor.startCheck();
    for (auto* fader : faders)
        for (const auto value : {1.0, 0.0})
            fader->setValue (value, juce::sendNotificationSync);
    for (auto* button : buttons)
    {
        button->setState (juce::Button::buttonDown);
        button->setState (juce::Button::buttonNormal);
    }

    ASSERT_TRUE (runMessageLoopUntil ([&] { return monitor.getCheck()->isComplete(); }))
        << monitor.getCheck()->report();
    monitor.endCheck();
}
