#include "ConfigurationDiff.h"

#include "model/ControlRanges.h"
#include "model/Identifiers.h"
#include "model/ParameterTable.h"

// What the unit receives is what the encoder makes of a configuration; reading it back with the
// decoder gives it as a configuration again, in the terms the rest of this file compares.
#include "ConfigurationDecoder.h"
#include "ConfigurationMessages.h"

namespace configurationDiff
{
namespace
{
    const juce::String arrow{juce::String::fromUTF8 (" \xe2\x86\x92 ")};

    // How a value is compared and shown.
    enum class Shown
    {
        number,
        resolution, // 0 "7-bit", 1 "14-bit"
        view,       // 0 "CC", 1 "Name"
        name        // a text, compared and shown in full
    };

    bool same (const juce::var& a, const juce::var& b, Shown shown)
    {
        if (shown != Shown::name)
        {
            const auto x = controlRanges::numberIn (a), y = controlRanges::numberIn (b);
            if (x.has_value() && y.has_value())
                return *x == *y;
        }

        return a.toString() == b.toString();
    }

    juce::String show (const juce::var& value, Shown shown)
    {
        if (shown == Shown::name)
            return value.toString();

        if (shown != Shown::number)
        {
            if (const auto number = controlRanges::numberIn (value); number == 0.0 || number == 1.0)
            {
                const auto on = *number == 1.0;
                if (shown == Shown::resolution)
                    return on ? "14-bit" : "7-bit";
                return on ? "Name" : "CC";
            }
        }

        return controlRanges::valueText (value);
    }

    // What an upload of the configuration gives the unit, as a configuration: encoded as the upload
    // encodes it and read back as an import reads it.
    juce::ValueTree asTheUnitReceivesIt (const juce::ValueTree& configuration)
    {
        juce::ValueTree received;
        const auto result = decodeConfigurationMessages (buildConfigurationMessages (sysex::deviceCode, configuration),
                                                         sysex::deviceCode, received);

        // The decoder takes everything the encoder makes.
        jassert (result.wasOk());
        return result.wasOk() ? received : configuration;
    }

    juce::String bankName (int bank) { return "bank " + juce::String::charToString ((juce::juce_wchar) ('A' + bank)); }

    class Comparison
    {
    public:
        Comparison (const juce::ValueTree& firstTree, const juce::ValueTree& secondTree)
            : first (firstTree), second (secondTree)
        {
        }

        // One parameter that may be another on each side (a fader's controller follows each
        // side's resolution).
        void add (const juce::Identifier& firstParameter, const juce::Identifier& secondParameter, int bank,
                  const juce::String& what, Shown shown)
        {
            const auto a = first.valueAsSent (firstParameter, bank);
            const auto b = second.valueAsSent (secondParameter, bank);

            if (!same (a, b, shown))
                differences.push_back (
                    {secondParameter, bank, what, show (a, shown), show (b, shown), shown == Shown::name});
        }

        void add (const juce::Identifier& parameter, int bank, const juce::String& what, Shown shown = Shown::number)
        {
            add (parameter, parameter, bank, what, shown);
        }

        bool fourteenBit (const ParameterTable& table) const
        {
            return controlRanges::wholeNumberAsSent (table.valueAsSent (ids::midi14BitToggle, ids::globalBank)) != 0;
        }

        const ParameterTable first, second;
        std::vector<Difference> differences;
    };
} // namespace

juce::String Difference::describe() const
{
    const auto quoted = [this] (const juce::String& value) { return isName ? "\"" + value + "\"" : value; };
    return what + ": " + quoted (before) + arrow + quoted (after);
}

std::vector<Difference> compare (const juce::ValueTree& firstTree, const juce::ValueTree& secondTree, Terms terms)
{
    const auto unitTerms = terms == Terms::asTheUnitReceives;
    Comparison c (unitTerms ? asTheUnitReceivesIt (firstTree) : firstTree,
                  unitTerms ? asTheUnitReceivesIt (secondTree) : secondTree);

    c.add (ids::channel_select, ids::globalBank, "MIDI channel");
    c.add (ids::midi14BitToggle, ids::globalBank, "resolution", Shown::resolution);
    c.add (ids::default_view, ids::globalBank, "default view", Shown::view);
    c.add (ids::screen_brightness, ids::globalBank, "display brightness");
    c.add (ids::led_brightness, ids::globalBank, "button brightness");

    // The unit receives one controller per fader, the one of its resolution.
    const auto& firstControllers = c.fourteenBit (c.first) ? ids::faderCc14b : ids::faderCc;
    const auto& secondControllers = c.fourteenBit (c.second) ? ids::faderCc14b : ids::faderCc;

    for (int bank = 0; bank < ids::numBanks; ++bank)
    {
        for (size_t n = 0; n < 4; ++n)
        {
            const auto fader = bankName (bank) + " fader " + juce::String ((int) n + 1);

            if (unitTerms)
            {
                c.add (firstControllers[n], secondControllers[n], bank, fader + " controller", Shown::number);
            }
            else
            {
                c.add (ids::faderCc[n], bank, fader + " controller (7-bit)");
                c.add (ids::faderCc14b[n], bank, fader + " controller (14-bit)");
            }

            c.add (ids::maxMsb[n], bank, fader + " max");
            c.add (ids::maxLsb[n], bank, fader + " max (fine part)");
            c.add (ids::minMsb[n], bank, fader + " min");
            c.add (ids::minLsb[n], bank, fader + " min (fine part)");
            c.add (ids::faderText[n], bank, fader + " name", Shown::name);
        }

        for (size_t n = 0; n < 4; ++n)
        {
            const auto button = bankName (bank) + " button " + juce::String ((int) n + 1);
            c.add (ids::buttonCc[n], bank, button + " note");

            // The unit has no field for a button's name.
            if (!unitTerms)
                c.add (ids::textIds[4 + n], bank, button + " name", Shown::name);
        }
    }

    return std::move (c.differences);
}
} // namespace configurationDiff
