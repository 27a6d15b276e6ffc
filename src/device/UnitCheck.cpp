/*
 * Runs the interactive check of one bank: events read from the unit are fed to take(), which
 * updates the per-control Items or records problems, while instruction(), verdict() and report()
 * turn that state into text for the user. The unit is judged against what was last sent (unit).
 * When a screen configuration is given, each control heard is also compared with it, and any
 * difference is explained as a change that was not uploaded. Events that fit no control of the
 * bank are put down to the current item, the first not yet ticked, so complaints depend on the
 * order in which the user works through the controls.
 */
#include "UnitCheck.h"

namespace
{
constexpr int controllerStatus = 0xb0;
constexpr int noteOnStatus = 0x90;
constexpr int noteOffStatus = 0x80;
// Appended after every mismatch unless setMismatchReason has replaced it.
const juce::String mayNotHaveTaken{": the unit may not have taken the upload"};
// Between what the screen has and why the unit does otherwise.
const juce::String because = juce::String::fromUTF8 (" \xe2\x80\x94 ");

juce::String unsentChange (const juce::String& what, const juce::String& sent, const juce::String& onScreen)
{
    // For example ("fader 3 sent CC 22; ", "CC 22", "18") gives "fader 3 sent CC 22; this
    // configuration has 18 — CC 22 is what was last sent; your change to 18 was not uploaded".
    return what + "this configuration has " + onScreen + because + sent + " is what was last sent; your change to " +
           onScreen + " was not uploaded";
}

juce::String channelOf (const UnitConfiguration& unit)
{
    return unit.anyChannel() ? juce::String ("any channel") : "channel " + juce::String (unit.channel);
}

// Whether a fader's value reached an end. An MSB that comes without its LSB carries the upper 7
// bits only, so there it is enough that they are the end's.
bool reaches (const UnitEvent& event, int end)
{
    if (event.value == end)
        return true;

    // A lone MSB carries only the upper bits of a 14-bit value. With top 16383 (127/127) and a
    // lone MSB of 127 read as 16256, both divide by 128 to 127, so the top counts as reached.
    return event.reading == UnitEvent::Reading::msbAlone && event.value / 128 == end / 128;
}
} // namespace

// The bank is clamped into range, so an out-of-range request checks the nearest bank. Items hold
// all faders first and then all buttons; take() relies on that order to index an item as (fader ?
// 0 : numControls) + control.
UnitCheck::UnitCheck (const UnitConfiguration& configuration, int bankToCheck,
                      std::optional<UnitConfiguration> onScreen, juce::String basisText)
    : unit (configuration), bank (juce::jlimit (0, UnitConfiguration::numBanks - 1, bankToCheck)),
      screen (std::move (onScreen)), basis (std::move (basisText)), mismatchReason (mayNotHaveTaken)
{
    for (const auto fader : {true, false})
        for (int i = 0; i < UnitConfiguration::numControls; ++i)
        {
            Item item;
            item.fader = fader;
            item.index = i;
            items.push_back (item);
        }
}

int UnitCheck::getCurrentItem() const
{
    // Controls are asked for in item order, so every fader comes before any button.
    for (size_t i = 0; i < items.size(); ++i)
        if (!items[i].isTicked())
            return (int) i;

    return -1;
}

juce::String UnitCheck::expected (const UnitConfiguration& configuration, int bank, const Item& item, bool withKind)
{
    const auto& unit = configuration;
    const auto& b = unit.banks[(size_t) bank];

    if (item.fader)
    {
        // In 14-bit mode a fader is shown as its MSB/LSB controller pair, e.g. 16 gives "16/48". A
        // controller whose pair would pass 127, e.g. 100, shows alone.
        const auto controller = b.faders[(size_t) item.index].controller;
        const auto number = unit.fourteenBit && controller + 32 <= 127
                                ? juce::String (controller) + "/" + juce::String (controller + 32)
                                : juce::String (controller);
        return withKind ? "CC " + number : number;
    }

    const auto number = juce::String (b.buttons[(size_t) item.index]);
    return withKind ? "note " + number : number;
}

