#pragma once

#include "PresetInfo.h"

#include <juce_gui_basics/juce_gui_basics.h>

// Told by the preset manager when the current preset or the list changes. Both calls hand over
// copies the listener may keep.
class PresetManagerListener
{
public:
    virtual ~PresetManagerListener() = default;

    // The current preset is now this one, found at this index of the list (0 when not listed).
    virtual void presetChanged (PresetInfo preset, int index) = 0;

    // The list was rebuilt and holds this many presets; the menu shows them.
    virtual void presetListChanged (int numPresets, juce::PopupMenu menu) = 0;
};
