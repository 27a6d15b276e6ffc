#pragma once

#include "UnitMessageReader.h"

#include <optional>
#include <vector>

// The check that the unit took an upload, for one bank. The user moves each fader through its
// whole travel and presses each button; a control is ticked once its controller or note arrived
// on the configured channel and, for a fader, once it reached both ends of its range.
//
// It asks for one control at a time, the first not yet ticked: what arrives that belongs to no
// control of the bank is put down to the control asked for and named as a mismatch ("fader 3
// sent CC 22; this configuration has 18: the unit may not have taken the upload").
//
// The unit is judged by what it was last sent. When the screen holds changes that were not sent,
// the check is given the screen's configuration too, and a control heard that the screen has
// otherwise says why ("fader 3 sent CC 22; this configuration has 18 — CC 22 is what was last
// sent; your change to 18 was not uploaded").
class UnitCheck
{
public:
    struct Item
    {
        bool fader = true;
        int index = 0; // 0..3
        bool heard = false;
        bool reachedBottom = false, reachedTop = false;
        int lowest = 0, highest = 0; // the values a fader sent, once heard
        juce::StringArray problems;

        bool isTicked() const noexcept { return heard && (!fader || (reachedBottom && reachedTop)); }
        juce::String name() const { return (fader ? "fader " : "button ") + juce::String (index + 1); }
    };

    // `configuration` is what the unit was last sent (or the screen's, when nothing was sent);
    // `onScreen`, when given, is the screen's configuration where it differs from that, and `basis`
    // says in the report's heading what the unit is judged by ("as last sent to VAXO, 14:03").
    UnitCheck (const UnitConfiguration& configuration, int bank,
               std::optional<UnitConfiguration> onScreen = std::nullopt, juce::String basis = {});

    void take (const UnitEvent& event);

    int getBank() const noexcept { return bank; }
    const juce::String& getBasis() const noexcept { return basis; }
    const std::vector<Item>& getItems() const noexcept { return items; }

    // The control asked for now: the first not ticked; -1 once every one is.
    int getCurrentItem() const;
    bool isComplete() const { return getCurrentItem() < 0; }

    // What to do next: "Move fader 1 from one end to the other", "Press button 2", or that all is done.
    juce::String instruction() const;

    // One control's verdict: "fader 1: ok (CC 16, 0 to 127)", "fader 2: reached 0 to 100 of its
    // range 0 to 127", "button 3: not heard", followed by its problems.
    juce::String verdict (const Item& item) const;

    // The whole result, to be copied: a heading, one verdict per control, a summary.
    juce::String report() const;

    // What a mismatch is put down to after what the unit sent and what it was expected to send;
    // by default that the unit may not have taken the upload.
    void setMismatchReason (const juce::String& reason) { mismatchReason = reason; }

    // How many controls of the bank are on screen otherwise than they were sent.
    int countUnsentControls() const;

private:
    static juce::String expected (const UnitConfiguration& configuration, int bank, const Item& item, bool withKind);
    static juce::String rangeOf (const UnitConfiguration& configuration, int bank, int fader);
    juce::String expected (const Item& item, bool withKind) const { return expected (unit, bank, item, withKind); }
    juce::StringArray unsentChanges (const Item& item) const;
    void complainOfMessage (Item& item, const UnitEvent& event, const juce::String& orElse);

    UnitConfiguration unit;
    int bank;
    std::optional<UnitConfiguration> screen;
    juce::String basis;
    juce::String mismatchReason;
    std::vector<Item> items;
};
