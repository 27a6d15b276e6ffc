#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// How the editor's controls show a stored value that they do not offer (see ControlRanges): as it
// is, never as a neighbour within the range, in the surface's accent colour, with a tooltip that
// names the value and the range. A preset file may hold any value and the editor saves and uploads
// it as it is, so the screen has to show that value too.
//
// A slider cannot hold a value beyond its range: it holds the nearest one it can, and its text
// shows the stored value in place of that one. Moving the control writes a value of its range,
// which clears the mark. What a control was before it was marked (its tooltip, its colours) is
// kept in its properties and put back when the mark goes.
namespace valueMarks
{
// The accent colour of the marks: the colour of UPLOAD's mark.
extern const juce::Colour& markColour;

// Gives the control its tooltip. A slider hands its tooltip to its buttons and text box only when
// they are made; the pointer rests on them rather than on the slider, so they get it here too.
void setTooltip (juce::Component& control, const juce::String& tip);

// Lets the slider's text show a stored value in place of its own. Once per slider, when it is
// dressed: it takes the slider's textFromValueFunction.
void letShowStoredText (juce::Slider& slider);

// Shows the stored value of the parameter on a slider with one value: the value when the control
// offers it, else marked as above. `shownNumber` is where the slider stands for a value it cannot hold.
void showOnSlider (juce::Slider& slider, const juce::Identifier& parameter, const juce::var& stored,
                   double shownNumber);

// Shows a fader's range on its two-value slider. `maxText` and `minText` say what the thumbs stand
// for when the parts they are made of are not all offered, `problems` why (one line each); both
// empty when every part is offered. The thumbs must already stand where they should.
void showOnRangeSlider (juce::Slider& slider, const juce::String& maxText, const juce::String& minText,
                        const juce::StringArray& problems);

// Shows an on/off parameter on its pair of buttons: on when the unit receives a value other than
// 0, as the encoder reads it; both buttons marked when the stored value is neither 0 nor 1.
void showOnToggle (juce::Button& offButton, juce::Button& onButton, const juce::Identifier& parameter,
                   const juce::var& stored);

// Whether the control carries a mark, and the tooltip that says why (empty when it carries none).
bool isMarked (const juce::Component& control);
juce::String markText (const juce::Component& control);
} // namespace valueMarks
