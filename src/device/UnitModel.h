#pragma once

#include "UnitConfiguration.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

// A stand-in for the unit, for tests and for trying the editor without one. It takes the three
// messages of an upload as the unit does (checked and read by the .syx decoder, so a set the unit
// would not take leaves it as it was) and, when told that a fader moved or a button was pressed,
// gives the MIDI messages the unit sends for it.
//
// What the configuration leaves open (notes or controllers for the buttons, the order of a 14-bit
// pair, the channel when the configuration says any) is set in its behaviour; each choice is a
// way some unit might behave, and the editor must read them all.
class UnitModel
{
public:
    enum class ButtonMessages
    {
        notes,      // note on with velocity 127; released as note off
        notesOnOff, // note on with velocity 127; released as note on with velocity 0
        controllers // the button's number as a controller, 127 when pressed and 0 when released
    };

    enum class PairOrder
    {
        msbFirst,
        lsbFirst,
        msbOnly
    };

    struct Behaviour
    {
        ButtonMessages buttons = ButtonMessages::notes;
        PairOrder pairOrder = PairOrder::msbFirst;
        int channelWhenAny = 1; // the channel it sends on when the configuration names none
    };

    // A unit as it leaves the maker: the factory configuration, on bank A.
    UnitModel();

    // The messages of an upload, framed 0xF0 ... 0xF7, one after the other. The configuration is
    // replaced only when all three are as an upload sends them.
    juce::Result receive (const void* data, size_t numBytes);

    // One message as it comes in over MIDI: SysEx messages are gathered, and the third one of a set
    // completes an upload. Anything else is ignored.
    void receive (const juce::MidiMessage& message);

    // The result of the last upload taken or refused; ok before any.
    const juce::Result& getLastReceipt() const noexcept { return lastReceipt; }
    const UnitConfiguration& getConfiguration() const noexcept { return configuration; }
    const juce::ValueTree& getSettings() const noexcept { return settings; }

    void setBehaviour (const Behaviour& newBehaviour) noexcept { behaviour = newBehaviour; }

    // The bank (0..3) the unit is on; its own buttons step through them.
    void setBank (int bank) noexcept { currentBank = juce::jlimit (0, UnitConfiguration::numBanks - 1, bank); }
    int getBank() const noexcept { return currentBank; }

    // Fader 1..4 of the current bank moved to a position between its bottom (0) and top (1).
    std::vector<juce::MidiMessage> moveFader (int fader, double position) const;

    // The same, to a value on the resolution's scale.
    std::vector<juce::MidiMessage> sendFaderValue (int fader, int value) const;

    // Button 1..4 of the current bank.
    std::vector<juce::MidiMessage> pressButton (int button) const;
    std::vector<juce::MidiMessage> releaseButton (int button) const;

    int getSendingChannel() const noexcept;

private:
    UnitConfiguration configuration;
    juce::ValueTree settings;
    Behaviour behaviour;
    int currentBank = 0;
    std::vector<std::vector<juce::uint8>> gathered;
    juce::Result lastReceipt = juce::Result::ok();
};
