#include "ValueMarks.h"

#include "UploadButton.h"
#include "model/ControlRanges.h"

namespace valueMarks
{
// A reference, so that it stands for that colour whatever the order in which the two are made.
const juce::Colour& markColour = UploadButton::markColour;

void setTooltip (juce::Component& control, const juce::String& tip)
{
    if (auto* client = dynamic_cast<juce::SettableTooltipClient*> (&control))
        client->setTooltip (tip);

    if (dynamic_cast<juce::Slider*> (&control) != nullptr)
        for (auto* child : control.getChildren())
            if (auto* client = dynamic_cast<juce::SettableTooltipClient*> (child))
                client->setTooltip (tip);
}

namespace
{
    // Kept in the control's properties.
    const juce::Identifier problemKey{"valueMarks_problem"};
    const juce::Identifier tooltipKey{"valueMarks_tooltip"};
    const juce::Identifier storedTextKey{"valueMarks_text"};
    const juce::Identifier maxTextKey{"valueMarks_maxText"};
    const juce::Identifier minTextKey{"valueMarks_minText"};

    juce::Identifier colourKey (int colourId) { return "valueMarks_colour_" + juce::String::toHexString (colourId); }

    bool isTwoValue (const juce::Slider& slider)
    {
        const auto style = slider.getSliderStyle();
        return style == juce::Slider::TwoValueHorizontal || style == juce::Slider::TwoValueVertical;
    }

    juce::String tooltipOf (juce::Component& control)
    {
        if (auto* client = dynamic_cast<juce::SettableTooltipClient*> (&control))
            return client->getTooltip();
        return {};
    }

    // Marks the control with the problem, or takes the mark away when there is none. Only a change
    // touches the control: a slider makes its text box and buttons again when a colour changes.
    void setMark (juce::Component& control, std::initializer_list<int> colourIds, const juce::String& problem)
    {
        auto& properties = control.getProperties();
        const auto wasMarked = properties.contains (problemKey);

        if (problem.isEmpty())
        {
            if (!wasMarked)
                return;

            for (auto id : colourIds)
            {
                const auto saved = properties[colourKey (id)];
                if (saved.isString())
                    control.removeColour (id);
                else
                    control.setColour (id, juce::Colour ((juce::uint32) (juce::int64) saved));
                properties.remove (colourKey (id));
            }

            setTooltip (control, properties[tooltipKey].toString());
            properties.remove (tooltipKey);
            properties.remove (problemKey);
            return;
        }

        if (!wasMarked)
        {
            properties.set (tooltipKey, tooltipOf (control));

            for (auto id : colourIds)
            {
                // A colour the control did not set itself is taken from the look-and-feel again.
                properties.set (colourKey (id), control.isColourSpecified (id)
                                                    ? juce::var ((juce::int64) control.findColour (id).getARGB())
                                                    : juce::var (juce::String()));
                control.setColour (id, markColour);
            }
        }
        else if (properties[problemKey].toString() == problem)
        {
            return;
        }

        properties.set (problemKey, problem);
        const auto usual = properties[tooltipKey].toString();
        setTooltip (control, usual.isEmpty() ? problem : problem + "\n" + usual);
    }

    void setOrRemove (juce::NamedValueSet& properties, const juce::Identifier& key, const juce::String& text)
    {
        if (text.isEmpty())
            properties.remove (key);
        else
            properties.set (key, text);
    }
} // namespace

void letShowStoredText (juce::Slider& slider)
{
    slider.textFromValueFunction = [&slider] (double value)
    {
        const auto& properties = slider.getProperties();

        // Only the value the slider stands at stands for the stored one; while it is dragged, it
        // shows its own values again.
        if (isTwoValue (slider))
        {
            if (properties.contains (maxTextKey) && value == slider.getMaxValue())
                return properties[maxTextKey].toString();
            if (properties.contains (minTextKey) && value == slider.getMinValue())
                return properties[minTextKey].toString();
        }
        else if (properties.contains (storedTextKey) && value == slider.getValue())
        {
            return properties[storedTextKey].toString();
        }

        // The slider's own text when no function is set.
        if (slider.getNumDecimalPlacesToDisplay() > 0)
            return juce::String (value, slider.getNumDecimalPlacesToDisplay());
        return juce::String (juce::roundToInt (value));
    };
}

void showOnSlider (juce::Slider& slider, const juce::Identifier& parameter, const juce::var& stored, double shownNumber)
{
    const auto problem = controlRanges::describeProblem (parameter, stored);

    slider.setValue (shownNumber, juce::dontSendNotification);
    setOrRemove (slider.getProperties(), storedTextKey,
                 problem.isEmpty() ? juce::String() : controlRanges::valueText (stored));
    // The value may be the one the slider had: its text is not renewed by setValue then.
    slider.updateText();

    setMark (slider, {juce::Slider::textBoxTextColourId}, problem);
}

void showOnRangeSlider (juce::Slider& slider, const juce::String& maxText, const juce::String& minText,
                        const juce::StringArray& problems)
{
    auto& properties = slider.getProperties();
    setOrRemove (properties, maxTextKey, maxText);
    setOrRemove (properties, minTextKey, minText);
    setMark (slider, {juce::Slider::thumbColourId}, problems.joinIntoString ("\n"));
}

void showOnToggle (juce::Button& offButton, juce::Button& onButton, const juce::Identifier& parameter,
                   const juce::var& stored)
{
    const auto on = controlRanges::wholeNumberAsSent (stored) != 0;
    onButton.setToggleState (on, juce::dontSendNotification);
    offButton.setToggleState (!on, juce::dontSendNotification);

    const auto problem = controlRanges::describeProblem (parameter, stored);
    for (auto* button : {&offButton, &onButton})
        setMark (*button, {juce::TextButton::textColourOffId, juce::TextButton::textColourOnId}, problem);
}

bool isMarked (const juce::Component& control) { return control.getProperties().contains (problemKey); }

juce::String markText (const juce::Component& control) { return control.getProperties()[problemKey].toString(); }
} // namespace valueMarks
