#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Draws one fixed icon on a DrawableButton in place of its images, text and background. The
// icon is fitted into an area given as fractions of the button and shrinks a little while the
// button is held down; hovering changes nothing.
class IconButtonLookAndFeel : public juce::LookAndFeel_V3
{
public:
    // Where and how the icon sits on the button.
    struct Layout
    {
        juce::Rectangle<float> area; // fractions of the button's width and height
        juce::RectanglePlacement placement;
        float pressedInset; // pixels taken off every side while the button is down
    };

    void drawDrawableButton (juce::Graphics&, juce::DrawableButton&, bool shouldDrawButtonAsHighlighted,
                             bool shouldDrawButtonAsDown) override;

    // The area the icon is fitted into on a button of this size.
    juce::Rectangle<float> getIconArea (float buttonWidth, float buttonHeight, bool isDown) const;

    const juce::DrawablePath& getIcon() const noexcept { return icon; }

protected:
    // The icon is drawn in the given colour.
    IconButtonLookAndFeel (juce::Path path, juce::Colour colour, Layout layoutToUse);

    juce::DrawablePath icon;

private:
    Layout layout;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IconButtonLookAndFeel)
};

// Draws the undo button's icon.
class UndoLookAndFeel : public IconButtonLookAndFeel
{
public:
    UndoLookAndFeel();
};

// Draws the save button's icon.
class SaveLookAndFeel : public IconButtonLookAndFeel
{
public:
    SaveLookAndFeel();
};

// Draws the previous-preset button's icon.
class LeftLookAndFeel : public IconButtonLookAndFeel
{
public:
    LeftLookAndFeel();
};

// Draws the next-preset button's icon.
class RightLookAndFeel : public IconButtonLookAndFeel
{
public:
    RightLookAndFeel();
};

// Turns a combo box into a bare line of text at half its height: no box, no arrow. The pop-up
// menu keeps the default look.
class PresetDisplayLookAndFeel : public juce::LookAndFeel_V4
{
public:
    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY, int buttonW,
                       int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;

private:
    juce::Font font;
};
