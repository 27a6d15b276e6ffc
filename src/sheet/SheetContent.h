#pragma once

#include "device/ConfigurationMessages.h"

#include <juce_data_structures/juce_data_structures.h>

#include <array>

// What the sheet for the desk says about a configuration, read as the unit receives it: a missing
// parameter counts as its factory value, and every number is the one the encoder sends.
struct SheetContent
{
    struct Fader
    {
        UnitDisplayText shownName; // the name as the unit's display shows it
        juce::String controller;   // "CC 21", or in 14-bit mode the pair "CC 1 / 33"
        juce::String range;        // "0–127", "0–16383"
    };

    struct Button
    {
        int note = 0;
        juce::String name; // as the editor keeps it; the unit shows no button names
    };

    struct Bank
    {
        std::array<Fader, 4> faders;
        std::array<Button, 4> buttons;
    };

    juce::String presetName;
    juce::String date; // "2026-12-17"
    int channel = 1;
    bool fourteenBit = false;
    std::array<Bank, 4> banks;
};

// The sheet's content for a settings tree, which is only read.
SheetContent sheetContentFor (const juce::ValueTree& configuration, const juce::String& presetName,
                              const juce::String& date);

// Today's date as the sheet prints it.
juce::String sheetDateToday();
