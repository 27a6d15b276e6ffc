#include "PresetBarLookAndFeels.h"

#include "ui/Palette.h"

namespace
{
// A solid arrowhead with a blunted tip: one open outline through `points`, whose fill closes its
// base.
juce::Path arrowhead (std::initializer_list<juce::Point<float>> points)
{
    juce::Path path;
    path.startNewSubPath (*points.begin());
    for (auto point = points.begin() + 1; point != points.end(); ++point)
        path.lineTo (*point);

    return path;
}

// The arrows cover a small box centred in the button, overflowing it one way.
const IconButtonLookAndFeel::Layout arrowLayout{
    {0.45f, 0.45f, 0.1f, 0.1f}, juce::RectanglePlacement::fillDestination, 0.5f};

// The outline is kept but made invisible, so the icon's bounds are those of its fill.
void hideOutline (juce::DrawablePath& icon)
{
    icon.setStrokeType (juce::PathStrokeType (2.0f));
    icon.setStrokeFill (juce::Colours::transparentBlack);
}

// A curved arrow bending back to the left: an arrowhead at the left end and a band that arcs
// over to the right and down. One closed outline, x 2 to 22.27, y 8 to 16; it fits inside its
// area keeping its proportions, centred.
juce::Path undoIcon()
{
    juce::Path path;
    path.startNewSubPath (7.2f, 9.0f);
    path.lineTo (7.2f, 10.6f);
    path.cubicTo (9.0f, 9.2f, 11.2f, 8.0f, 13.5f, 8.0f);
    path.cubicTo (15.6f, 8.0f, 17.3f, 8.7f, 18.5f, 9.6f);
    path.cubicTo (19.7f, 10.4f, 20.6f, 11.3f, 21.2f, 12.4f);
    path.cubicTo (21.7f, 13.1f, 22.1f, 13.9f, 22.27f, 14.6f);
    path.lineTo (22.27f, 15.3f);
    path.lineTo (21.4f, 16.0f);
    path.lineTo (20.0f, 15.6f);
    path.cubicTo (19.7f, 14.7f, 19.4f, 13.9f, 18.9f, 13.3f);
    path.cubicTo (17.6f, 11.7f, 15.7f, 10.7f, 13.6f, 10.7f);
    path.cubicTo (12.2f, 10.7f, 10.9f, 11.2f, 9.9f, 11.9f);
    path.cubicTo (8.9f, 12.5f, 8.0f, 13.0f, 7.2f, 13.4f);
    path.lineTo (7.2f, 16.0f);
    path.lineTo (2.0f, 12.5f);
    path.lineTo (7.2f, 9.0f);
    return path;
}

// An arrow pointing down into an open tray: the arrow with a rounded shaft end and rounded head
// corners, then the tray with rounded wall tops and corners. Two closed outlines, x 0 to 18, y 0
// to 18; they cover a small box centred in the upper nine tenths of the button, overflowing it one
// way.
juce::Path saveIcon()
{
    juce::Path path;
    path.startNewSubPath (10.0f, 1.0f);
    path.lineTo (10.0f, 8.0f);
    path.quadraticTo (10.0f, 8.6f, 10.42f, 8.18f);
    path.lineTo (12.3f, 6.3f);
    path.quadraticTo (13.0f, 5.6f, 13.7f, 6.3f);
    path.quadraticTo (14.4f, 7.0f, 13.7f, 7.7f);
    path.lineTo (9.7f, 11.7f);
    path.quadraticTo (9.35f, 12.05f, 9.0f, 12.2f);
    path.quadraticTo (8.65f, 12.05f, 8.3f, 11.7f);
    path.lineTo (4.3f, 7.7f);
    path.quadraticTo (3.6f, 7.0f, 4.3f, 6.3f);
    path.quadraticTo (5.0f, 5.6f, 5.7f, 6.3f);
    path.lineTo (7.58f, 8.18f);
    path.quadraticTo (8.0f, 8.6f, 8.0f, 8.0f);
    path.lineTo (8.0f, 1.0f);
    path.cubicTo (8.0f, 0.45f, 8.45f, 0.0f, 9.0f, 0.0f);
    path.cubicTo (9.55f, 0.0f, 10.0f, 0.45f, 10.0f, 1.0f);
    path.closeSubPath();
    path.startNewSubPath (0.0f, 11.0f);
    path.cubicTo (0.0f, 10.45f, 0.45f, 10.0f, 1.0f, 10.0f);
    path.cubicTo (1.55f, 10.0f, 2.0f, 10.45f, 2.0f, 11.0f);
    path.lineTo (2.0f, 14.5f);
    path.cubicTo (2.0f, 15.33f, 2.67f, 16.0f, 3.5f, 16.0f);
    path.lineTo (14.5f, 16.0f);
    path.cubicTo (15.33f, 16.0f, 16.0f, 15.33f, 16.0f, 14.5f);
    path.lineTo (16.0f, 11.0f);
    path.cubicTo (16.0f, 10.45f, 16.45f, 10.0f, 17.0f, 10.0f);
    path.cubicTo (17.55f, 10.0f, 18.0f, 10.45f, 18.0f, 11.0f);
    path.lineTo (18.0f, 15.0f);
    path.cubicTo (18.0f, 16.66f, 16.66f, 18.0f, 15.0f, 18.0f);
    path.lineTo (3.0f, 18.0f);
    path.cubicTo (1.34f, 18.0f, 0.0f, 16.66f, 0.0f, 15.0f);
    return path;
}
} // namespace

