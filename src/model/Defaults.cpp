/*
 * Holds the factory configuration. valueFor gives the factory value of a parameter in one section,
 * forEachParameter walks every parameter in factory order (the global section, then banks A to D
 * with the fader and button groups followed by the eight texts), and addDefaultParameters uses
 * that walk to add each missing node to a ControllerState with its factory value, keeping any
 * value already stored.
 */
#include "Defaults.h"

#include "ControllerState.h"
#include "Identifiers.h"

namespace defaults
{
namespace
{
    const juce::String unsetText{"unset"};
    constexpr int firstFaderCc = 16;
    constexpr double rangeTop = 127.0;
    constexpr double rangeBottom = 0.0;
    constexpr double midiChannel = 1.0;
    constexpr double fullBrightness = 100.0;

    // Index of a parameter within one of the per-fader or per-button groups, or -1.
    int indexIn (const std::array<juce::Identifier, 4>& group, const juce::Identifier& parameter)
    {
        for (size_t i = 0; i < group.size(); ++i)
            if (group[i] == parameter)
                return (int) i;

        return -1;
    }

    juce::var globalValueFor (const juce::Identifier& parameter)
    {
        if (parameter == ids::channel_select)
            return midiChannel;
        if (parameter == ids::midi14BitToggle || parameter == ids::default_view)
            return false;
        if (parameter == ids::screen_brightness || parameter == ids::led_brightness)
            return fullBrightness;

        // Anything else, including a per-bank identifier asked for in the global section, is
        // undefined.
        return juce::var::undefined();
    }

    juce::var bankValueFor (const juce::Identifier& parameter, int bank)
    {
        // Each bank takes four consecutive numbers: bank C (2) fader 3 (index 2) gets CC 16 + 8 +
        // 2 = 26, 14-bit controller 8 + 2 = 10, and button 3 gets note 10.
        const int firstOfBank = 4 * bank;

        if (auto n = indexIn (ids::faderCc, parameter); n >= 0)
            return firstFaderCc + firstOfBank + n;
        if (auto n = indexIn (ids::faderCc14b, parameter); n >= 0)
            return firstOfBank + n;
        if (auto n = indexIn (ids::buttonCc, parameter); n >= 0)
            return firstOfBank + n;
        // The MAX bytes start at 127 and the MIN bytes at 0, for the MSB and LSB alike.
        if (indexIn (ids::maxMsb, parameter) >= 0 || indexIn (ids::maxLsb, parameter) >= 0)
            return rangeTop;
        if (indexIn (ids::minMsb, parameter) >= 0 || indexIn (ids::minLsb, parameter) >= 0)
            return rangeBottom;

        // Each of the eight text fields starts as "unset"; button1_text and button6_text are not
        // among them and stay undefined.
        for (const auto& text : ids::textIds)
            if (text == parameter)
                return unsetText;

        return juce::var::undefined();
    }
} // namespace

juce::var valueFor (const juce::Identifier& parameter, int bank)
{
    if (bank == ids::globalBank)
        return globalValueFor (parameter);

    // A bank outside 0..4 gives undefined instead of indexing anything.
    if (bank >= 0 && bank < ids::numBanks)
        return bankValueFor (parameter, bank);

    return juce::var::undefined();
}

void forEachParameter (const std::function<void (const juce::Identifier&, int)>& visit)
{
    for (const auto& parameter : ids::globalIds)
        visit (parameter, ids::globalBank);

    for (int bank = 0; bank < ids::numBanks; ++bank)
    {
        // The groups are walked in this fixed order, which sets the order of nodes in a fresh bank
        // list.
        for (const auto* group :
             {&ids::faderCc, &ids::faderCc14b, &ids::maxMsb, &ids::minMsb, &ids::maxLsb, &ids::minLsb, &ids::buttonCc})
            for (const auto& parameter : *group)
                visit (parameter, bank);

        for (const auto& parameter : ids::textIds)
            visit (parameter, bank);
    }
}

void addDefaultParameters (ControllerState& state)
{
    // Since addParameter keeps existing nodes, running this on a loaded tree only fills in the
    // parameters it lacks.
    forEachParameter ([&state] (const juce::Identifier& parameter, int bank)
                      { state.addParameter (parameter, valueFor (parameter, bank), bank); });
}
} // namespace defaults
