/*
 * Makes two passes over the list, identifier first and then name, so an identifier match wins even
 * over an earlier entry with the same name.
 */
#include "RememberedDevice.h"

int findRememberedDevice (const juce::Array<juce::MidiDeviceInfo>& available, const juce::MidiDeviceInfo& remembered)
{
    // An empty identifier is skipped so that it cannot match devices that report none.
    if (remembered.identifier.isNotEmpty())
        for (int position = 0; position < available.size(); ++position)
            if (available.getReference (position).identifier == remembered.identifier)
                return position;

    if (remembered.name.isNotEmpty())
        for (int position = 0; position < available.size(); ++position)
            if (available.getReference (position).name == remembered.name)
                return position;

    return -1;
}