IconButtonLookAndFeel::IconButtonLookAndFeel (juce::Path path, juce::Colour colour, Layout layoutToUse)
    : layout (layoutToUse)
{
    // An outline may end open; a fill in JUCE only covers closed shapes, so the last outline is
    // closed here with a straight edge back to its start.
    path.closeSubPath();
    icon.setPath (path);
    icon.replaceColour (juce::Colours::black, colour);
}

juce::Rectangle<float> IconButtonLookAndFeel::getIconArea (float buttonWidth, float buttonHeight, bool isDown) const
{
    auto x = layout.area.getX() * buttonWidth;
    auto y = layout.area.getY() * buttonHeight;
    auto w = layout.area.getWidth() * buttonWidth;
    auto h = layout.area.getHeight() * buttonHeight;

    if (isDown)
    {
        const auto d = layout.pressedInset;
        x += d;
        y += d;
        w = juce::jmax (0.0f, w - 2.0f * d);
        h = juce::jmax (0.0f, h - 2.0f * d);
    }

    return {x, y, w, h};
}

void IconButtonLookAndFeel::drawDrawableButton (juce::Graphics& g, juce::DrawableButton& button, bool,
                                                bool shouldDrawButtonAsDown)
{
    const auto area = getIconArea ((float) button.getWidth(), (float) button.getHeight(), shouldDrawButtonAsDown);

    if (area.getWidth() > 0.0f && area.getHeight() > 0.0f)
        icon.setTransformToFit (area, layout.placement);

    icon.draw (g, 1.0f);
}

UndoLookAndFeel::UndoLookAndFeel()
    : IconButtonLookAndFeel (undoIcon(), palette::foreground,
                             {{0.375f, 0.15f, 0.363f, 0.6f}, juce::RectanglePlacement::centred, 1.0f})
{
}

SaveLookAndFeel::SaveLookAndFeel()
    : IconButtonLookAndFeel (saveIcon(), palette::foreground,
                             {{0.35f, 0.3f, 0.3f, 0.3f}, juce::RectanglePlacement::fillDestination, 1.0f})
{
}

// Pointing left, x 0.77 to 6.5, y 1.5 to 15.5.
LeftLookAndFeel::LeftLookAndFeel()
    : IconButtonLookAndFeel (
          arrowhead ({{6.5f, 1.5f}, {1.2f, 7.6f}, {0.77f, 8.2f}, {0.77f, 8.8f}, {1.2f, 9.4f}, {6.5f, 15.5f}}),
          palette::white, arrowLayout)
{
    hideOutline (icon);
}

// Pointing right, x 1.5 to 7.23, y 1.5 to 15.5.
RightLookAndFeel::RightLookAndFeel()
    : IconButtonLookAndFeel (
          arrowhead ({{1.5f, 1.5f}, {6.8f, 7.6f}, {7.23f, 8.2f}, {7.23f, 8.8f}, {6.8f, 9.4f}, {1.5f, 15.5f}}),
          palette::white, arrowLayout)
{
    hideOutline (icon);
}

void PresetDisplayLookAndFeel::drawComboBox (juce::Graphics&, int, int, bool, int, int, int, int, juce::ComboBox&) {}

juce::Font PresetDisplayLookAndFeel::getComboBoxFont (juce::ComboBox& box)
{
    return font.withHeight ((float) box.getHeight() * 0.5f);
}

void PresetDisplayLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    label.setBounds (0, 0, box.getWidth(), box.getHeight());
    label.setFont (getComboBoxFont (box));
}
