#pragma once

#include "device/SentConfiguration.h"
#include "storage/ApplicationSettings.h"

#include <optional>

// What the editor reads the unit's messages against, and what it says of that.
//
// The unit holds what it last received, not the edits on screen. So the bytes last sent to an
// output (the settings keep them) are read back and the unit is read against them; where the
// screen differs, the editor says so. With nothing ever sent there, the screen is all it has, and it
// says that instead. It never claims what the unit holds: it knows only what it sent.
struct UnitInterpretation
{
    enum class Basis
    {
        lastSent, // the bytes last sent to `outputName`
        screen    // the configuration on screen: nothing was sent, or what was cannot be read back
    };

    Basis basis = Basis::screen;
    juce::String outputName; // for lastSent: the output those bytes went to
    int unsentChanges = 0;   // parameters on screen that the bytes sent do not carry

    UnitConfiguration unit;   // what the unit's messages are read against
    UnitConfiguration screen; // what an upload of the screen would make the unit hold

    // Said under the top bar while the unit is heard; empty when the screen is what was sent.
    juce::String note;
    // What a check is judged by, for its report: "as last sent to VAXO, 14:03".
    juce::String basisText;
    // What a check puts a mismatch down to when the unit may never have been sent the screen's
    // configuration; empty for the usual reason, an upload not taken.
    juce::String mismatchReason;

    bool screenDiffers() const noexcept { return basis == Basis::lastSent && unsentChanges > 0; }
};

// Makes the interpretation from the settings, reading each delivery back once.
class UnitInterpreter
{
public:
    UnitInterpreter (const ApplicationSettings& settings, int deviceCode);

    // `outputNames`: the outputs whose last delivery counts, in order of preference (the one named
    // like the input heard, then the chosen one); the first that received anything is used.
    UnitInterpretation interpret (const juce::StringArray& outputNames, const juce::ValueTree& screen);

    // "14:03" today, "16 Dec 14:03" on another day, with the year when it is another year.
    static juce::String describeTime (juce::Time time);

private:
    const ApplicationSettings& settings;
    const int deviceCode;

    // The delivery read back last, kept while it is still the latest to that output.
    struct Decoded
    {
        juce::String outputName;
        juce::Time time;
        juce::MemoryBlock bytes;
        std::optional<SentConfiguration> sent;
    };
    std::optional<Decoded> decoded;
};
