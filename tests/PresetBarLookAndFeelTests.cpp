/*
 * Checks the preset bar's icon styles and its display style by drawing with them: each icon's path
 * is measured against its artwork, the arrow's icon box is traced through its numbers and drawn,
 * every style is rendered in normal, hover and pressed states, and the display style is checked
 * for its font, its label and an empty picture. Each test clears the look-and-feel from its
 * component before the two go out of scope.
 */
#include "PresetTestHelpers.h"
#include "support/Pictures.h"
#include "ui/PresetBarLookAndFeels.h"

#include <gtest/gtest.h>

#include <memory>

using namespace preset_testing;

namespace
{
// Measured facts about one icon, compared field by field with the expected artwork values in the
// table below.
struct IconShape
{
    // numBytes is the size of the path in JUCE's stream form; numOutlines counts its sub-paths.
    int numBytes, numOutlines;
    juce::Rectangle<float> bounds;
    juce::Colour colour;
};

// What the icon data holds, read back from the loaded path in the same stream format (an outline
// closed for filling adds the one byte 'c').
IconShape shapeOf (const IconButtonLookAndFeel& lookAndFeel)
{
    const auto& icon = lookAndFeel.getIcon();
    const auto& path = icon.getPath();

    juce::MemoryOutputStream stream;
    // The serialised size changes with any added, dropped or altered element, so it pins the
    // artwork down more tightly than bounds alone.
    path.writePathToStream (stream);

    int outlines = 0;
    // Every sub-path opens with a startNewSubPath element, so counting those counts the outlines:
    // one for Undo, two for Save.
    for (juce::Path::Iterator it (path); it.next();)
        if (it.elementType == juce::Path::Iterator::startNewSubPath)
            ++outlines;

    // Only the fill's solid colour is read; a gradient in the fill would not show up here.
    return {(int) stream.getDataSize(), outlines, path.getBounds(), icon.getFill().colour};
}

juce::Image render (juce::Component& component)
{
    // Scale 1 keeps one image pixel per component pixel, so two snapshots of the same component
    // compare pixel for pixel.
    return component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
}

} // namespace

TEST (IconLookAndFeels, IconsHaveTheSizesBoundsAndColoursOfTheArtwork)
{
    const juce::Colour light{0xfff2f2f7};

    const struct
    {
        std::shared_ptr<IconButtonLookAndFeel> lookAndFeel;
        int storedBytes, numOutlines;
        juce::Rectangle<float> bounds;
        juce::Colour colour;
    } cases[] = {
        {std::make_shared<UndoLookAndFeel>(), 275, 1, {2.0f, 8.0f, 20.27f, 8.0f}, light},
        {std::make_shared<SaveLookAndFeel>(), 507, 2, {0.0f, 0.0f, 18.0f, 18.0f}, light},
        // The arrowheads are stored open; closing them for the fill adds one byte.
        {std::make_shared<LeftLookAndFeel>(), 56 + 1, 1, {0.77f, 1.5f, 5.73f, 14.0f}, juce::Colours::white},
        {std::make_shared<RightLookAndFeel>(), 56 + 1, 1, {1.5f, 1.5f, 5.73f, 14.0f}, juce::Colours::white},
    };

    for (const auto& c : cases)
    {
        const auto shape = shapeOf (*c.lookAndFeel);
        EXPECT_EQ (shape.numBytes, c.storedBytes);
        EXPECT_EQ (shape.numOutlines, c.numOutlines);
        EXPECT_NEAR (shape.bounds.getX(), c.bounds.getX(), 1.0e-4f);
        EXPECT_NEAR (shape.bounds.getY(), c.bounds.getY(), 1.0e-4f);
        EXPECT_NEAR (shape.bounds.getWidth(), c.bounds.getWidth(), 1.0e-4f);
        EXPECT_NEAR (shape.bounds.getHeight(), c.bounds.getHeight(), 1.0e-4f);
        EXPECT_EQ (shape.colour, c.colour);
    }

    // The arrowheads' invisible outline leaves their bounds those of the fill.
    LeftLookAndFeel left;
    EXPECT_EQ (left.getIcon().getDrawableBounds(), left.getIcon().getPath().getBounds());
}

