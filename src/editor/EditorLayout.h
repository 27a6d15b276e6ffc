#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

// Where every child of the editor stands when the editor has a given size. Nearly every place is a
// fixed fraction of the editor's width (x, w) and height (y, h), each pixel value rounded by
// itself, so the surface keeps its proportions at any size; the faceplate keeps the proportions
// of its drawing in the area below the top tenth.
struct EditorLayout
{
    static EditorLayout forSize (int width, int height);

    juce::Rectangle<int> topBar;

    // The faceplate's flex item: its minimum size, the area it is centred in, and where it lands.
    juce::Point<float> faceplateMinimumSize;
    juce::Rectangle<float> faceplateArea;
    juce::Rectangle<int> faceplate;
    // The preview of the unit's display, under the faceplate.
    juce::Rectangle<int> displayPreview;

    std::array<juce::Rectangle<int>, 4> bankButtons;
    juce::Rectangle<int> bankLabel, midiChannelSlider, midiChannelLabel, uploadButton, resetButton;
    juce::Rectangle<int> brightnessLabel, screenBrightnessSlider, ledBrightnessSlider;
    juce::Rectangle<int> resolutionLabel, defaultViewLabel;
    std::array<juce::Rectangle<int>, 2> resolutionButtons, viewButtons;

    // Indexed as the editor's controls: 0..3 faders 1..4, 4..7 buttons 1..4.
    std::array<juce::Rectangle<int>, 8> textEditors, ccSliders, controlLabels;
    // Faders 1..4.
    std::array<juce::Rectangle<int>, 4> rangeSliders, maxLabels, minLabels;
};
