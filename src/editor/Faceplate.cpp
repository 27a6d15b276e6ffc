/*
 * Draws the controller's faceplate: an SVG stretched over the whole component, a mark in a band
 * near its top, four vertical faders with F labels, four B labels and two triangles, all placed at
 * fixed fractions of the component's size. The faders only display positions; they let mouse
 * presses through, and the editor moves them with showFaderPosition and showFadersAsDrawn. A
 * fader's not-yet-heard state lives in a property on the slider itself, which FaderLook reads when
 * painting and isFaderOutlined reports, so setting the state and drawing it rely on one flag.
 */
#include "Faceplate.h"

#include "ui/Palette.h"

#include "BinaryData.h"

#include <cmath>
#include <cstring>

namespace
{

// Point height of every F and B label.
constexpr float labelPointHeight = 12.0f;
// The triangle's radius as a share of its arrow component's width.
constexpr float arrowRadiusFraction = 0.2f;
// The mark's band: a side margin as a share of the width, and a top and band height as shares of
// the height; pyramidArea combines them.
constexpr float markMarginFraction = 0.12f;
constexpr float markTopFraction = 0.1f;
constexpr float markBandFraction = 0.25f;

// Column geometry, as fractions of the faceplate: the four fader and button columns of the
// controller. In the fourth column the button sits a little left of its fader.
constexpr std::array<float, 4> faderColumnX{0.0775f, 0.325f, 0.5725f, 0.82175f};
constexpr std::array<float, 4> buttonColumnX{0.0775f, 0.325f, 0.5725f, 0.81475f};
constexpr float columnWidth = 0.118f;
constexpr float faderY = 0.368f;
constexpr float faderHeight = 0.58f;
constexpr float faderLabelY = 0.858f;
constexpr float buttonLabelY = 0.2164f;
constexpr float arrowY = 0.138f;
constexpr float labelHeight = 0.2f;

// A fader not yet heard: its track and cap as thin lines.
constexpr float outlineThickness = 1.5f;
// Kept in each slider's properties; an unset property reads as false, so a fader counts as heard
// until marked.
const juce::Identifier notYetHeardProperty{"notYetHeard"};

// Only a change draws the fader again.
void setNotYetHeard (juce::Slider& fader, bool notYetHeard)
{
    // Comparing first means a call with the state already set causes no repaint.
    if ((bool) fader.getProperties()[notYetHeardProperty] == notYetHeard)
        return;

    fader.getProperties().set (notYetHeardProperty, notYetHeard);
    fader.repaint();
}
} // namespace

// The faders as the default look draws them, or, for a fader marked not yet heard, only their
// outlines at the same place.
class Faceplate::FaderLook final : public juce::LookAndFeel_V4
{
public:
    void drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle style, juce::Slider& slider) override
    {
        // Unmarked faders, including any whose property was never set, get the default drawing
        // unchanged.
        if (!slider.getProperties()[notYetHeardProperty])
        {
            LookAndFeel_V4::drawLinearSlider (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style,
                                              slider);
            return;
        }

        // The geometry of the default look's vertical fader.
        const auto trackWidth = juce::jmin (6.0f, (float) width * 0.25f);
        // The track width above is at most 6 pixels, or a quarter of a narrow slider: 40 pixels
        // wide give 6, 16 give 4.
        const auto centreX = (float) x + (float) width * 0.5f;
        const auto thumbSize = (float) getSliderThumbRadius (slider);
        const juce::Point<float> thumb{centreX, sliderPos};

        g.setColour (slider.findColour (juce::Slider::thumbColourId));
        // Shrunk by half the stroke so that the outline stays inside the cap's box rather than
        // spilling past it.
        g.drawEllipse (
            juce::Rectangle<float> (thumbSize, thumbSize).withCentre (thumb).reduced (outlineThickness * 0.5f),
            outlineThickness);

        // The track from the bottom up to the cap's edge, so that no line crosses the cap.
        const auto trackTop = thumb.y + thumbSize * 0.5f;
        const auto bottom = (float) (y + height);
        // A cap near the bottom leaves less than a track width of room; the track is then left out
        // rather than drawn as a stub shorter than it is wide.
        if (bottom - trackTop > trackWidth)
        {
            g.setColour (slider.findColour (juce::Slider::trackColourId));
            // A corner radius of half the width rounds both ends fully.
            g.drawRoundedRectangle (
                juce::Rectangle<float> (centreX - trackWidth * 0.5f, trackTop, trackWidth, bottom - trackTop)
                    .reduced (outlineThickness * 0.5f),
                trackWidth * 0.5f, outlineThickness);
        }
    }
};