TEST (IconLookAndFeels, ArrowIconFillsACentredBoxAndShrinksWhenPressed)
{
    LeftLookAndFeel left;
    juce::DrawableButton button ("left", juce::DrawableButton::ImageFitted);
    button.setLookAndFeel (&left);
    button.setBounds (0, 0, 40, 30);

    // The unpressed box is a tenth of each side, centred: 4 by 3 at ((40-4)/2, (30-3)/2) = (18,
    // 13.5). Pressing takes one unit off each side about the same centre, and a 0.4-wide box goes
    // to zero rather than below.
    EXPECT_EQ (left.getIconArea (40.0f, 30.0f, false), juce::Rectangle<float> (18.0f, 13.5f, 4.0f, 3.0f));
    EXPECT_EQ (left.getIconArea (40.0f, 30.0f, true), juce::Rectangle<float> (18.5f, 14.0f, 3.0f, 2.0f));
    EXPECT_EQ (left.getIconArea (4.0f, 4.0f, true).getWidth(), 0.0f);

    juce::Image image (juce::Image::ARGB, 40, 30, true);
    juce::Graphics g (image);
    // Drawing fits the icon into that box and leaves the fitting transform on the icon, which the
    // checks below read back.
    left.drawDrawableButton (g, button, false, false);

    // 5.73 units of width become the box's 4 pixels; 14 units of height about 9.8, centred on it.
    const auto drawn = left.getIcon().getPath().getBounds().transformedBy (left.getIcon().getTransform());
    EXPECT_NEAR (drawn.getWidth(), 4.0f, 1.0e-3f);
    EXPECT_NEAR (drawn.getHeight(), 9.77f, 0.01f);
    EXPECT_NEAR (drawn.getCentreX(), 20.0f, 1.0e-3f);
    EXPECT_NEAR (drawn.getCentreY(), 15.0f, 1.0e-3f);

    // Filled solid: every pixel on the arrowhead's middle row from tip to base is covered.
    for (int x = 19; x < 22; ++x)
        EXPECT_EQ (image.getPixelAt (x, 15).getAlpha(), 255) << x;

    button.setLookAndFeel (nullptr);
}

TEST (IconLookAndFeels, HoveringChangesNothingAndPressingShrinksTheIcon)
{
    // Held outside the loop, so each style outlives the button that uses it.
    std::shared_ptr<IconButtonLookAndFeel> styles[] = {
        std::make_shared<UndoLookAndFeel>(), std::make_shared<SaveLookAndFeel>(), std::make_shared<LeftLookAndFeel>(),
        std::make_shared<RightLookAndFeel>()};

    for (auto& style : styles)
    {
        juce::DrawableButton button ("b", juce::DrawableButton::ImageFitted);
        button.setLookAndFeel (style.get());
        button.setBounds (0, 0, 66, 28);

        const auto normal = render (button);
        button.setState (juce::Button::buttonOver);
        // Hover must give the very same pixels as the normal state.
        EXPECT_TRUE (testing_support::samePixels (render (button), normal));
        button.setState (juce::Button::buttonDown);
        // Pressing shrinks the icon, so at least one pixel differs.
        EXPECT_FALSE (testing_support::samePixels (render (button), normal));

        button.setLookAndFeel (nullptr);
    }
}

TEST (PresetDisplayLookAndFeel, ShowsOnlyItsTextAtHalfItsHeight)
{
    PresetDisplayLookAndFeel style;
    juce::ComboBox box;
    box.setLookAndFeel (&style);
    box.setColour (juce::ComboBox::textColourId, juce::Colours::white);
    box.setBounds (0, 0, 200, 20);

    // Half of the 20-pixel box height.
    EXPECT_FLOAT_EQ (style.getComboBoxFont (box).getHeight(), 10.0f);

    // The combo box's first child is the label that shows its text.
    auto* label = dynamic_cast<juce::Label*> (box.getChildComponent (0));
    ASSERT_NE (label, nullptr);
    // The label covers the whole box, which leaves no room for an arrow.
    EXPECT_EQ (label->getBounds(), box.getLocalBounds());
    EXPECT_FLOAT_EQ (label->getFont().getHeight(), 10.0f);

    // Empty, it draws nothing at all: no box, no arrow.
    const auto image = render (box);
    // Every pixel must be fully transparent; ASSERT stops at the first one that is not and names
    // its position.
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            ASSERT_EQ (image.getPixelAt (x, y).getAlpha(), 0) << x << "," << y;

    box.setLookAndFeel (nullptr);
}
