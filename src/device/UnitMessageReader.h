#pragma once

#include "UnitConfiguration.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

// One message from the unit, read in the terms of a configuration.
struct UnitEvent
{
    enum class Kind
    {
        fader,          // a fader of the configuration sent a value
        button,         // a button of the configuration was pressed or released
        otherChannel,   // what a control of the configuration sends, but on another channel
        unknown,        // a channel message that no control of the configuration sends
        notFromAControl // a system message (SysEx, clock, ...): no control sends one
    };

    // How the message was read. Where the configuration leaves more than one way open (the order
    // of a 14-bit pair, a button sent as a controller), every way is accepted and this says which
    // one arrived.
    enum class Reading
    {
        none,
        controller,         // the controller of a 7-bit fader
        pairMsbFirst,       // 14-bit: an LSB that completes the value of the MSB seen last
        pairLsbFirst,       // 14-bit: the MSB that completes the pair its LSB opened
        msbAlone,           // 14-bit: an MSB with no LSB waiting; its low 7 bits count as 0 until one follows
        lsbAlone,           // 14-bit: an LSB waiting for its MSB (none seen yet, or pairs come LSB first),
                            // joined to the MSB seen last (0 if none) until that MSB comes
        noteOn,             // a button's note, velocity above 0
        noteOff,            // a button's note off
        noteOnVelocityZero, // a button's note on with velocity 0, which means off
        buttonController    // a button's number sent as a controller instead of a note
    };

    Kind kind = Kind::notFromAControl;
    Reading reading = Reading::none;

    // The message as received: the status (0x80..0xE0 for channel messages, the whole byte for
    // system ones), channel 1..16 (0 for system messages), the two data bytes, and the size.
    int status = 0;
    int channel = 0;
    int number = 0;
    int data = 0;
    int size = 0;

    // For fader, button and otherChannel: the control, and every bank with a control that sends
    // the same message (a bit per bank). `bank` is the one the message was put down to.
    int bank = -1;
    int control = -1; // fader or button number minus one
    unsigned matchingBanks = 0;

    // Fader: the value on the resolution's scale, where it lies between the fader's bottom (0)
    // and top (1), and whether the range covers it.
    int value = 0;
    double position = 0.0;
    bool withinRange = true;

    // Button: pressed (true) or released.
    bool pressed = false;

    bool isControl() const noexcept { return kind == Kind::fader || kind == Kind::button; }

    // A line in the configuration's terms: "bank A fader 2 = 64 (50 %)", "bank C button 1 on",
    // "CC 22 on channel 3: not in this configuration". The short form writes the channel as "ch 3".
    juce::String describe (const UnitConfiguration& configuration, bool shortForm = false) const;

    // The message alone: "CC 22 on channel 3" (short form "CC 22 ch 3"), "note 60", "SysEx (12 bytes)";
    // without the channel, "CC 22".
    juce::String describeMessage (bool shortForm = false, bool withChannel = true) const;
};

// Reads what the unit sends: follows a stream of MIDI messages and puts each down to the control
// of the configuration that sends it. It keeps what a stream needs to be read: the halves of the
// 14-bit pairs, and the bank the unit seems to be on.
//
// Not thread-safe; one stream on one thread.
class UnitMessageReader
{
public:
    explicit UnitMessageReader (const UnitConfiguration& configuration = {});

    // Forgets the halves of pairs seen so far; the bank the unit is on stays.
    void setConfiguration (const UnitConfiguration& configuration);
    const UnitConfiguration& getConfiguration() const noexcept { return unit; }

    // A message that controls of several banks send is put down to this bank when it is one of
    // them, else to the first of them. It follows the unit: a message that a control of only one
    // bank sends moves it to that bank.
    void setCurrentBank (int bank) noexcept { currentBank = bank; }

    UnitEvent read (const juce::MidiMessage& message);

private:
    struct Match
    {
        unsigned banks = 0;
        std::array<int, UnitConfiguration::numBanks> control{-1, -1, -1, -1};
        std::array<bool, UnitConfiguration::numBanks> leastSignificant{};
    };

    // The controls in each bank that send this controller or note number: faders (by their
    // controller, or at 14-bit the LSB controller paired with it) or buttons.
    Match match (int number, bool faders) const;
    void attribute (UnitEvent& event, const Match& match, bool onConfiguredChannel);
    void readFader (UnitEvent& event, bool leastSignificant);

    // The halves of a 14-bit pair, per channel and most significant controller.
    struct Pair
    {
        int msb = -1;
        int lsb = -1;

        // An LSB came alone and waits: the next MSB completes it.
        bool lsbWaiting = false;

        // Whether an MSB has been seen to complete an LSB. Until then pairs are taken to come MSB
        // first, as the usual convention sends them.
        bool lsbFirst = false;
    };

    UnitConfiguration unit;
    int currentBank = 0;
    std::array<std::array<Pair, 128>, 16> pairs{};
};
