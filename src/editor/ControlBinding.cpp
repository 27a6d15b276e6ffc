#include "ControlBinding.h"

#include "SurfaceNames.h"
#include "ValueMarks.h"
#include "model/ControlRanges.h"
#include "model/Identifiers.h"
#include "model/ParameterTable.h"

#include <cmath>
#include <utility>

namespace
{
const juce::String ccSuffix{" CC"};

// The second controller of a 14-bit pair carries the least significant part, 32 above the first.
constexpr int lsbControllerOffset = 32;
constexpr int range7BitMax = 127;
constexpr int max14BitController = 31;
constexpr int valuesPerMsb = 128;

// A parameter that has no value to show: undefined, or void when even its bank's list was missing.
bool isMissing (const juce::var& value) { return value.isUndefined() || value.isVoid(); }

// An on/off value as the unit receives it: "true" in a preset file is 0 to the unit, and 0.5 is 0.
bool isOn (const juce::var& value) { return controlRanges::wholeNumberAsSent (value) != 0; }

// Where a control stands for a stored number: the number, within the control's range. A value that
// is no number at all (NaN) stands where 0 would, as the upload reads it. The stored value stays as
// it is, and a control that cannot stand at it shows it in its text (see ValueMarks).
double shownNumber (const juce::var& stored, double minimum, double maximum)
{
    const auto number = (double) stored;
    return juce::jlimit (minimum, maximum, std::isnan (number) ? 0.0 : number);
}

double shownNumber (const juce::var& stored, const juce::Slider& slider)
{
    return shownNumber (stored, slider.getMinimum(), slider.getMaximum());
}

// The unit shows five characters of a name, and a multi-line, word-wrapped field lays out all
// it holds on every change: a long word without spaces there takes many seconds. A field shows this much
// of a stored text at most; the stored text stays whole.
juce::String shownText (const juce::var& stored)
{
    return juce::String (stored.toString().getCharPointer(), (size_t) controlRanges::maxTextLength);
}

void setCcPairSuffix (juce::Slider& slider, int n)
{
    slider.setTextValueSuffix ("/" + juce::String (n + lsbControllerOffset) + ccSuffix);
}
} // namespace

ControlBinding::ControlBinding (ControllerState& stateToUse, Controls controlsToUse)
    : state (stateToUse), controls (controlsToUse)
{
    for (size_t n = 0; n < 4; ++n)
        bindings.push_back (
            {&controls.ccSliders[n], Kind::faderController, {ids::faderCc[n], ids::faderCc14b[n]}, false});
    for (size_t n = 0; n < 4; ++n)
        bindings.push_back ({&controls.ccSliders[n + 4], Kind::number, {ids::buttonCc[n]}, false});
    for (size_t k = 0; k < 4; ++k)
        bindings.push_back ({&controls.rangeSliders[k],
                             Kind::range,
                             {ids::maxMsb[k], ids::minMsb[k], ids::maxLsb[k], ids::minLsb[k]},
                             false});
    for (size_t i = 0; i < ids::textIds.size(); ++i)
        bindings.push_back ({&controls.textEditors[i], Kind::text, {ids::textIds[i]}, false});

    bindings.push_back ({&controls.midiChannelSlider, Kind::number, {ids::channel_select}, true});
    bindings.push_back ({&controls.screenBrightnessSlider, Kind::number, {ids::screen_brightness}, true});
    bindings.push_back ({&controls.ledBrightnessSlider, Kind::number, {ids::led_brightness}, true});
    // "7-bit" and "CC" write nothing themselves: they act through their radio partner.
    bindings.push_back ({&controls.resolutionButtons[1], Kind::toggle, {ids::midi14BitToggle}, true});
    bindings.push_back ({&controls.viewButtons[1], Kind::toggle, {ids::default_view}, true});
}

const ControlBinding::Binding* ControlBinding::find (const juce::Component& control) const
{
    for (const auto& binding : bindings)
        if (binding.control == &control)
            return &binding;
    return nullptr;
}

