#pragma once

#include "model/Conflicts.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <vector>

// Marks each control of the bank shown that sends the same message as another control of that
// bank (see conflicts::find): a small dot beside its number box, whose tooltip names the other
// control ("Also sends CC 16: fader 2"). A conflict is allowed, so the mark only tells.
//
// The marks are components of their own beside the controls, not a change to the controls: a
// control also marked for a value it does not offer (see ValueMarks) keeps that mark, its colour
// and its tooltip.
class ConflictMarks
{
public:
    // The marks stand beside the controller sliders (0..3 faders, 4..7 buttons), which outlive them.
    explicit ConflictMarks (std::array<juce::Slider, 8>& controllerSliders);

    // Adds the marks to the editor, above the children it holds now.
    void addTo (juce::Component& editor);

    // Marks the controls of `bank` (0..3) that take part in one of `found`, and no others.
    void show (const std::vector<conflicts::Conflict>& found, int bank);

    // Puts each mark beside its control; after the controls were laid out.
    void place();

    // What the mark of `control` says: one line for each conflict it takes part in, empty for none.
    static juce::String describe (const conflicts::Control& control, const std::vector<conflicts::Conflict>& found);

    // The colour of the marks, also in the overview.
    static const juce::Colour colour;

private:
    class Mark final : public juce::Component, public juce::SettableTooltipClient
    {
    public:
        void paint (juce::Graphics& g) override;
    };

    std::array<juce::Slider, 8>& sliders;
    std::array<Mark, 8> marks;

    JUCE_DECLARE_NON_COPYABLE (ConflictMarks)
};
