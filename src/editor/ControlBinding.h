#pragma once

#include "NameField.h"
#include "UnitDisplayPreview.h"
#include "model/ControllerState.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <vector>

// Which control of the editor writes which parameter in which bank, read both ways, and the copy
// of the model into the controls.
//
// A control's edit writes into the model; the model tells the editor, which has the global section
// and the bank shown copied back into the controls without notification, so only user actions ever
// write the model. The controls keep no configuration of their own.
class ControlBinding
{
public:
    // The controls bound, all owned by the editor, which outlives the binding.
    struct Controls
    {
        std::array<juce::Slider, 8>& ccSliders;
        std::array<juce::Slider, 4>& rangeSliders;
        std::array<NameField, 8>& textEditors;
        juce::Slider& midiChannelSlider;
        juce::Slider& screenBrightnessSlider;
        juce::Slider& ledBrightnessSlider;
        std::array<juce::TextButton, 2>& resolutionButtons;
        std::array<juce::TextButton, 2>& viewButtons;
        UnitDisplayPreview& displayPreview;
        // The highest fader controller at 7-bit and the highest range value at 14-bit.
        int ccMax;
        int value14BitMax;
    };

    enum class Kind
    {
        number,          // a slider's value
        faderController, // a slider's value, into the 7-bit or the 14-bit controller of its fader
        range,           // a two-value slider's range, split in MSB and LSB at 14-bit
        text,            // a name field's text
        toggle           // a button's toggle state
    };

    struct Binding
    {
        juce::Component* control;
        Kind kind;
        // number, text, toggle: one identifier. faderController: 7-bit, then 14-bit.
        // range: maximum MSB, minimum MSB, maximum LSB, minimum LSB.
        std::vector<juce::Identifier> parameters;
        // True for the global section; else the bank shown.
        bool global;
    };

    ControlBinding (ControllerState& state, Controls controls);

    const Binding* find (const juce::Component& control) const;
    // The control that shows the parameter, or nullptr.
    juce::Component* findControl (const juce::Identifier& parameter) const;

    // Writes what the control now holds into its parameters; `bank` is the bank shown. Does
    // nothing for a control that is not bound.
    void write (juce::Component& control, int bank);

    // The name field takes back what it holds from the model, writing nothing.
    void revertText (NameField& field, int bank);

    // Copies the model into the controls of one bank (0..3) or of the global section.
    void show (int bankIndex);

    // The resolution, as the unit reads it: 14-bit when true.
    bool readResolution() const;

private:
    void writeRange (const juce::Slider& slider, const Binding& binding, bool is14Bit, int bank);
    void writeText (NameField& field, const Binding& binding, int bank);
    void applyResolution (bool is14Bit, int bankIndex);
    void describeFaderControllers (bool is14Bit, int bankIndex);
    void showRange (juce::Slider& slider, bool is14Bit, const Binding& binding, int bankIndex);
    void showDisplayPreview (int bank);

    ControllerState& state;
    Controls controls;
    std::vector<Binding> bindings;
};