juce::Component* ControlBinding::findControl (const juce::Identifier& parameter) const
{
    for (const auto& binding : bindings)
        if (std::find (binding.parameters.begin(), binding.parameters.end(), parameter) != binding.parameters.end())
            return binding.control;
    return nullptr;
}

bool ControlBinding::readResolution() const
{
    return isOn (state.getParameter (ids::midi14BitToggle, ids::globalBank));
}

//==============================================================================
void ControlBinding::write (juce::Component& control, int bank)
{
    const auto* binding = find (control);
    if (binding == nullptr)
        return;

    const auto bankIndex = binding->global ? ids::globalBank : bank;
    const auto isSlider = dynamic_cast<juce::Slider*> (&control) != nullptr;
    // Read before any write, and for every slider alike.
    const auto is14Bit = isSlider && readResolution();

    switch (binding->kind)
    {
    case Kind::number:
    case Kind::faderController:
        state.setParameter (binding->parameters[binding->kind == Kind::faderController && is14Bit ? 1 : 0],
                            static_cast<juce::Slider&> (control).getValue(), bankIndex);
        break;
    case Kind::range:
        writeRange (static_cast<juce::Slider&> (control), *binding, is14Bit, bankIndex);
        break;
    case Kind::text:
        writeText (static_cast<NameField&> (control), *binding, bankIndex);
        break;
    case Kind::toggle:
        state.setParameter (binding->parameters[0], static_cast<juce::Button&> (control).getToggleState(), bankIndex);
        break;
    }
}

void ControlBinding::writeRange (const juce::Slider& slider, const Binding& binding, bool is14Bit, int bank)
{
    const auto max = (int) slider.getMaxValue(), min = (int) slider.getMinValue();
    const auto& maxMsb = binding.parameters[0];
    const auto& minMsb = binding.parameters[1];

    if (is14Bit)
    {
        state.setParameter (maxMsb, max / valuesPerMsb, bank);
        state.setParameter (minMsb, min / valuesPerMsb, bank);
        state.setParameter (binding.parameters[2], max % valuesPerMsb, bank);
        state.setParameter (binding.parameters[3], min % valuesPerMsb, bank);
        return;
    }

    // At 7-bit the least significant parts are left alone: they still hold the 14-bit range.
    state.setParameter (maxMsb, max % valuesPerMsb, bank);
    state.setParameter (minMsb, min % valuesPerMsb, bank);
}

void ControlBinding::writeText (NameField& field, const Binding& binding, int bank)
{
    const auto& parameter = binding.parameters[0];

    // A text cut for showing is kept whole unless the user changed what the field shows; an
    // unchanged one is not written again, so leaving a field adds no empty undo step.
    const auto stored = state.getParameter (parameter, bank);

    if (field.getText() == shownText (stored) && !isMissing (stored))
        return;

    // Each name is its own step, also when the fields were reached with Tab and no click.
    if (state.undoManager != nullptr)
        state.undoManager->beginNewTransaction();

    // The model drops what a preset file could not hold.
    state.setParameter (parameter, field.getText(), bank);
}

void ControlBinding::revertText (NameField& field, int bank)
{
    if (const auto* binding = find (field); binding != nullptr && binding->kind == Kind::text)
        if (const auto stored = state.getParameter (binding->parameters[0], bank); !isMissing (stored))
            field.setText (shownText (stored), false);
}

