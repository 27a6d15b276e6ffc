#include "EditorLayout.h"

#include "UnitDisplayPreview.h"

namespace
{
// Fractions of the editor's width (x, w) and height (y, h).
constexpr float topBarHeight = 0.05f;
constexpr float faceplateAreaTop = 0.1f;
constexpr float previewGap = 4.0f;
constexpr float faceplateHeightFraction = 0.625f;
// The faceplate drawing's width over its height, so that the minimum box keeps its proportions.
constexpr float faceplateAspect = 0.61030143f;

constexpr float stripButtonWidth = 0.0625f;

// Columns 0 and 1 lie left of the faceplate, 2 and 3 right of it; the faceplate is never wider
// than the gap between them, less a margin on each side.
constexpr float faceplateGapWidth = 0.38f;

const std::array<float, 4> columnLeft{0.05f, 0.2f, 0.7f, 0.85f};
constexpr float columnWidth = 0.1f;
constexpr float captionHeight = 0.0375f;
constexpr float incDecHeight = 0.075f;
constexpr float buttonTextTop = 0.37375f;
constexpr float buttonCcTop = 0.415f;
constexpr float buttonLabelTop = 0.4975f;
constexpr float faderTextTop = 0.59875f;
constexpr float faderCcTop = 0.64f;
constexpr float faderLabelTop = 0.7225f;
constexpr float rangeTop = 0.76375f;
constexpr float rangeHeight = 0.1875f;
constexpr float minLabelTop = 0.91375f;
constexpr float minMaxLabelShift = 0.03f;

// As juce::Component::setBoundsRelative places a child in a parent of this size.
struct Scale
{
    juce::Point<float> size;

    juce::Rectangle<int> operator() (juce::Rectangle<float> relative) const { return (relative * size).toNearestInt(); }

    juce::Rectangle<int> operator() (float x, float y, float w, float h) const { return (*this) ({x, y, w, h}); }
};

// Cuts equal buttons from the left of a strip; whatever the buttons leave of it stays empty.
template <size_t N> std::array<juce::Rectangle<int>, N> cutStrip (const Scale& scale, juce::Rectangle<float> strip)
{
    std::array<juce::Rectangle<int>, N> buttons;
    for (auto& button : buttons)
        button = scale (strip.removeFromLeft (stripButtonWidth));
    return buttons;
}
} // namespace

EditorLayout EditorLayout::forSize (int width, int height)
{
    EditorLayout layout;
    const Scale scale{{(float) width, (float) height}};
    const auto editorHeight = (float) height;

    // In a tall window the faceplate's share of the height would make it wider than the gap
    // between the inner columns; it then takes the gap's width instead.
    const auto faceplateHeight =
        juce::jmin (editorHeight * faceplateHeightFraction, (float) width * faceplateGapWidth / faceplateAspect);
    layout.faceplateMinimumSize = {faceplateHeight * faceplateAspect, faceplateHeight};
    layout.faceplateArea = juce::Rectangle<float> ((float) width, editorHeight)
                               .removeFromBottom (editorHeight * (1.0f - faceplateAreaTop));

    juce::FlexBox box;
    box.flexDirection = juce::FlexBox::Direction::row;
    box.flexWrap = juce::FlexBox::Wrap::wrap;
    box.alignContent = juce::FlexBox::AlignContent::center;
    box.alignItems = juce::FlexBox::AlignItems::stretch;
    box.justifyContent = juce::FlexBox::JustifyContent::center;
    box.items.add (
        juce::FlexItem().withMinWidth (layout.faceplateMinimumSize.x).withMinHeight (layout.faceplateMinimumSize.y));
    box.performLayout (layout.faceplateArea);

    // Truncated, as the flex box places a component.
    const auto item = box.items.getReference (0).currentBounds;
    layout.faceplate = juce::Rectangle<int>::leftTopRightBottom ((int) item.getX(), (int) item.getY(),
                                                                 (int) item.getRight(), (int) item.getBottom());

    // The preview of the unit's display has the size of the faceplate's display but lies under the
    // faceplate, not on its display, where it would hide the maker's mark; when the window leaves
    // less room there, it shrinks and keeps its proportions.
    const auto plate = layout.faceplate.toFloat();
    const auto display = UnitDisplayPreview::displayAreaInFaceplate();
    const auto room = editorHeight - plate.getBottom() - 2.0f * previewGap;
    const auto previewHeight = juce::jmax (0.0f, juce::jmin (display.getHeight() * plate.getHeight(), room));
    const auto previewWidth = previewHeight * (display.getWidth() * plate.getWidth()) /
                              juce::jmax (1.0f, display.getHeight() * plate.getHeight());
    layout.displayPreview = juce::Rectangle<float> (plate.getCentreX() - previewWidth / 2.0f,
                                                    plate.getBottom() + previewGap, previewWidth, previewHeight)
                                .toNearestInt();

    layout.topBar = scale (0.0f, 0.0f, 1.0f, topBarHeight);

    layout.bankButtons = cutStrip<4> (scale, {0.05f, 0.09f, 0.25f, 0.075f});
    layout.bankLabel = scale (0.075f, 0.15f, 0.2f, 0.1f);
    layout.midiChannelSlider = scale (0.45f, 0.09f, 0.1f, 0.075f);
    layout.midiChannelLabel = scale (0.45f, 0.1725f, 0.1f, 0.0375f);
    layout.uploadButton = scale (0.7f, 0.09f, 0.1f, 0.075f);
    layout.resetButton = scale (0.85f, 0.09f, 0.1f, 0.075f);
    layout.brightnessLabel = scale (0.69f, 0.18f, 0.25f, 0.07f);
    layout.screenBrightnessSlider = scale (0.69f, 0.23f, 0.26f, 0.07f);
    layout.ledBrightnessSlider = scale (0.69f, 0.29f, 0.26f, 0.07f);
    layout.resolutionLabel = scale (0.045f, 0.25f, 0.25f, 0.04f);
    layout.resolutionButtons = cutStrip<2> (scale, {0.175f, 0.25f, 0.25f, 0.04f});
    layout.defaultViewLabel = scale (0.045f, 0.31f, 0.25f, 0.04f);
    layout.viewButtons = cutStrip<2> (scale, {0.175f, 0.31f, 0.25f, 0.04f});

    for (size_t column = 0; column < columnLeft.size(); ++column)
    {
        const auto x = columnLeft[column];
        const auto button = column + 4;

        layout.textEditors[button] = scale (x, buttonTextTop, columnWidth, captionHeight);
        layout.ccSliders[button] = scale (x, buttonCcTop, columnWidth, incDecHeight);
        layout.controlLabels[button] = scale (x, buttonLabelTop, columnWidth, captionHeight);

        layout.textEditors[column] = scale (x, faderTextTop, columnWidth, captionHeight);
        layout.ccSliders[column] = scale (x, faderCcTop, columnWidth, incDecHeight);
        layout.controlLabels[column] = scale (x, faderLabelTop, columnWidth, captionHeight);
        layout.rangeSliders[column] = scale (x, rangeTop, columnWidth, rangeHeight);
        layout.maxLabels[column] = scale (x - minMaxLabelShift, rangeTop, columnWidth, captionHeight);
        layout.minLabels[column] = scale (x + minMaxLabelShift, minLabelTop, columnWidth, captionHeight);
    }

    return layout;
}
