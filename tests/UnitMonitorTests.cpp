// The editor listening to the unit: the model of the unit stands in for the hardware. It takes
// what UPLOAD sent to the recording output, and its messages go into the scripted input.
#include "app/MainComponent.h"
#include "device/UnitModel.h"
#include "editor/ActivityClock.h"
#include "editor/Vaxo.h"
#include "editor/VirtualUnit.h"
#include "model/BankOperations.h"
#include "model/Identifiers.h"
#include "support/RecordingMidiOutputs.h"
#include "support/ScriptedMidiInputs.h"
#include "support/TemporaryLibrary.h"
#include "support/TestHelpers.h"
#include "support/UserActions.h"

#include <cmath>

#include <gtest/gtest.h>

using testing_support::pumpMessages;
using testing_support::runMessageLoopUntil;

namespace
{
const juce::String unitName{"VAXO MIDI 1"};
const juce::String outputId{"out-1"}, inputId{"in-1"};

struct MenuItem
{
    juce::String title;
    bool ticked;
};

// The items of the input chooser's menu as it opens, read through JUCE's accessibility states of
// the menu's item components; the menu is closed again.
std::vector<MenuItem> itemsOfChooserMenu (UnitMonitor& monitor)
{
    const auto menuItems = []
    {
        juce::Array<juce::AccessibilityHandler*> items;
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* window = desktop.getComponent (i); window->isVisible() && window->getName() == "menu")
                for (auto* item : window->getChildren())
                    if (auto* handler = item->getAccessibilityHandler())
                        items.add (handler);
        return items;
    };

    monitor.inputChooser.showPopup();
    std::vector<MenuItem> items;
    if (runMessageLoopUntil ([&] { return !menuItems().isEmpty(); }))
        for (auto* item : menuItems())
            items.push_back ({item->getTitle(), item->getCurrentState().isChecked()});

    juce::PopupMenu::dismissAllActiveMenus();
    pumpMessages();
    return items;
}

// An editor listening to a unit: the output and the input of the unit's name, the model of the
// unit, and what the tests do as a user does.
struct Bench
{
    Bench()
    {
        outputs.addDevice (unitName, outputId);
        inputs.addDevice (unitName, inputId);
        editor.topBar.setPollInterval (0);
        monitor.inputChooser.setPollInterval (0);
        pumpMessages();
    }

    ~Bench() { inputs.waitUntilPlayed(); }

    void chooseOutput()
    {
        editor.topBar.pollOutputs();
        editor.topBar.deviceCombo.setSelectedId (1, juce::sendNotificationSync);
        monitor.inputChooser.updateInput();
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
    UnitMonitor& monitor = *testing_support::findUnitMonitor (editor);
    ControllerState& state = main.getControllerState();
    UnitModel unit;
};

class UnitMonitorTest : public ::testing::Test, public Bench
{
};

// A clock the test moves by hand: each call the monitor waits for comes when the time passes it.
class ManualClock final : public ActivityClock
{
public:
    double now() override { return time; }
    void callAt (double dueTime) override
    {
        due = dueTime;
        waiting = true;
    }
    void cancel() override { waiting = false; }
    bool isWaiting() const override { return waiting; }

    void advance (double milliseconds)
    {
        time += milliseconds;
        while (waiting && due <= time)
        {
            waiting = false;
            onDue();
        }
    }

private:
    double time = 1.0e6, due = 0.0;
    bool waiting = false;
};

// The monitor timed by a clock the test moves; each message comes a frame's time after the last.
class TimedUnitMonitorTest : public UnitMonitorTest
{
protected:
    void SetUp() override
    {
        auto owned = std::make_unique<ManualClock>();
        clock = owned.get();
        monitor.setClock (std::move (owned));
        chooseOutput();
        upload();
    }

    void playLater (const std::vector<juce::MidiMessage>& messages)
    {
        clock->advance (UnitMonitor::minimumFrameInterval);
        play (messages);
    }

    ManualClock* clock = nullptr;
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
    monitor.inputChooser.updateInput();
    EXPECT_FALSE (monitor.isListening());
    EXPECT_EQ (monitor.inputChooser.getText(), "In: no match");
    EXPECT_TRUE (monitor.inputChooser.getTooltip().contains ("named like the output " + unitName));
    inputs.addDevice (unitName, inputId);
    monitor.inputChooser.updateInput();
    EXPECT_TRUE (monitor.isListening());