juce::String UnitCheck::rangeOf (const UnitConfiguration& configuration, int bank, int fader)
{
    // The range is read from the configuration passed in, so callers choose between sent and
    // screen values.
    const auto& f = configuration.banks[(size_t) bank].faders[(size_t) fader];
    return juce::String (f.bottom) + " to " + juce::String (f.top);
}

juce::StringArray UnitCheck::unsentChanges (const Item& item) const
{
    juce::StringArray lines;
    // With no screen configuration there is nothing to compare against, and no line is added.
    if (!screen.has_value())
        return lines;

    if (const auto sent = expected (item, true); sent != expected (*screen, bank, item, true))
        lines.add (unsentChange (item.name() + " sent " + sent + "; ", sent, expected (*screen, bank, item, false)));

    // Only faders have a range; buttons are compared by note alone.
    if (item.fader)
        if (const auto sent = rangeOf (unit, bank, item.index); sent != rangeOf (*screen, bank, item.index))
            lines.add (unsentChange ("range of " + item.name() + ": ", sent, rangeOf (*screen, bank, item.index)));

    return lines;
}

int UnitCheck::countUnsentControls() const
{
    int count = 0;
    for (const auto& item : items)
        count += unsentChanges (item).isEmpty() ? 0 : 1;
    return count;
}

void UnitCheck::complainOfMessage (Item& item, const UnitEvent& event, const juce::String& orElse)
{
    // When the message is of the other kind (a note where a controller was expected, say), the
    // expectation is named with its kind ("CC 18") so the two can be told apart; when it is of the
    // same kind, the bare number is enough.
    const auto sameKind =
        item.fader ? event.status == controllerStatus : (event.status == noteOnStatus || event.status == noteOffStatus);
    // A note's release says nothing its press did not.
    auto sent = event.status == noteOnStatus || event.status == noteOffStatus ? "note " + juce::String (event.number)
                                                                              : event.describeMessage (false, false);
    // The channel is named only when the unit would not accept it, since otherwise it tells
    // nothing.
    if (!unit.acceptsChannel (event.channel))
        sent << " on channel " << event.channel;

    // Where the screen has this control otherwise, "this configuration" would be the wrong one to name.
    const auto has = screen.has_value() && expected (*screen, bank, item, !sameKind) != expected (item, !sameKind)
                         ? "what was last sent has " + expected (item, !sameKind) + " and this configuration " +
                               expected (*screen, bank, item, !sameKind)
                         : "this configuration has " + expected (item, !sameKind);
    // Repeats of the same message add nothing, because a problem is stored only once.
    item.problems.addIfNotAlreadyThere (item.name() + " sent " + sent + "; " + has + mismatchReason + orElse);
}

void UnitCheck::take (const UnitEvent& event)
{
    const auto current = getCurrentItem();

    switch (event.kind)
    {
    case UnitEvent::Kind::fader:
    case UnitEvent::Kind::button:
    {
        // What only another bank's control sends: an old configuration, or the unit on that bank.
        if (event.bank != bank && (event.matchingBanks & (1u << bank)) == 0)
        {
            // Once every item is ticked there is no current item, and the message is dropped
            // silently.
            if (current >= 0)
                complainOfMessage (items[(size_t) current], event,
                                   ", or is on bank " + UnitConfiguration::bankName (event.bank));
            return;
        }

        const auto isFader = event.kind == UnitEvent::Kind::fader;
        // event.control selects within the faders or the buttons, following the item order set by
        // the constructor.
        auto& item = items[(size_t) ((isFader ? 0 : UnitConfiguration::numControls) + event.control)];

        if (isFader)
        {
            const auto& fader = unit.banks[(size_t) bank].faders[(size_t) event.control];
            // The first value heard starts both lowest and highest, because heard is still false
            // until after these lines.
            item.lowest = item.heard ? juce::jmin (item.lowest, event.value) : event.value;
            item.highest = item.heard ? juce::jmax (item.highest, event.value) : event.value;
            item.reachedBottom = item.reachedBottom || reaches (event, fader.bottom);
            item.reachedTop = item.reachedTop || reaches (event, fader.top);
        }

        item.heard = true;

        // The unit answers as it was sent; the screen's change to this control never reached it.
        for (const auto& line : unsentChanges (item))
            item.problems.addIfNotAlreadyThere (line);
        return;
    }

    case UnitEvent::Kind::otherChannel:
    {
        // Another bank's wrong-channel messages are ignored rather than blamed on this bank.
        if (event.bank != bank)
            return;

        // A controller message is a fader unless the reader took it for a button sending a
        // controller.
        const auto isFader = event.status == controllerStatus && event.reading != UnitEvent::Reading::buttonController;
        auto& item = items[(size_t) ((isFader ? 0 : UnitConfiguration::numControls) + event.control)];
        item.problems.addIfNotAlreadyThere (item.name() + " sent on channel " + juce::String (event.channel) +
                                            "; this configuration has channel " + juce::String (unit.channel) +
                                            mismatchReason);
        return;
    }

    case UnitEvent::Kind::unknown:
        // An unrecognised message is pinned on the control currently asked for.
        if (current >= 0)
            complainOfMessage (items[(size_t) current], event, {});
        return;

    // Messages from no control at all neither tick nor blame anything.
    case UnitEvent::Kind::notFromAControl:
        return;
    }
}

