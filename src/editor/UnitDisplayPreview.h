#pragma once

#include "device/ConfigurationMessages.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

// The faceplate's display, showing what the unit's display will show for the bank on screen: in
// the "Name" view the four fader names as the unit receives them (five printable ASCII
// characters each), in the "CC" view the four controller numbers. A character the display cannot
// show is drawn as the "?" the unit gets, marked; a name longer than five characters is marked
// where it is cut. The tooltip spells out each name's fate.
class UnitDisplayPreview final : public juce::Component, public juce::SettableTooltipClient
{
public:
    UnitDisplayPreview();

    struct Content
    {
        juce::String bankName;               // "A" .. "D"
        bool showsNames = false;             // the "Name" view; else the "CC" view
        std::array<juce::String, 4> names;   // the fader names as stored
        std::array<juce::String, 4> numbers; // the controller numbers the faders send
    };

    void show (const Content& content);
    const Content& getContent() const noexcept { return content; }

    // What the unit shows for fader 0..3 in the current view, five characters.
    juce::String getShownText (int fader) const;

    // Where the display lies in the faceplate drawing, as fractions of the faceplate's size.
    static juce::Rectangle<float> displayAreaInFaceplate();

    void paint (juce::Graphics& g) override;

    static const juce::Colour replacedColour;

private:
    void updateTooltip();

    Content content;
    std::array<UnitDisplayText, 4> shownNames;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UnitDisplayPreview)
};
