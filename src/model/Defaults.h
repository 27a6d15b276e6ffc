#pragma once

#include <juce_core/juce_core.h>

class ControllerState;

// The factory configuration. The order in which addDefaultParameters adds the parameters fixes
// the child order of a fresh tree, which is visible in saved presets.
namespace defaults
{
// The factory value of a parameter in a bank (0..3) or the global section (4); undefined for a
// name that is not a parameter of that section.
juce::var valueFor (const juce::Identifier& parameter, int bank);

// Calls visit (identifier, bank) for every parameter of the factory configuration, in factory order.
void forEachParameter (const std::function<void (const juce::Identifier&, int)>& visit);

void addDefaultParameters (ControllerState& state);
} // namespace defaults
