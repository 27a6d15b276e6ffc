#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

// A small black triangle drawn on one of the round buttons beside the controller's display.
class Arrow final : public juce::Component
{
public:
    Arrow() = default;

    void paint (juce::Graphics&) override;

    bool pointsLeft = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Arrow)
};

// The drawing of the controller's front panel that the editor lays its controls over. Nothing here
// reacts to the mouse or the model; the faders show fixed positions until the unit, listened to,
// reports where its own faders stand. While the unit is listened to, a fader it has not reported yet
// keeps its drawn place but is drawn as an outline only: its place there says nothing of the unit's.
class Faceplate final : public juce::Component
{
public:
    Faceplate();

    // Builds the faceplate from the given SVG documents (zero-terminated UTF-8) instead of the
    // embedded artwork; a document that does not parse is simply left out of the drawing.
    Faceplate (const char* faceplateSvg, const char* pyramidSvg);

    ~Faceplate() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    // Where the maker's mark goes in a faceplate of the given size: a band near the top, with the
    // same margin left and right as it loses at the bottom.
    static juce::Rectangle<int> pyramidArea (int width, int height);

    // Puts a fader's (0..3) cap at a position between the bottom (0) and the top (1) of its travel,
    // drawn whole: a place the unit reported.
    void showFaderPosition (int fader, double position);
    double getShownFaderPosition (int fader) const;

    // Every fader at its drawn place, as an outline (`notYetHeard`) or whole, as the faceplate is
    // drawn when nothing is listened to.
    void showFadersAsDrawn (bool notYetHeard);
    bool isFaderOutlined (int fader) const;

    // Where fader 0..3 and the label of button 0..3 sit, in the faceplate's own coordinates.
    juce::Rectangle<int> getFaderBounds (int fader) const;
    juce::Rectangle<int> getButtonLabelBounds (int button) const;

    static constexpr std::array<double, 4> drawnFaderPositions{0.25, 0.5, 0.75, 1.0};

private:
    class FaderLook;

    std::unique_ptr<juce::Drawable> faceplateArt;
    std::unique_ptr<juce::Drawable> pyramidArt;
    // Declared before the faders that use it, so that it outlives them.
    std::unique_ptr<FaderLook> faderLook;
    std::array<juce::Slider, 4> faders;
    std::array<juce::Label, 4> faderLabels;
    std::array<juce::Label, 4> buttonLabels;
    std::array<Arrow, 2> arrows;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Faceplate)
};
