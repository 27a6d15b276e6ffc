#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

// Where a device the user chose stands in the system's list: the device with its identifier, or
// else the first one with its name (systems give a device a new identifier when it is plugged in
// again). -1 when neither is there, and when nothing was chosen.
int findRememberedDevice (const juce::Array<juce::MidiDeviceInfo>& available, const juce::MidiDeviceInfo& remembered);