void Arrow::paint (juce::Graphics& g)
{
    // Integer halving puts the centre on a whole pixel.
    const juce::Point<float> centre{(float) (getWidth() / 2), (float) (getHeight() / 2)};
    const auto radius = arrowRadiusFraction * (float) getWidth();

    // A three-sided polygon starting at 3π/2 puts its first corner straight left of the centre.
    const auto startAngle = pointsLeft ? 1.5f * juce::MathConstants<float>::pi : 0.5f * juce::MathConstants<float>::pi;

    juce::Path triangle;
    // From π/2 the first corner is straight right of the centre, so a triangle not marked
    // pointsLeft points right.
    triangle.addPolygon (centre, 3, radius, startAngle);

    g.setColour (palette::black);
    g.fillPath (triangle);
}

// Uses the two drawings built into the binary.
Faceplate::Faceplate() : Faceplate (BinaryData::faceplate_desktop_layout3_svg, BinaryData::morrowhale_pyramid_svg) {}

Faceplate::Faceplate (const char* faceplateSvg, const char* pyramidSvg) : faderLook (std::make_unique<FaderLook>())
{
    // A null string is passed with length 0; paint skips either drawing if it is left null.
    for (auto [drawing, svg] : {std::pair{&faceplateArt, faceplateSvg}, std::pair{&pyramidArt, pyramidSvg}})
        *drawing = juce::Drawable::createFromImageData (svg, svg != nullptr ? std::strlen (svg) : 0);

    // The mark is drawn white so it can stand on dark backgrounds; on the faceplate's light
    // display window it has to be black.
    if (pyramidArt != nullptr)
        pyramidArt->replaceColour (palette::white, palette::black);

    for (size_t i = 0; i < faders.size(); ++i)
    {
        auto& fader = faders[i];
        addAndMakeVisible (fader);
        fader.setSliderStyle (juce::Slider::LinearVertical);
        fader.setColour (juce::Slider::trackColourId, palette::white);
        fader.setColour (juce::Slider::thumbColourId, palette::white);
        fader.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
        // A continuous range from 0 to 1, the same range showFaderPosition clamps to.
        fader.setRange (0.0, 1.0, 0.0);
        fader.setValue (drawnFaderPositions[i], juce::sendNotificationAsync);
        // All faders share one FaderLook, which the destructor detaches from them.
        fader.setLookAndFeel (faderLook.get());

        // The faceplate only shows what a fader looks like; presses go straight through to it.
        fader.setInterceptsMouseClicks (false, false);
    }

    auto dressLabel = [this] (juce::Label& label, const juce::String& text)
    {
        addAndMakeVisible (label);
        label.setJustificationType (juce::Justification::centred);
        label.setFont (label.getFont().boldened().withPointHeight (labelPointHeight));
        label.setText (text, juce::dontSendNotification);
    };

    for (size_t i = 0; i < faderLabels.size(); ++i)
        dressLabel (faderLabels[i], "F" + juce::String (i + 1));

    for (size_t i = 0; i < buttonLabels.size(); ++i)
    {
        dressLabel (buttonLabels[i], "B" + juce::String (i + 1));
        // Only the B labels are set to black; the F labels keep their default text colour.
        buttonLabels[i].setColour (juce::Label::textColourId, palette::black);
    }

    // Only arrows[0] is turned to the left.
    arrows[0].pointsLeft = true;
    addAndMakeVisible (arrows[0]);
    addAndMakeVisible (arrows[1]);
}

Faceplate::~Faceplate()
{
    // A component must not keep a LookAndFeel that is being deleted, so each fader drops faderLook
    // before it is freed.
    for (auto& fader : faders)
        fader.setLookAndFeel (nullptr);
}

