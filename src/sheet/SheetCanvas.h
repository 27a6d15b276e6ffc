#pragma once

#include <juce_graphics/juce_graphics.h>

// What the sheet is drawn on: the few strokes its layout makes, in points (1/72 inch) from the
// page's top left corner. The PNG and the PDF each implement it, so both show one drawing.
class SheetCanvas
{
public:
    virtual ~SheetCanvas() = default;

    enum class Align
    {
        left,
        centre,
        right
    };

    virtual void fillRoundedRectangle (juce::Rectangle<float> area, float corner, juce::Colour colour) = 0;
    virtual void drawRoundedRectangle (juce::Rectangle<float> area, float corner, float thickness,
                                       juce::Colour colour) = 0;
    virtual void drawLine (juce::Line<float> line, float thickness, juce::Colour colour) = 0;
    virtual void fillTriangle (juce::Point<float> a, juce::Point<float> b, juce::Point<float> c,
                               juce::Colour colour) = 0;

    // How wide the text is, in the regular or bold face at `size` points.
    virtual float textWidth (const juce::String& text, float size, bool bold) = 0;

    // One line of text, vertically centred in `area`, as it is (the layout fits it first).
    virtual void drawText (const juce::String& text, juce::Rectangle<float> area, Align align, float size, bool bold,
                           juce::Colour colour) = 0;
};
