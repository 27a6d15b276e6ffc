#pragma once

#include "ActivityClock.h"
#include "UnitCheckPanel.h"
#include "UnitInterpretation.h"
#include "device/MidiInputs.h"
#include "device/UnitCheck.h"
#include "device/UnitListener.h"
#include "presets/ApplicationSettings.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <map>
#include <optional>

class Vaxo;

// The editor listening to the unit. It lies over the whole editor, lets every press through to the
// controls beneath, and shows what the unit sends: the faceplate's fader caps follow the unit's
// faders within their configured ranges, a button lights while it is held, the editor's column of
// the control just touched is highlighted for a moment, and a short note under the top bar names
// what does not belong to the bank shown ("The unit is on bank B") or to the configuration at all
// ("CC 22 on channel 3: not in this configuration").
//
// The unit holds what it last received, so its messages are read against the bytes last sent to
// the output named like the input heard, else to the chosen output (see UnitInterpretation); where
// the screen differs, or nothing was sent, the band under the top bar says so while the unit is
// heard. A fader the unit has not reported yet is drawn as an outline at its drawn place.
//
// It listens on the input named like the chosen output (a USB unit shows both under one name);
// its chooser, in the top bar's free space, can name another input or none. That choice and
// whether the editor follows the unit's bank are kept in the settings for the next start; a named
// input that is not there is shown as not connected and opened once it appears. The messages are
// read in batches on the message thread (see UnitListener), and the surface is brought up to date
// at most sixty times a second however many arrive.
class UnitMonitor final : public juce::Component,
                          private juce::ComboBox::Listener,
                          private juce::ValueTree::Listener,
                          private ApplicationSettings::Listener,
                          private juce::AsyncUpdater,
                          private juce::Timer
{
public:
    // Starts as the settings remember and writes every choice into them; they must outlive it.
    UnitMonitor (Vaxo& editor, MidiInputs& inputs, ApplicationSettings& settings);
    ~UnitMonitor() override;

    using InputChoice = ApplicationSettings::InputChoice;

    void chooseInput (InputChoice choice, const juce::MidiDeviceInfo& input = {});
    InputChoice getInputChoice() const noexcept { return inputChoice; }

    // The input named for `chosen`, as remembered (empty for the other choices).
    const juce::MidiDeviceInfo& getChosenInput() const noexcept { return chosenInput; }

    // Reads the system's input list and opens the input wanted, when it is not open yet. The poll
    // timer calls it about once a second; so can anyone who needs it now.
    void updateInput();
    void setPollInterval (int milliseconds);

    bool isListening() const noexcept { return listener.isOpen(); }
    const juce::MidiDeviceInfo& getListenedInput() const noexcept { return listener.getInput(); }
    UnitListener& getListener() noexcept { return listener; }

    // Whether the editor switches to the bank the unit turns out to be on.
    void setFollowsUnitBank (bool follows);
    bool followsUnitBank() const noexcept { return followBank; }

    // What the surface shows: whether a button (0..3) is lit, which fader or button column of the
    // bank in view is highlighted (-1 for none), and the note under the top bar.
    bool isButtonLit (int button) const;
    int getHighlightedFader() const noexcept
    {
        return highlight.has_value() && highlight->fader ? highlight->index : -1;
    }
    int getHighlightedButton() const noexcept
    {
        return highlight.has_value() && !highlight->fader ? highlight->index : -1;
    }
    // The note shown: a passing one ("The unit is on bank B") or else, while the unit is heard,
    // what its messages are read against when that is not simply the screen.
    juce::String getNote() const;

    // What the unit's messages are read against now.
    const UnitInterpretation& getInterpretation();

    // Whether the unit reported fader 0..3 since it was last listened to.
    bool isFaderHeard (int fader) const;

    // "Check unit": asks for every fader and button of the bank shown and ticks each that answers
    // as configured. Ending it brings the surface back. Without an input heard nothing could
    // answer: it says why, opens the input chooser instead, and returns false.
    bool startCheck();
    void endCheck();
    const UnitCheck* getCheck() const noexcept { return check.get(); }

    // The clock by which highlights and notes expire and frames are spaced: the system's, unless
    // a test gives one it moves by hand.
    void setClock (std::unique_ptr<ActivityClock> newClock);

    // How many times the surface was brought up to date, and a call after each, for benchmarks.
    int getFrameCount() const noexcept { return frameCount; }
    std::function<void()> onFrame;

    void paint (juce::Graphics& g) override;
    void resized() override;

    // A combo box whose menu ticks the items its owner names rather than only the one selected:
    // "Follow the unit's bank" is ticked beside the input chosen, and so is an input that is not
    // connected, which the narrow box shows only as a short mark with nothing selected.
    class InputChooser final : public juce::ComboBox
    {
    public:
        InputChooser();
        ~InputChooser() override;

        void showPopup() override;
        void resized() override;

        // Shrinks the text, down to a readable size, until it fits the box; called when it changes.
        void fitText();

        // What the menu says for an item where that differs from what the box shows for it.
        std::map<int, juce::String> menuTexts;

        // Also when the menu was opened without a press on the box, which the box does not count.
        bool isMenuOpen() const noexcept { return menuOpen || isPopupActive(); }

        juce::Array<int> tickedIds;

    private:
        class Look;

        // Declared first, so that the box is destroyed before its look.
        std::unique_ptr<Look> look;
        bool menuOpen = false;
    };

    // The input chooser, the button that starts the check, and the check's surface.
    InputChooser inputChooser;
    juce::TextButton checkButton{"check"};
    UnitCheckPanel checkPanel;

    static constexpr double minimumFrameInterval = 1000.0 / 60.0;
    static constexpr int highlightMilliseconds = 700;
    static constexpr int noteMilliseconds = 3000;
    static constexpr int pollIntervalMilliseconds = 1000;

private:
    struct Highlight
    {
        bool fader;
        int index;
        double until;
    };

    void timerCallback() override;
    void comboBoxChanged (juce::ComboBox* box) override;
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override { interpretationChanged(); }
    void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) override { interpretationChanged(); }
    void valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int) override { interpretationChanged(); }
    void valueTreeRedirected (juce::ValueTree&) override { interpretationChanged(); }
    void chosenOutputChanged() override;
    void lastDeliveryChanged (const juce::String&) override { interpretationChanged(); }
    void handleAsyncUpdate() override;

    void interpretationChanged();
    void refreshInterpretation();
    void listeningChanged();
    juce::String whyNotListening() const;
    void beforeReading();
    void handleEvent (const UnitEvent& event);
    void showNote (const juce::String& text);
    void requestFrame();
    void scheduleTick (double due);
    void showFrame();
    void fillChooser (const juce::Array<juce::MidiDeviceInfo>& inputs);
    juce::MidiDeviceInfo wantedInput (const juce::Array<juce::MidiDeviceInfo>& inputs) const;
    juce::Rectangle<int> columnArea (bool fader, int index) const;
    juce::Rectangle<int> faceplateArea (bool fader, int index) const;
    juce::Rectangle<int> noteArea() const;

    Vaxo& editor;
    MidiInputs& inputs;
    ApplicationSettings& settings;
    UnitListener listener;
    std::unique_ptr<ActivityClock> clock;

    UnitInterpreter interpreter;
    UnitInterpretation interpretation;
    bool interpretationStale = true;
    bool readerConfigured = false;
    // The input whose messages the faders shown came from.
    juce::String heardInput;

    InputChoice inputChoice = InputChoice::sameAsOutput;
    juce::MidiDeviceInfo chosenInput;
    juce::Array<juce::MidiDeviceInfo> listedInputs;
    juce::StringArray chooserShows;
    bool followBank = false;

    // What the unit reported: where its faders stand, which buttons are held.
    std::array<std::optional<double>, 4> faderPositions;
    std::array<bool, 4> buttonsHeld{};

    std::unique_ptr<UnitCheck> check;

    std::optional<Highlight> highlight;
    juce::String note;
    double noteUntil = 0.0;

    bool frameWanted = false;
    double lastFrame = -1.0e9;
    double tickDue = 0.0;
    int frameCount = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UnitMonitor)
};
