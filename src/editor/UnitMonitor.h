#pragma once

#include "ActivityClock.h"
#include "UnitCheckPanel.h"
#include "UnitInputChooser.h"
#include "UnitInterpretation.h"
#include "device/MidiInputs.h"
#include "device/UnitCheck.h"
#include "device/UnitListener.h"
#include "storage/ApplicationSettings.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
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
// It listens on the input its chooser in the top bar's free space names (see UnitInputChooser).
// The messages are read in batches on the message thread (see UnitListener), and the surface is
// brought up to date at most sixty times a second however many arrive.
class UnitMonitor final : public juce::Component,
                          private juce::ValueTree::Listener,
                          private ApplicationSettings::Listener,
                          private juce::AsyncUpdater
{
public:
    // Starts as the settings remember and writes every choice into them; they must outlive it.
    UnitMonitor (Vaxo& editor, MidiInputs& inputs, ApplicationSettings& settings);
    ~UnitMonitor() override;

    bool isListening() const noexcept { return listener.isOpen(); }
    const juce::MidiDeviceInfo& getListenedInput() const noexcept { return listener.getInput(); }
    UnitListener& getListener() noexcept { return listener; }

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

private:
    // Before the chooser, which opens and closes its input.
    UnitListener listener;

public:
    // The input chooser, the button that starts the check, and the check's surface.
    UnitInputChooser inputChooser;
    juce::TextButton checkButton{"check"};
    UnitCheckPanel checkPanel;

    // How the editor's tests and tools find it among the editor's children.
    static constexpr const char* componentId = "unitMonitor";

    static constexpr double minimumFrameInterval = 1000.0 / 60.0;
    static constexpr int highlightMilliseconds = 700;
    static constexpr int noteMilliseconds = 3000;
    static constexpr int pollIntervalMilliseconds = 1000;

    using InputChoice = UnitInputChooser::InputChoice;

private:
    struct Highlight
    {
        bool fader;
        int index;
        double until;
    };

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
    void beforeReading();
    void handleEvent (const UnitEvent& event);
    void showNote (const juce::String& text);
    void requestFrame();
    void scheduleTick (double due);
    void showFrame();
    juce::Rectangle<int> controlsArea (bool fader, int index) const;
    juce::Rectangle<int> columnArea (bool fader, int index) const;
    juce::Rectangle<int> faceplateArea (bool fader, int index) const;
    juce::Rectangle<int> noteArea() const;

    Vaxo& editor;
    ApplicationSettings& settings;
    std::unique_ptr<ActivityClock> clock;

    UnitInterpreter interpreter;
    UnitInterpretation interpretation;
    bool interpretationStale = true;
    bool readerConfigured = false;
    // The input whose messages the faders shown came from.
    juce::String heardInput;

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