    // An input of another name, chosen in the chooser as a user does.
    inputs.addDevice ("USB MIDI Interface", "in-2");
    monitor.inputChooser.updateInput();
    auto otherItem = 0;
    for (int i = 0; i < monitor.inputChooser.getNumItems(); ++i)
        if (monitor.inputChooser.getItemText (i) == "In: USB MIDI Interface")
            otherItem = monitor.inputChooser.getItemId (i);
    ASSERT_NE (otherItem, 0);
    monitor.inputChooser.setSelectedId (otherItem, juce::sendNotificationSync);
    EXPECT_EQ (monitor.getListenedInput().identifier, "in-2");
    EXPECT_FALSE (inputs.isOpen (inputId)) << "one input at a time";

    monitor.inputChooser.chooseInput (UnitMonitor::InputChoice::none);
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

// A touched control's column is highlighted for a moment from its last touch; a passing note
// stays for its own moment; neither goes before its time.
TEST_F (TimedUnitMonitorTest, AHighlightAndANoteGoWhenTheirTimeIsUp)
{
    playLater (unit.moveFader (2, 0.4));
    EXPECT_EQ (monitor.getHighlightedFader(), 1);
    clock->advance (UnitMonitor::highlightMilliseconds - 1);
    EXPECT_EQ (monitor.getHighlightedFader(), 1);
    clock->advance (1);
    EXPECT_EQ (monitor.getHighlightedFader(), -1);

    // Touched again halfway, the control keeps its highlight for the whole time from then.
    playLater (unit.pressButton (3));
    clock->advance (UnitMonitor::highlightMilliseconds / 2);
    playLater (unit.releaseButton (3));
    clock->advance (UnitMonitor::highlightMilliseconds - 1);
    EXPECT_EQ (monitor.getHighlightedButton(), 2);
    clock->advance (1);
    EXPECT_EQ (monitor.getHighlightedButton(), -1);
    EXPECT_FALSE (monitor.isButtonLit (2));

    unit.setBank (2);
    playLater (unit.moveFader (1, 1.0));
    EXPECT_EQ (monitor.getNote(), "The unit is on bank C");
    clock->advance (UnitMonitor::noteMilliseconds - 1);
    EXPECT_EQ (monitor.getNote(), "The unit is on bank C");
    clock->advance (1);
    EXPECT_EQ (monitor.getNote(), "");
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

    monitor.inputChooser.setFollowsUnitBank (true);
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

    // With an edit not uploaded, the unit is read by what it was sent, and the note says so.
    state.setParameter (ids::fader1_cc, 40, 0);
    play ({juce::MidiMessage::controllerEvent (1, 40, 64)});
    EXPECT_EQ (monitor.getNote(), "CC 40 on channel 1: not in what was last sent to " + unitName);
}

// The unit holds what it was last sent, not the edits on screen: its messages are read against
// the bytes sent, and the band under the top bar says where the screen differs or when nothing
// was sent. Each case moves fader 3 of the unit (on bank A) and checks it.
TEST (UnitMonitorInterpretation, TheUnitIsReadByWhatWasLastSentToIt)
{
    const auto dash = juce::String::fromUTF8 (" \xe2\x80\x94 ");
    const struct
    {
        const char* name;
        bool uploaded;
        std::function<void (Vaxo&)> afterwards; // edits on screen after the upload, not uploaded
        UnitInterpretation::Basis basis;
        int unsent;
        juce::String standingNote; // with "TIME" for the time of the upload
        juce::String noteAfterFader3;
        int highlightedFader;
        juce::String checkSaysOfFader3; // a problem line, or empty for none
        bool fader3Ticked;
    } cases[] = {
        {"what was sent is on screen", true, {}, UnitInterpretation::Basis::lastSent, 0, "", "", 2, "", true},
        {"an unsent change to the fader moved", true, [] (Vaxo& e) { e.state->setParameter (ids::fader3_cc, 60, 0); },
         UnitInterpretation::Basis::lastSent, 1,
         "Interpreted as last sent to " + unitName + ", TIME; your unsent change is not in it", "same", 2,
         "fader 3 sent CC 18; this configuration has 60" + dash +
             "CC 18 is what was last sent; your change to 60 was not uploaded",
         true},
        {"banks A and C swapped on screen", true, [] (Vaxo& e) { bankOperations::swap (*e.state, 0, 2); },
         UnitInterpretation::Basis::lastSent, 16,
         "Interpreted as last sent to " + unitName + ", TIME; your 16 unsent changes are not in it", "same", 2,
         "fader 3 sent CC 18; this configuration has 26", true},
        {"an unsent change to another fader", true, [] (Vaxo& e) { e.state->setParameter (ids::fader1_cc, 40, 0); },
         UnitInterpretation::Basis::lastSent, 1,
         "Interpreted as last sent to " + unitName + ", TIME; your unsent change is not in it", "same", 2, "", true},
        {"nothing ever sent",
         false,
         {},
         UnitInterpretation::Basis::screen,
         0,
         "Nothing was sent to " + unitName + " from this editor; interpreted as on screen",
         "same",
         2,
         "",
         true},
        {"nothing sent, and the screen changed", false, [] (Vaxo& e) { e.state->setParameter (ids::fader3_cc, 60, 0); },
         UnitInterpretation::Basis::screen, 0,
         "Nothing was sent to " + unitName + " from this editor; interpreted as on screen",
         "CC 18 on channel 1: not in this configuration", -1,
         "fader 3 sent CC 18; this configuration has 60: nothing was sent to " + unitName + " from this editor", false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        // A new start on an empty library, with the unit holding the factory configuration.
        Bench bench;
        auto& editor = bench.editor;
        auto& monitor = bench.monitor;
        auto& main = bench.main;
        auto& unit = bench.unit;
        bench.chooseOutput();
        if (c.uploaded)
            bench.upload();
        if (c.afterwards)
            c.afterwards (editor);
        editor.bankButtons[0].triggerClick();
        pumpMessages();

        const auto& interpretation = monitor.getInterpretation();
        EXPECT_EQ (interpretation.basis, c.basis);
        EXPECT_EQ (interpretation.unsentChanges, c.unsent);
        const auto time =
            c.uploaded ? UnitInterpreter::describeTime (main.getSettings().getLastDelivery (unitName)->time) : "";
        EXPECT_EQ (monitor.getNote(), c.standingNote.replace ("TIME", time));

        bench.play (unit.moveFader (3, 0.5));
        EXPECT_EQ (monitor.getNote(), c.noteAfterFader3 == "same" ? c.standingNote.replace ("TIME", time)
                                                                  : c.noteAfterFader3.replace ("TIME", time));
        EXPECT_EQ (monitor.getHighlightedFader(), c.highlightedFader);

        // Fader by fader, as the check asks.
        ASSERT_TRUE (monitor.startCheck());
        for (int fader = 1; fader <= 3; ++fader)
            for (const auto position : {0.0, 1.0})
                bench.play (unit.moveFader (fader, position));
        const auto& fader3 = monitor.getCheck()->getItems()[2];
        EXPECT_EQ (fader3.isTicked(), c.fader3Ticked) << monitor.getCheck()->report();
        const auto problems = fader3.problems.joinIntoString ("\n");
        EXPECT_EQ (problems.isEmpty(), c.checkSaysOfFader3.isEmpty()) << problems;
        EXPECT_TRUE (problems.contains (c.checkSaysOfFader3)) << problems;
        monitor.endCheck();
    }
}

// What the unit is read against follows an upload, and the choice of input and output.
TEST_F (UnitMonitorTest, TheInterpretationFollowsUploadsAndChoices)
{
    chooseOutput();
    upload();
    state.setParameter (ids::fader3_cc, 60, 0);
    pumpMessages();
    EXPECT_TRUE (monitor.getNote().endsWith ("your unsent change is not in it")) << monitor.getNote();

    // The upload changes what was last sent: the note goes, and the unit is read by the new bytes.
    upload();
    pumpMessages();
    EXPECT_EQ (monitor.getNote(), "");
    EXPECT_EQ (monitor.getInterpretation().unit.banks[0].faders[2].controller, 60);

    // Another input, of a name nothing was sent to: what the chosen output was sent still counts.
    const juce::String interface {
        "USB MIDI Interface"
    };
    inputs.addDevice (interface, "in-2");
    outputs.addDevice (interface, "out-2");
    monitor.inputChooser.chooseInput (UnitMonitor::InputChoice::chosen, {interface, "in-2"});
    EXPECT_EQ (monitor.getInterpretation().basis, UnitInterpretation::Basis::lastSent);
    EXPECT_EQ (monitor.getInterpretation().outputName, unitName);

    // Another output too, never sent to: only the screen is left.
    editor.topBar.pollOutputs();
    editor.topBar.deviceCombo.setSelectedId (2, juce::sendNotificationSync);
    pumpMessages();
    EXPECT_EQ (monitor.getInterpretation().basis, UnitInterpretation::Basis::screen);
    EXPECT_EQ (monitor.getNote(), "Nothing was sent to " + interface + " from this editor; interpreted as on screen");

    // Not listening: nothing is interpreted, nothing is said.
    monitor.inputChooser.chooseInput (UnitMonitor::InputChoice::none);
    EXPECT_EQ (monitor.getNote(), "");
}

// "check" without an input heard says why and opens the input chooser rather than waiting for
// messages that cannot come; an input lost during a check is said in the check itself.
TEST_F (UnitMonitorTest, TheCheckWithoutAnInputSaysSoAndOffersTheChooser)
{
    const struct
    {
        const char* name;
        std::function<void (Bench&)> setUp;
        juce::String says;
    } cases[] = {
        {"no output chosen, so no input named like it", [] (Bench&) {}, "no MIDI output is chosen"},
        {"not listening",
         [] (Bench& t) { t.chooseOutput(), t.monitor.inputChooser.chooseInput (UnitMonitor::InputChoice::none); },
         "no MIDI input is chosen"},
        {"the chosen input is away",
         [] (Bench& t)
         {
             t.chooseOutput();
             t.monitor.inputChooser.chooseInput (UnitMonitor::InputChoice::chosen, {"USB MIDI Interface", "in-2"});
         },
         "The MIDI input USB MIDI Interface is not connected"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        c.setUp (*this);
        ASSERT_FALSE (monitor.isListening());

        monitor.checkButton.triggerClick();
        pumpMessages();
        EXPECT_EQ (monitor.getCheck(), nullptr);
        EXPECT_FALSE (monitor.checkPanel.isVisible());
        EXPECT_TRUE (monitor.getNote().contains (c.says)) << monitor.getNote();
        EXPECT_TRUE (monitor.inputChooser.isMenuOpen());

        juce::PopupMenu::dismissAllActiveMenus();
        pumpMessages();
        monitor.inputChooser.chooseInput (UnitMonitor::InputChoice::sameAsOutput);
    }

    // Heard when the check starts, then unplugged: the check says so and offers the chooser.
    chooseOutput();
    ASSERT_TRUE (monitor.startCheck());
    EXPECT_EQ (monitor.checkPanel.getInputProblem(), "");
    EXPECT_FALSE (monitor.checkPanel.chooseInputButton.isVisible());
    inputs.setDevices ({});
    monitor.inputChooser.updateInput();
    EXPECT_TRUE (monitor.checkPanel.getInputProblem().contains ("no MIDI input is named like " + unitName))
        << monitor.checkPanel.getInputProblem();
    EXPECT_TRUE (monitor.checkPanel.chooseInputButton.isVisible());
    monitor.checkPanel.chooseInputButton.triggerClick();
    pumpMessages();
    EXPECT_TRUE (monitor.inputChooser.isMenuOpen());
    juce::PopupMenu::dismissAllActiveMenus();
    pumpMessages();

    inputs.addDevice (unitName, inputId);
    monitor.inputChooser.updateInput();
    EXPECT_EQ (monitor.checkPanel.getInputProblem(), "");
    monitor.endCheck();
}

// While an input is heard, a fader the unit has not reported keeps its drawn place as an outline;
// once heard it is drawn whole where the unit's fader stands; without an input the faceplate is
// the drawing again.
TEST_F (UnitMonitorTest, AFaderNotYetHeardIsDrawnAsAnOutline)
{
    auto& faceplate = editor.faceplate;
    for (int f = 0; f < 4; ++f)
        EXPECT_FALSE (faceplate.isFaderOutlined (f)) << "fader " << f + 1 << " before listening";

    chooseOutput();
    upload();
    for (int f = 0; f < 4; ++f)
    {
        EXPECT_TRUE (faceplate.isFaderOutlined (f));
        EXPECT_FALSE (monitor.isFaderHeard (f));
        EXPECT_EQ (faceplate.getShownFaderPosition (f), Faceplate::drawnFaderPositions[(size_t) f]);
    }

    play (unit.moveFader (2, 0.9));
    EXPECT_TRUE (monitor.isFaderHeard (1));
    EXPECT_FALSE (faceplate.isFaderOutlined (1));
    EXPECT_NEAR (faceplate.getShownFaderPosition (1), 0.9, 0.01);
    EXPECT_TRUE (faceplate.isFaderOutlined (0));

    // Another input: what the first one reported says nothing of it.
    inputs.addDevice ("USB MIDI Interface", "in-2");
    monitor.inputChooser.chooseInput (UnitMonitor::InputChoice::chosen, {"USB MIDI Interface", "in-2"});
    EXPECT_FALSE (monitor.isFaderHeard (1));
    EXPECT_TRUE (faceplate.isFaderOutlined (1));

    monitor.inputChooser.chooseInput (UnitMonitor::InputChoice::none);
    for (int f = 0; f < 4; ++f)
    {
        EXPECT_FALSE (faceplate.isFaderOutlined (f));
        EXPECT_EQ (faceplate.getShownFaderPosition (f), Faceplate::drawnFaderPositions[(size_t) f]);
    }
}

// A held button is outlined on the faceplate around the button alone: the display above it, whose
// last row lies within the button's label box, is drawn as it was. The clock stands still, so the
// outline cannot go before the pictures are taken.
TEST_F (TimedUnitMonitorTest, AHeldButtonsOutlineLeavesTheDisplayAlone)
{
    main.setSize (MainComponent::minimumWidth, MainComponent::minimumHeight);
    pumpMessages();

    auto* preview = editor.findChildWithID ("unitDisplayPreview");
    ASSERT_NE (preview, nullptr);
    const auto display = preview->getBounds();
    const auto snapshot = [this] (juce::Rectangle<int> area)
    { return editor.createComponentSnapshot (area, true, 1.0f); };
    const auto differs = [] (const juce::Image& a, const juce::Image& b)
    {
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return true;
        return false;
    };
    const auto displayBefore = snapshot (display);

    for (int button = 1; button <= 4; ++button)
    {
        SCOPED_TRACE ("button " + std::to_string (button));
        const auto label = editor.faceplate.getButtonLabelBounds (button - 1) + editor.faceplate.getPosition();
        const auto buttonBefore = snapshot (label);

        // Two frames' time apart, so that each message is shown at once.
        clock->advance (UnitMonitor::minimumFrameInterval);
        playLater (unit.pressButton (button));
        ASSERT_EQ (monitor.getHighlightedButton(), button - 1);
        ASSERT_TRUE (monitor.isButtonLit (button - 1));

        EXPECT_FALSE (differs (displayBefore, snapshot (display)));
        EXPECT_TRUE (differs (buttonBefore, snapshot (label))) << "the outline and the light are drawn";

        clock->advance (UnitMonitor::minimumFrameInterval);
        playLater (unit.releaseButton (button));
    }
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

    // The queue holds them all, so none is dropped however far the message thread falls behind.
    ASSERT_LT (flood.size(), (size_t) UnitListener::defaultQueueCapacity);

    const auto framesBefore = monitor.getFrameCount();
    play (flood);

    auto& listener = monitor.getListener();
    EXPECT_EQ (listener.getDroppedCount(), 0u);
    EXPECT_EQ (listener.getReadCount(), listener.getReceivedCount());
    EXPECT_LE (listener.getWaitingCount(), UnitListener::defaultQueueCapacity);
    EXPECT_LT (monitor.getFrameCount() - framesBefore, (int) flood.size() / 10);

    // Everything has been read; the surface shows it at its next frame.
    EXPECT_TRUE (
        runMessageLoopUntil ([this] { return std::abs (editor.faceplate.getShownFaderPosition (2) - 0.25) < 0.01; }))
        << editor.faceplate.getShownFaderPosition (2);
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

    // The editor moves on; the unit still holds what it took before, and is right to.
    state.setParameter (ids::fader3_cc, 60, 0);
    ASSERT_TRUE (monitor.startCheck());
    play (everyControl());
    EXPECT_TRUE (monitor.getCheck()->isComplete());
    const auto report = monitor.getCheck()->report();
    EXPECT_TRUE (report.contains ("fader 3 sent CC 18; this configuration has 60" +
                                  juce::String::fromUTF8 (" \xe2\x80\x94 ") +
                                  "CC 18 is what was last sent; your change to 60 was not uploaded"))
        << report;
    EXPECT_TRUE (report.startsWith ("Check of bank A (channel 1, 7-bit), as last sent to " + unitName)) << report;
    monitor.endCheck();

    // Uploaded, the change is what the unit is judged by; this unit did not take it.
    outputs.clearRecording();
    editor.uploadButton.triggerClick();
    ASSERT_TRUE (runMessageLoopUntil ([this] { return !outputs.getSentMessages().empty(); }));
    ASSERT_TRUE (monitor.startCheck());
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
    // The longest text the box usually shows: the name of the input heard.
    chooseOutput();
    ASSERT_EQ (monitor.inputChooser.getText(), "In: " + unitName);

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

        // The box's text is shown whole, not cut or squeezed.
        juce::Label* text = nullptr;
        for (auto* child : monitor.inputChooser.getChildren())
            if (text == nullptr)
                text = dynamic_cast<juce::Label*> (child);
        ASSERT_NE (text, nullptr);
        const auto room = text->getBorderSize().subtractedFrom (text->getLocalBounds()).getWidth();
        EXPECT_LE (text->getFont().getStringWidthFloat (text->getText()), (float) room) << text->getFont().getHeight();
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
    auto& monitor = *testing_support::findUnitMonitor (editor);
    editor.topBar.setPollInterval (0);
    monitor.inputChooser.setPollInterval (0);
    pumpMessages();

    editor.topBar.pollOutputs();
    editor.topBar.deviceCombo.setSelectedId (1, juce::sendNotificationSync);
    ASSERT_EQ (editor.topBar.getChosenOutput().name, VirtualUnit::deviceName);
    monitor.inputChooser.updateInput();
    EXPECT_EQ (monitor.getListenedInput().name, VirtualUnit::deviceName);

    // Heard as the input named like the output, and listed once in the chooser's menu.
    EXPECT_EQ (monitor.inputChooser.getText(), "In: " + VirtualUnit::deviceName);
    int listed = 0;
    for (const auto& item : itemsOfChooserMenu (monitor))
        listed += item.title.contains (VirtualUnit::deviceName) ? 1 : 0;
    EXPECT_EQ (listed, 1);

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

// The unit's window opens beside the editor's and wholly on the editor's screen.
TEST (VirtualUnit, ItsWindowOpensBesideTheEditorOnTheScreen)
{
    const juce::Rectangle<int> screen{0, 0, 1024, 768};
    const juce::Rectangle<int> unitWindow{0, 0, 320, 390};
    const struct
    {
        const char* name;
        juce::Rectangle<int> editor;
        juce::Point<int> placed;
    } cases[] = {
        {"room to the right", {10, 40, 600, 630}, {610, 40}},
        {"room to the left only", {400, 40, 600, 630}, {80, 40}},
        {"no room on either side", {112, 84, 800, 630}, {704, 378}},
        {"low on the screen", {0, 500, 600, 400}, {600, 378}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto placed = VirtualUnit::placeBeside (unitWindow, c.editor, screen);
        EXPECT_TRUE (screen.contains (placed)) << placed.toString();
        EXPECT_EQ (placed.withPosition (0, 0), unitWindow);
        EXPECT_EQ (placed.getPosition(), c.placed) << placed.toString();
    }

    // On the desktop, beside a window where the program opens its own: centred on the screen.
    RecordingMidiOutputs outputs;
    ScriptedMidiInputs inputs;
    VirtualUnit unit (outputs, inputs);
    juce::DocumentWindow editorWindow ("vaxo", juce::Colours::black, 0);
    editorWindow.setUsingNativeTitleBar (true);
    editorWindow.centreWithSize (MainComponent::minimumWidth, MainComponent::minimumHeight);
    editorWindow.addToDesktop();
    auto window = unit.createWindow();
    window->addToDesktop();
    VirtualUnit::placeWindow (*window, editorWindow);

    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (editorWindow.getScreenBounds());
    ASSERT_NE (display, nullptr);
    EXPECT_TRUE (display->userArea.contains (window->getScreenBounds()))
        << window->getScreenBounds().toString() << " on " << display->userArea.toString();
}

//==============================================================================
namespace
{
const juce::String interfaceName{"USB MIDI Interface"};

// One start of the editor on a library and the devices of the moment, ended when it goes.
struct EditorRun
{
    EditorRun (RecordingMidiOutputs& outputs, const juce::File& library, ScriptedMidiInputs& inputs)
        : main (outputs, library, inputs)
    {
        editor.topBar.setPollInterval (0);
        monitor.inputChooser.setPollInterval (0);
        pumpMessages();
    }

    // Picks the chooser's item with this text, as a user does; false when there is none.
    bool pick (const juce::String& text)
    {
        for (int i = 0; i < monitor.inputChooser.getNumItems(); ++i)
        {
            if (monitor.inputChooser.getItemText (i) == text)
            {
                monitor.inputChooser.setSelectedId (monitor.inputChooser.getItemId (i), juce::sendNotificationSync);
                return true;
            }
        }
        return false;
    }

    juce::String listened() const { return monitor.isListening() ? monitor.getListenedInput().identifier : ""; }

    // The items ticked in the chooser's menu as it opens.
    juce::StringArray tickedInMenu()
    {
        juce::StringArray ticked;
        for (const auto& item : itemsOfChooserMenu (monitor))
            if (item.ticked)
                ticked.add (item.title);
        return ticked;
    }

    MainComponent main;
    Vaxo& editor = *main.getEditor();
    UnitMonitor& monitor = *testing_support::findUnitMonitor (editor);
};

} // namespace

// Each case is one run of the editor that chooses in the chooser as a user does, then the next
// start on the same library, which must find the choice and the tick as they were left.
TEST (UnitMonitorMemory, TheInputChoiceAndTheFollowTickSurviveARestart)
{
    testing_support::TemporaryLibrary library;
    RecordingMidiOutputs outputs;
    ScriptedMidiInputs inputs;
    outputs.addDevice (unitName, outputId);
    inputs.setDevices (testing_support::midiDevices ({{unitName, inputId}, {interfaceName, "in-2"}}));

    using Choice = UnitMonitor::InputChoice;
    const struct
    {
        const char* what;
        const char* item;
        bool toggleFollow;
        Choice choice;
        const char* listened;
        const char* shown;
        const char* tickedInMenu;
        bool follows;
    } cases[] = {
        {"an input of another name, follow ticked", "In: USB MIDI Interface", true, Choice::chosen, "in-2",
         "In: USB MIDI Interface", "In: USB MIDI Interface", true},
        {"not listening, follow unticked", "Not listening", true, Choice::none, "", "Not listening", "Not listening",
         false},
        {"back to the input named like the output", "In: as output", false, Choice::sameAsOutput, "in-1",
         "In: VAXO MIDI 1", "The input named like the output", false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        {
            EditorRun run (outputs, library.folder, inputs);
            run.editor.topBar.deviceCombo.setSelectedId (1, juce::sendNotificationSync);
            ASSERT_TRUE (run.pick (c.item));
            if (c.toggleFollow)
            {
                ASSERT_TRUE (run.pick ("Follow the unit's bank"));
            }
        } // the settings are written as the program ends

        EditorRun next (outputs, library.folder, inputs);
        EXPECT_EQ (next.monitor.inputChooser.getInputChoice(), c.choice);
        EXPECT_EQ (next.listened(), c.listened);
        EXPECT_EQ (next.monitor.inputChooser.getText(), c.shown);
        EXPECT_EQ (next.monitor.inputChooser.followsUnitBank(), c.follows);

        // What the menu shows: the input chosen, and the follow tick where it was left.
        auto expectedTicks = juce::StringArray (c.tickedInMenu);
        if (c.follows)
            expectedTicks.add ("Follow the unit's bank");
        EXPECT_EQ (next.tickedInMenu().joinIntoString (", "), expectedTicks.joinIntoString (", "));
    }
}

// The input chosen at the last run is not there at this start. The input named like the output
// is, but the user chose another: the chooser says so instead of listening elsewhere, and the
// poll opens the chosen one when it appears, by its identifier or else by its name.
TEST (UnitMonitorMemory, ARememberedInputThatIsNotThereIsShownAndOpenedOnceItAppears)
{
    testing_support::TemporaryLibrary library;
    {
        ApplicationSettings remembered (library.folder, nullptr);
        remembered.setChosenOutput (juce::MidiDeviceInfo (unitName, outputId));
        remembered.setChosenInput ({UnitMonitor::InputChoice::chosen, juce::MidiDeviceInfo (interfaceName, "in-2")});
    }

    RecordingMidiOutputs outputs;
    ScriptedMidiInputs inputs;
    outputs.addDevice (unitName, outputId);
    inputs.addDevice (unitName, inputId);
    EditorRun run (outputs, library.folder, inputs);

    // The box is narrow: it shows the mark, and its menu and tooltip the name.
    auto& chooser = run.monitor.inputChooser;
    const juce::String notConnected{"In: missing"}, notConnectedItem{"In: USB MIDI Interface (not connected)"};
    EXPECT_EQ (chooser.getText(), notConnected);
    EXPECT_TRUE (chooser.getTooltip().contains ("USB MIDI Interface is not connected")) << chooser.getTooltip();
    EXPECT_EQ (run.tickedInMenu().joinIntoString (", "), notConnectedItem);
    auto item = -1;
    for (int i = 0; i < chooser.getNumItems(); ++i)
        if (chooser.getItemText (i) == notConnectedItem)
            item = i;
    ASSERT_GE (item, 0);
    EXPECT_FALSE (chooser.isItemEnabled (chooser.getItemId (item))) << "shown, not offered";

    const struct
    {
        const char* what;
        juce::Array<juce::MidiDeviceInfo> list;
        juce::String shown;
        const char* listened;
        const char* remembered;
    } steps[] = {
        {"nothing changed", testing_support::midiDevices ({{unitName, inputId}}), notConnected, "", "in-2"},
        {"it is plugged in", testing_support::midiDevices ({{unitName, inputId}, {interfaceName, "in-2"}}),
         "In: USB MIDI Interface", "in-2", "in-2"},
        {"it is unplugged", testing_support::midiDevices ({{unitName, inputId}}), notConnected, "", "in-2"},
        {"it comes back under a new identifier",
         testing_support::midiDevices ({{interfaceName, "in-9"}, {unitName, inputId}}), "In: USB MIDI Interface",
         "in-9", "in-9"},
    };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.what);
        inputs.setDevices (step.list);
        run.monitor.inputChooser.updateInput();

        EXPECT_EQ (chooser.getText(), step.shown);
        EXPECT_EQ (run.listened(), step.listened);
        EXPECT_EQ (run.monitor.inputChooser.getInputChoice(), UnitMonitor::InputChoice::chosen);
        EXPECT_EQ (run.monitor.inputChooser.getChosenInput().identifier, step.remembered);
    }

    // The new identifier is what the next start looks for.
    EXPECT_TRUE (run.main.getSettings().flush());
    EXPECT_EQ (ApplicationSettings (library.folder, nullptr).getChosenInput().input.identifier, "in-9");
}

// Values this program never writes: the editor starts as if nothing had been chosen, and the rest
// of the file (here the output) is still read.
TEST (UnitMonitorMemory, NonsenseInTheSettingsStartsWithTheDefaults)
{
    const struct
    {
        const char* what;
        const char* choice;
        const char* name;
        const char* identifier;
        const char* follow;
    } cases[] = {
        {"an unknown choice", "sometimes", "USB MIDI Interface", "in-2", "yes"},
        {"a chosen input with neither name nor identifier", "chosen", "", "", "2"},
        {"the choice as a number", "1", "USB MIDI Interface", "in-2", "true"},
    };

    RecordingMidiOutputs outputs;
    ScriptedMidiInputs inputs;
    outputs.addDevice (unitName, outputId);
    inputs.setDevices (testing_support::midiDevices ({{unitName, inputId}, {interfaceName, "in-2"}}));

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        testing_support::TemporaryLibrary library;

        juce::XmlElement document ("PROPERTIES");
        for (const auto& [key, value] : {std::pair<const char*, const char*>{"midiOutputName", "VAXO MIDI 1"},
                                         {"midiOutputIdentifier", "out-1"},
                                         {"midiInputChoice", c.choice},
                                         {"midiInputName", c.name},
                                         {"midiInputIdentifier", c.identifier},
                                         {"followUnitBank", c.follow}})
        {
            auto* element = document.createNewChildElement ("VALUE");
            element->setAttribute ("name", key);
            element->setAttribute ("val", value);
        }
        ASSERT_TRUE (document.writeTo (library.folder.getChildFile ("vaxo.settings")));

        EditorRun run (outputs, library.folder, inputs);
        EXPECT_EQ (run.monitor.inputChooser.getInputChoice(), UnitMonitor::InputChoice::sameAsOutput);
        EXPECT_FALSE (run.monitor.inputChooser.followsUnitBank());
        EXPECT_EQ (run.listened(), inputId);
        EXPECT_EQ (run.monitor.inputChooser.getText(), "In: " + unitName);
    }
}

// Without the system's MIDI service there is nothing to choose, and "No Devices Found" would hide
// why: both choosers and UPLOAD give the system's reason instead.
TEST_F (UnitMonitorTest, AMissingMidiSystemIsNamedWhereADeviceIsChosen)
{
    const juce::String reason ("open /dev/snd/seq failed: No such file or directory");
    const auto sentence = "The MIDI system is not available: " + reason;

    editor.topBar.pollOutputs();
    monitor.inputChooser.updateInput();
    ASSERT_EQ (editor.topBar.deviceCombo.getNumItems(), 1);

    outputs.setDevices ({});
    inputs.setDevices ({});
    outputs.setUnavailableReason (reason);
    inputs.setUnavailableReason (reason);
    editor.topBar.pollOutputs();
    monitor.inputChooser.updateInput();
    pumpMessages();

    auto& chooser = editor.topBar.deviceCombo;
    EXPECT_EQ (chooser.getNumItems(), 0);
    EXPECT_EQ (chooser.getTextWhenNoChoicesAvailable(), sentence);
    EXPECT_EQ (chooser.getTooltip(), sentence);
    EXPECT_EQ (chooser.getTextWhenNothingSelected(), "MIDI not available");
    EXPECT_TRUE (editor.uploadButton.getTooltip().startsWith (sentence + "\n")) << editor.uploadButton.getTooltip();
    EXPECT_EQ (monitor.inputChooser.getTooltip(), sentence);

    // Once there is an output, the reason goes.
    outputs.setUnavailableReason ({});
    outputs.addDevice (unitName, outputId);
    editor.topBar.pollOutputs();
    EXPECT_EQ (chooser.getTooltip().contains ("not available"), false) << chooser.getTooltip();
    EXPECT_EQ (chooser.getTextWhenNoChoicesAvailable(), "No Devices Found");
}