//==============================================================================
void ControlBinding::show (int bankIndex)
{
    const auto resolution = state.getParameter (ids::midi14BitToggle, ids::globalBank);
    const auto is14Bit = isMissing (resolution) ? false : isOn (resolution);

    // Each control shows the value stored, marked when it does not offer it (see ValueMarks).
    const auto showNumber = [this, bankIndex] (juce::Slider& slider, const juce::Identifier& parameter)
    {
        if (const auto value = state.getParameter (parameter, bankIndex); !isMissing (value))
            valueMarks::showOnSlider (slider, parameter, value, shownNumber (value, slider));
    };

    if (bankIndex == ids::globalBank)
    {
        showNumber (controls.midiChannelSlider, ids::channel_select);

        if (!isMissing (resolution))
            valueMarks::showOnToggle (controls.resolutionButtons[0], controls.resolutionButtons[1],
                                      ids::midi14BitToggle, resolution);

        if (const auto view = state.getParameter (ids::default_view, ids::globalBank); !isMissing (view))
            valueMarks::showOnToggle (controls.viewButtons[0], controls.viewButtons[1], ids::default_view, view);

        showNumber (controls.screenBrightnessSlider, ids::screen_brightness);
        showNumber (controls.ledBrightnessSlider, ids::led_brightness);

        // The preview is drawn by the bank's refresh, which always follows this one: drawn here
        // too, a long name would be read and laid out twice for every change.
        return;
    }

    applyResolution (is14Bit, bankIndex);
    describeFaderControllers (is14Bit, bankIndex);

    for (size_t n = 0; n < ids::buttonCc.size(); ++n)
        showNumber (controls.ccSliders[n + 4], ids::buttonCc[n]);

    for (auto& slider : controls.rangeSliders)
        showRange (slider, is14Bit, *find (slider), bankIndex);

    for (size_t i = 0; i < ids::textIds.size(); ++i)
        if (const auto text = state.getParameter (ids::textIds[i], bankIndex); !isMissing (text))
            controls.textEditors[i].setText (shownText (text), false);

    showDisplayPreview (bankIndex);
}

void ControlBinding::showDisplayPreview (int bank)
{
    // Read as the encoder reads: what the unit would receive for the bank shown.
    const ParameterTable table (state.tree);
    const auto read = [&table] (const juce::Identifier& parameter, int bankIndex)
    { return table.valueAsSent (parameter, bankIndex); };

    const auto is14Bit = isOn (read (ids::midi14BitToggle, ids::globalBank));

    UnitDisplayPreview::Content content;
    content.bankName = surfaceNames::banks[(size_t) bank];
    content.showsNames = isOn (read (ids::default_view, ids::globalBank));

    for (size_t n = 0; n < 4; ++n)
    {
        content.names[n] = read (ids::faderText[n], bank).toString();
        const auto number =
            (int) shownNumber (read (is14Bit ? ids::faderCc14b[n] : ids::faderCc[n], bank), 0, range7BitMax);
        content.numbers[n] = juce::String (number);
    }

    controls.displayPreview.show (content);
}
void ControlBinding::describeFaderControllers (bool is14Bit, int bankIndex)
{
    // A switch of resolution changes every number these sliders show, since each resolution has
    // controller numbers of its own; the tooltip says so, and which pair goes out at 14-bit.
    for (size_t n = 0; n < 4; ++n)
    {
        const auto fader = "fader F" + juce::String (n + 1);
        const auto other = state.getParameter (is14Bit ? ids::faderCc[n] : ids::faderCc14b[n], bankIndex);
        const auto otherText = isMissing (other) ? juce::String ("not set") : other.toString();
        juce::String tip;

        if (is14Bit)
        {
            const auto coarse = state.getParameter (ids::faderCc14b[n], bankIndex);
            const auto pair = isMissing (coarse) ? juce::String ("a controller and the one 32 above it")
                                                 : "controllers " + coarse.toString() + " (coarse) and " +
                                                       juce::String ((int) coarse + lsbControllerOffset) + " (fine)";
            tip = "At 14-bit " + fader + " sends the pair of " + pair +
                  ": 0 to 31, the fine part 32 above. Its "
                  "7-bit controller, " +
                  otherText + ", is kept for 7-bit";
        }
        else
        {
            tip = "The controller " + fader +
                  " sends at 7-bit: 0 to 119. At 14-bit it sends a pair of its own, "
                  "set there (now " +
                  otherText + ")";
        }

        // A slider showing a value it does not offer says that instead (see ValueMarks).
        if (!valueMarks::isMarked (controls.ccSliders[n]))
            valueMarks::setTooltip (controls.ccSliders[n], tip);
    }
}