juce::Rectangle<int> Faceplate::pyramidArea (int width, int height)
{
    // At 400 by 600: margin 48, top 60, band min(600, 150) = 150, giving {48, 60, 304, 54}, since
    // the side margin is taken twice off the band's height too. jmax keeps a small faceplate's
    // sizes at zero rather than negative.
    const auto margin = (int) (markMarginFraction * (float) width);
    const auto top = (int) (markTopFraction * (float) height);
    const auto band = juce::jmin (height, (int) (markBandFraction * (float) height));

    return {margin, top, juce::jmax (0, width - 2 * margin), juce::jmax (0, band - 2 * margin)};
}

void Faceplate::paint (juce::Graphics& g)
{
    if (faceplateArt != nullptr)
        faceplateArt->drawWithin (g, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit, 1.0f);

    if (pyramidArt != nullptr)
    {
        const auto area = pyramidArea (getWidth(), getHeight());

        // A faceplate too small for the margins gets no mark.
        if (!area.isEmpty())
            pyramidArt->drawWithin (g, area.toFloat(), juce::RectanglePlacement::yTop, 1.0f);
    }
}

void Faceplate::resized()
{
    for (size_t i = 0; i < faders.size(); ++i)
    {
        // Fractions of the faceplate's current size; the fourth button column stands 0.007 left of
        // its fader's.
        faders[i].setBoundsRelative (faderColumnX[i], faderY, columnWidth, faderHeight);
        faderLabels[i].setBoundsRelative (faderColumnX[i], faderLabelY, columnWidth, labelHeight);
        buttonLabels[i].setBoundsRelative (buttonColumnX[i], buttonLabelY, columnWidth, labelHeight);
    }

    // The triangles stand over the first and last button columns, above the B labels.
    arrows[0].setBoundsRelative (buttonColumnX[0], arrowY, columnWidth, labelHeight);
    arrows[1].setBoundsRelative (buttonColumnX[3], arrowY, columnWidth, labelHeight);
}

void Faceplate::showFaderPosition (int fader, double position)
{
    // An index out of range is ignored.
    if (!juce::isPositiveAndBelow (fader, (int) faders.size()))
        return;

    // Showing a position clears the not-yet-heard mark first, so the fader is drawn in full.
    setNotYetHeard (faders[(size_t) fader], false);
    // Clamped to the slider's range, so 1.3 shows as 1.0; no listener is told of the change.
    faders[(size_t) fader].setValue (juce::jlimit (0.0, 1.0, position), juce::dontSendNotification);
}

void Faceplate::showFadersAsDrawn (bool notYetHeard)
{
    for (size_t i = 0; i < faders.size(); ++i)
    {
        // Back to the drawing's positions, marked or not as the caller asks.
        faders[i].setValue (drawnFaderPositions[i], juce::dontSendNotification);
        setNotYetHeard (faders[i], notYetHeard);
    }
}

bool Faceplate::isFaderOutlined (int fader) const
{
    return juce::isPositiveAndBelow (fader, (int) faders.size()) &&
           (bool) faders[(size_t) fader].getProperties()[notYetHeardProperty];
}

double Faceplate::getShownFaderPosition (int fader) const
{
    // An index out of range reads as 0.0, the same as a fader at the bottom.
    return juce::isPositiveAndBelow (fader, (int) faders.size()) ? faders[(size_t) fader].getValue() : 0.0;
}

juce::Rectangle<int> Faceplate::getFaderBounds (int fader) const
{
    // An empty rectangle for an index out of range; otherwise the bounds resized gave the fader,
    // in the faceplate's coordinates.
    return juce::isPositiveAndBelow (fader, (int) faders.size()) ? faders[(size_t) fader].getBounds()
                                                                 : juce::Rectangle<int>();
}

juce::Rectangle<int> Faceplate::getButtonLabelBounds (int button) const
{
    return juce::isPositiveAndBelow (button, (int) buttonLabels.size()) ? buttonLabels[(size_t) button].getBounds()
                                                                        : juce::Rectangle<int>();
}
