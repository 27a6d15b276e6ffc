#pragma once

#include "UnitConfiguration.h"

#include <optional>

// What an output was last sent, read back from the very bytes: the configuration a unit holds if it
// took them. The editor reads what the unit sends against it rather than against the screen, whose
// edits the unit has not received, and names the changes on screen that the bytes do not carry.
class SentConfiguration
{
public:
    // Null, with the reason in `error` when given, when the bytes are not a configuration as an
    // upload sends it.
    static std::optional<SentConfiguration> read (const juce::MemoryBlock& bytes, int deviceCode,
                                                  juce::String* error = nullptr);

    // The configuration decoded; what the bytes do not carry has its factory value.
    const juce::ValueTree& getSettings() const noexcept { return settings; }
    const UnitConfiguration& getUnit() const noexcept { return unit; }

    // How many parameters on screen the sent bytes do not carry as they are: each one whose value,
    // put back to what was sent, changes what an upload would send. Parameters the messages do not
    // carry (the button names, the controller numbers of the resolution not in use) never count.
    int countUnsentChanges (const juce::ValueTree& onScreen) const;

private:
    SentConfiguration (juce::ValueTree settingsRead, const juce::MemoryBlock& bytesSent, int code);

    juce::ValueTree settings;
    juce::MemoryBlock bytes;
    int deviceCode;
    UnitConfiguration unit;
};