juce::String UnitCheck::instruction() const
{
    const auto current = getCurrentItem();
    if (current < 0)
        return "Every control of bank " + UnitConfiguration::bankName (bank) + " answered as " +
               (screen.has_value() ? "last sent." : "configured.");

    const auto& item = items[(size_t) current];
    if (!item.fader)
        return "Press button " + juce::String (item.index + 1) + ".";

    if (!item.heard)
        return "Move fader " + juce::String (item.index + 1) + " from one end to the other.";

    // Once one end is reached, only the other is asked for; until either is, both are asked for.
    return "Move fader " + juce::String (item.index + 1) + " all the way to its " +
           (item.reachedBottom ? "top"
            : item.reachedTop  ? "bottom"
                               : "bottom and its top") +
           ".";
}

juce::String UnitCheck::verdict (const Item& item) const
{
    juce::String text = item.name() + ": ";

    if (item.isTicked())
    {
        // A ticked control shows what it was expected to send, plus its range for faders.
        text << "ok (" << expected (item, true) << (item.fader ? ", " + rangeOf (unit, bank, item.index) : "") << ")";
    }
    else if (!item.heard)
    {
        text << "not heard";
    }
    else
    {
        // A control heard but not ticked can only be a fader short of an end, so its range is
        // always meaningful here.
        text << "reached " << item.lowest << " to " << item.highest << " of its range "
             << rangeOf (unit, bank, item.index);
    }

    for (const auto& problem : item.problems)
        text << "\n  " << problem;

    return text;
}

juce::String UnitCheck::report() const
{
    // The heading names the channel and resolution of the sent configuration, and adds the basis
    // when there is one.
    juce::String text = "Check of bank " + UnitConfiguration::bankName (bank) + " (" + channelOf (unit) + ", " +
                        (unit.fourteenBit ? "14-bit" : "7-bit") + ")" + (basis.isNotEmpty() ? ", " + basis : "") + "\n";

    // What the screen has for the whole unit and the unit was not sent.
    if (screen.has_value() && screen->channel != unit.channel)
        text << unsentChange ("", channelOf (unit), channelOf (*screen)) << "\n";
    // The resolution mismatch is reported for the whole unit, just as the channel is above.
    if (screen.has_value() && screen->fourteenBit != unit.fourteenBit)
        text << unsentChange ("", unit.fourteenBit ? "14-bit" : "7-bit", screen->fourteenBit ? "14-bit" : "7-bit")
             << "\n";

    int ticked = 0;
    for (const auto& item : items)
    {
        text << verdict (item) << "\n";
        ticked += item.isTicked() ? 1 : 0;
    }

    // Judged by what was sent when the screen differs: "as configured" would mean the screen.
    const auto as = screen.has_value() ? " controls answered as last sent.\n" : " controls answered as configured.\n";
    // The summary wording depends on whether a screen configuration was given.
    if (ticked == (int) items.size())
        text << "All " << ticked << as;
    else
        text << ticked << " of " << (int) items.size() << as;

    // A trailing count points the user to uploading when controls on screen differ from what was
    // sent.
    if (const auto unsent = countUnsentControls(); unsent > 0)
        text << unsent << (unsent == 1 ? " control is" : " controls are")
             << " otherwise on screen: upload to send the changes.\n";

    return text;
}
