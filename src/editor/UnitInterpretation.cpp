/*
 * Builds the basis against which the unit's messages are read. It takes the first named output
 * that has a recorded delivery and decodes those bytes, caching the result until that output's
 * latest delivery changes. If no output has a delivery, or its bytes cannot be read back, it keeps
 * the screen as the basis and words why.
 */
#include "UnitInterpretation.h"

namespace
{
// Joins the non-empty names, each once, so {"A", "", "A", "B"} gives "A or B"; it is empty when no
// name is non-empty, and interpret then leaves its texts blank.
juce::String nameList (const juce::StringArray& names)
{
    juce::StringArray distinct;
    for (const auto& name : names)
        if (name.isNotEmpty())
            distinct.addIfNotAlreadyThere (name);

    return distinct.joinIntoString (" or ");
}
} // namespace

UnitInterpreter::UnitInterpreter (const ApplicationSettings& settingsToUse, int code)
    : settings (settingsToUse), deviceCode (code)
{
}

juce::String UnitInterpreter::describeTime (juce::Time time)
{
    const auto now = juce::Time::getCurrentTime();

    // The year is checked first, so a time in another year always shows its year, even when the
    // month and day match today.
    if (time.getYear() != now.getYear())
        return time.formatted ("%d %b %Y %H:%M");

    if (time.getMonth() != now.getMonth() || time.getDayOfMonth() != now.getDayOfMonth())
        return time.formatted ("%d %b %H:%M");

    return time.formatted ("%H:%M");
}

UnitInterpretation UnitInterpreter::interpret (const juce::StringArray& outputNames, const juce::ValueTree& screen)
{
    UnitInterpretation result;
    // Both the unit and the screen start as the screen's configuration, so every early return
    // reads the unit against the screen.
    result.screen = UnitConfiguration::fromSettings (screen);
    result.unit = result.screen;

    std::optional<ApplicationSettings::Delivery> delivery;
    juce::String deliveredTo;
    for (const auto& name : outputNames)
    {
        // A name whose lookup finds no delivery leaves `delivery` empty, so the loop goes on to
        // the next name; the first name that has a delivery wins.
        if (name.isNotEmpty() && !delivery.has_value())
        {
            delivery = settings.getLastDelivery (name);
            deliveredTo = name;
        }
    }

    if (!delivery.has_value())
    {
        const auto names = nameList (outputNames);
        if (names.isNotEmpty())
        {
            result.note = "Nothing was sent to " + names + " from this editor; interpreted as on screen";
            result.basisText = "as on screen: nothing was sent to " + names + " from this editor";
            result.mismatchReason =
                ": nothing was sent to " + names + " from this editor, so it may hold another configuration";
        }
        return result;
    }

    // It decodes again only when the output, the time or the bytes differ from the cache, so
    // repeated calls for the same delivery read the bytes once.
    if (!decoded.has_value() || decoded->outputName != deliveredTo || decoded->time != delivery->time ||
        decoded->bytes != delivery->bytes)
    {
        decoded = Decoded{deliveredTo, delivery->time, delivery->bytes,
                          SentConfiguration::read (delivery->bytes, deviceCode)};
    }

    const auto when = describeTime (delivery->time);

    if (!decoded->sent.has_value())
    {
        result.note =
            "What was sent to " + deliveredTo + " at " + when + " cannot be read back; interpreted as on screen";
        result.basisText = "as on screen: what was sent to " + deliveredTo + " cannot be read back";
        result.mismatchReason = ": what was sent to " + deliveredTo + " cannot be read back to compare";
        return result;
    }

    // This is the only place the basis becomes lastSent.
    result.basis = UnitInterpretation::Basis::lastSent;
    result.outputName = deliveredTo;
    result.unit = decoded->sent->getUnit();
    result.unsentChanges = decoded->sent->countUnsentChanges (screen);
    result.basisText = "as last sent to " + deliveredTo + ", " + when;

    // For example, 1 change gives "your unsent change is", and 3 gives "your 3 unsent changes
    // are".
    if (result.unsentChanges > 0)
        result.note =
            "Interpreted as last sent to " + deliveredTo + ", " + when + "; " +
            (result.unsentChanges == 1 ? juce::String ("your unsent change is")
                                       : "your " + juce::String (result.unsentChanges) + " unsent changes are") +
            " not in it";

    return result;
}