void ControlBinding::applyResolution (bool is14Bit, int bankIndex)
{
    for (auto& slider : controls.rangeSliders)
        slider.setRange (0, is14Bit ? controls.value14BitMax : range7BitMax, 1);

    const auto& controllerIds = is14Bit ? ids::faderCc14b : ids::faderCc;

    std::array<juce::var, 4> controllers;
    for (size_t n = 0; n < controllers.size(); ++n)
        controllers[n] = state.getParameter (controllerIds[n], bankIndex);

    for (size_t n = 0; n < controllers.size(); ++n)
    {
        auto& slider = controls.ccSliders[n];
        const auto& controller = controllers[n];

        if (is14Bit)
        {
            slider.setRange (0, max14BitController, 1);
            if (isMissing (controller))
                continue;

            // The second controller of the pair, as the unit takes it from the byte it receives.
            setCcPairSuffix (slider, juce::jlimit (0, range7BitMax, controlRanges::wholeNumberAsSent (controller)));
        }
        else
        {
            slider.setRange (0, controls.ccMax, 1);
            slider.setTextValueSuffix (ccSuffix);
            if (isMissing (controller))
                continue;
        }

        valueMarks::showOnSlider (slider, controllerIds[n], controller, shownNumber (controller, slider));
    }
}

void ControlBinding::showRange (juce::Slider& slider, bool is14Bit, const Binding& binding, int bankIndex)
{
    const auto& maxMsb = binding.parameters[0];
    const auto& minMsb = binding.parameters[1];
    const auto& maxLsb = binding.parameters[2];
    const auto& minLsb = binding.parameters[3];

    // What a thumb stands for when a part it is made of is not offered, and why not.
    juce::StringArray problems;
    const auto read = [this, bankIndex, &problems] (const juce::Identifier& parameter)
    {
        const auto value = state.getParameter (parameter, bankIndex);
        problems.addIfNotAlreadyThere (controlRanges::describeProblem (parameter, value));
        return value;
    };
    const auto textIfMarked = [] (const juce::Identifier& parameter, const juce::var& value)
    {
        return controlRanges::describeProblem (parameter, value).isEmpty() ? juce::String()
                                                                           : controlRanges::valueText (value);
    };

    juce::var max, min;
    juce::String maxText, minText;

    if (is14Bit)
    {
        const auto maxHigh = read (maxMsb), minHigh = read (minMsb), maxLow = read (maxLsb), minLow = read (minLsb);

        // An undefined part counts as 0, so a half-written range still shows.
        const auto part = [] (const juce::var& value) { return (int) shownNumber (value, 0, range7BitMax); };
        max = part (maxHigh) * valuesPerMsb + part (maxLow);
        min = part (minHigh) * valuesPerMsb + part (minLow);

        // A thumb whose parts are not all offered names the value they make.
        const auto combined = [] (const juce::Identifier& high, const juce::var& highValue, const juce::Identifier& low,
                                  const juce::var& lowValue)
        {
            if (controlRanges::describeProblem (high, highValue).isEmpty() &&
                controlRanges::describeProblem (low, lowValue).isEmpty())
                return juce::String();

            const auto highNumber = controlRanges::numberIn (highValue), lowNumber = controlRanges::numberIn (lowValue);
            if (highNumber.has_value() && lowNumber.has_value())
                return controlRanges::valueText (*highNumber * valuesPerMsb + *lowNumber);

            return controlRanges::valueText (highValue) + " x 128 + " + controlRanges::valueText (lowValue);
        };
        maxText = combined (maxMsb, maxHigh, maxLsb, maxLow);
        minText = combined (minMsb, minHigh, minLsb, minLow);
    }
    else
    {
        max = read (maxMsb);
        min = read (minMsb);
        maxText = textIfMarked (maxMsb, max);
        minText = textIfMarked (minMsb, min);
    }

    problems.removeEmptyStrings();

    if (isMissing (max) || isMissing (min))
        return;

    // A stored minimum above the maximum is shown the right way round and left as stored.
    const auto a = shownNumber (min, slider), b = shownNumber (max, slider);
    slider.setMinAndMaxValues (juce::jmin (a, b), juce::jmax (a, b), juce::dontSendNotification);

    if (a > b)
        std::swap (maxText, minText);

    valueMarks::showOnRangeSlider (slider, maxText, minText, problems);
}
