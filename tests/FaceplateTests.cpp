#include "editor/Faceplate.h"
#include "support/Pictures.h"
#include "support/TestHelpers.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{
// A mark that fills its whole view box, so where it lands shows the area it was fitted into.
constexpr const char* solidMarkSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 830 737">
  <rect x="0" y="0" width="830" height="737" fill="#ffffff"/></svg>)";

constexpr const char* notXml = "this is not a drawing";
constexpr const char* notSvg = "<html><body>no drawing here</body></html>";

bool isDark (juce::Colour c) { return c.getAlpha() > 200 && c.getBrightness() < 0.25f; }
bool isLight (juce::Colour c) { return c.getAlpha() > 200 && c.getBrightness() > 0.75f; }

using testing_support::boundsOfPixels;
using testing_support::snapshotOf;

std::vector<juce::Slider*> fadersOf (juce::Component& faceplate)
{
    std::vector<juce::Slider*> faders;
    for (auto* child : faceplate.getChildren())
        if (auto* slider = dynamic_cast<juce::Slider*> (child))
            faders.push_back (slider);
    return faders;
}
} // namespace

TEST (Faceplate, MarkAreaIsABandNearTheTopWithEqualMargins)
{
    struct Case
    {
        int width, height;
        juce::Rectangle<int> expected;
    };

    const Case cases[]{
        {369, 604, {44, 60, 281, 63}}, // the artwork's own size
        {229, 375, {27, 37, 175, 39}}, // its size in an 800 x 600 editor
        {10, 10, {1, 1, 8, 0}},        // too small for the band: nothing to draw into
        {0, 0, {0, 0, 0, 0}},
    };

    for (const auto& c : cases)
        EXPECT_EQ (Faceplate::pyramidArea (c.width, c.height), c.expected) << c.width << " x " << c.height;
}

TEST (Faceplate, MarkIsFittedIntoItsBandCentredAcrossAndAlignedToTheTop)
{
    Faceplate faceplate (nullptr, solidMarkSvg);
    faceplate.setSize (369, 604);

    // The band is 281 x 63; the mark keeps its 830 : 737 shape, so it is 63 high and about 71
    // wide, centred across the band.
    const auto mark = boundsOfPixels (snapshotOf (faceplate), {0, 0, 369, 130}, isDark);

    ASSERT_TRUE (mark.has_value()) << "the mark was not drawn, or not in black";
    EXPECT_NEAR (mark->getY(), 60, 1);
    EXPECT_NEAR (mark->getBottom(), 123, 1);
    EXPECT_NEAR (mark->getX(), 149, 1);
    EXPECT_NEAR (mark->getRight(), 220, 1);
}

TEST (Faceplate, EmbeddedMarkShowsInBlackOnTheLightDisplayWindow)
{
    Faceplate faceplate;
    faceplate.setSize (369, 604);
    const auto image = snapshotOf (faceplate);
    const auto band = Faceplate::pyramidArea (369, 604);

    EXPECT_TRUE (boundsOfPixels (image, band, isDark).has_value()) << "no black mark in its band";
    EXPECT_TRUE (boundsOfPixels (image, band, isLight).has_value()) << "no light display window behind the mark";
}

TEST (Faceplate, ArrowIsAnEquilateralTriangleAroundTheCentrePointingItsWay)
{
    // A 40 x 30 arrow has its centre at (20, 15) and radius 8: corners 8 from the centre, one
    // straight out in the pointing direction, the other two 4 back and about 6.93 up and down.
    struct Case
    {
        bool pointsLeft;
        float tipX, backX;
    };

    for (const auto& c : {Case{true, 12.0f, 24.0f}, Case{false, 28.0f, 16.0f}})
    {
        Arrow arrow;
        arrow.pointsLeft = c.pointsLeft;
        arrow.setSize (40, 30);

        const auto image = snapshotOf (arrow);
        const auto triangle =
            boundsOfPixels (image, image.getBounds(), [] (juce::Colour p) { return p.getAlpha() > 127; });
        ASSERT_TRUE (triangle.has_value());

        const auto left = (float) triangle->getX(), right = (float) triangle->getRight();
        EXPECT_NEAR (c.pointsLeft ? left : right, c.tipX, 1.0f);
        EXPECT_NEAR (c.pointsLeft ? right : left, c.backX, 1.0f);
        EXPECT_NEAR ((float) triangle->getY(), 15.0f - 6.93f, 1.0f);
        EXPECT_NEAR ((float) triangle->getBottom(), 15.0f + 6.93f, 1.0f);

        // The tip is level with the centre.
        const auto tipColumn = c.pointsLeft ? triangle->getX() : triangle->getRight() - 1;
        const auto tip =
            boundsOfPixels (image, {tipColumn, 0, 1, 30}, [] (juce::Colour p) { return p.getAlpha() > 0; });
        ASSERT_TRUE (tip.has_value());
        EXPECT_NEAR (tip->toFloat().getCentreY(), 15.0f, 1.0f);

        EXPECT_TRUE (isDark (image.getPixelAt (20, 15)));
    }
}

TEST (Faceplate, FadersShowQuarterHalfThreeQuartersAndFull)
{
    Faceplate faceplate;
    testing_support::pumpMessages();

    const auto faders = fadersOf (faceplate);
    ASSERT_EQ (faders.size(), 4u);

    for (size_t i = 0; i < faders.size(); ++i)
        EXPECT_DOUBLE_EQ (faders[i]->getValue(), 0.25 * (double) (i + 1));
}

// A fader the unit has not reported yet keeps its drawn place but only its outline is drawn: the
// middle of its cap shows what lies beneath, its rim the fader's colour. Reported, it is whole.
TEST (Faceplate, AFaderNotYetHeardIsAnOutlineAtItsPlace)
{
    Faceplate faceplate;
    faceplate.setSize (369, 604);
    testing_support::pumpMessages();
    const auto faders = fadersOf (faceplate);
    ASSERT_EQ (faders.size(), 4u);

    const auto capCentre = [&] (size_t f)
    {
        const auto* fader = faders[f];
        return fader->getPosition() +
               juce::Point<int> (fader->getWidth() / 2,
                                 juce::roundToInt (fader->getPositionOfValue (fader->getValue())));
    };
    const auto pixel = [&] (juce::Point<int> at) { return snapshotOf (faceplate).getPixelAt (at.x, at.y); };

    for (size_t f = 0; f < faders.size(); ++f)
        EXPECT_TRUE (isLight (pixel (capCentre (f)))) << "fader " << f + 1 << " as drawn";

    faceplate.showFadersAsDrawn (true);
    for (size_t f = 0; f < faders.size(); ++f)
    {
        SCOPED_TRACE ("fader " + std::to_string (f + 1) + " not yet heard");
        EXPECT_TRUE (faceplate.isFaderOutlined ((int) f));
        EXPECT_DOUBLE_EQ (faceplate.getShownFaderPosition ((int) f), Faceplate::drawnFaderPositions[f]);
        EXPECT_FALSE (isLight (pixel (capCentre (f))));

        // The rim: the brightest pixel on the way from the centre up to the cap's edge.
        const auto radius = faders[f]->getLookAndFeel().getSliderThumbRadius (*faders[f]) / 2;
        auto brightest = 0.0f;
        for (int dy = 1; dy <= radius; ++dy)
            brightest = juce::jmax (brightest, pixel (capCentre (f).translated (0, -dy)).getBrightness());
        EXPECT_GT (brightest, 0.75f);
    }

    // Heard at the very place it was drawn: only the drawing tells the two apart.
    faceplate.showFaderPosition (0, Faceplate::drawnFaderPositions[0]);
    EXPECT_FALSE (faceplate.isFaderOutlined (0));
    EXPECT_TRUE (isLight (pixel (capCentre (0))));
    EXPECT_FALSE (isLight (pixel (capCentre (1))));

    faceplate.showFadersAsDrawn (false);
    for (size_t f = 0; f < faders.size(); ++f)
        EXPECT_TRUE (isLight (pixel (capCentre (f)))) << "fader " << f + 1 << " drawn again";
}

// The faceplate is shown in a window of its own here, so the mouse events go through the same
// hit testing and dispatch as in the editor.
class FaceplateOnScreen : public testing::Test
{
protected:
    void SetUp() override
    {
        faceplate.setBounds (100, 100, 369, 604);
        faceplate.addToDesktop (0);
        faceplate.setVisible (true);
        testing_support::pumpMessages();
    }

    void TearDown() override { faceplate.removeFromDesktop(); }

    void press (juce::Point<float> from, juce::Point<float> to)
    {
        auto* peer = faceplate.getPeer();
        ASSERT_NE (peer, nullptr);

        const auto type = juce::MouseInputSource::InputSourceType::mouse;
        const juce::ModifierKeys down (juce::ModifierKeys::leftButtonModifier);
        auto time = juce::Time::currentTimeMillis();

        peer->handleMouseEvent (type, from, {}, juce::MouseInputSource::defaultPressure, 0.0f, time++);
        peer->handleMouseEvent (type, from, down, juce::MouseInputSource::defaultPressure, 0.0f, time++);
        for (int step = 1; step <= 10; ++step)
            peer->handleMouseEvent (type, from + (to - from) * (float) step / 10.0f, down,
                                    juce::MouseInputSource::defaultPressure, 0.0f, time++);
        peer->handleMouseEvent (type, to, {}, juce::MouseInputSource::defaultPressure, 0.0f, time++);
        testing_support::pumpMessages();
    }

    Faceplate faceplate;
};

TEST_F (FaceplateOnScreen, ClicksAndDragsOnAFaderLeaveItWhereItIs)
{
    const auto faders = fadersOf (faceplate);
    ASSERT_EQ (faders.size(), 4u);

    for (size_t i = 0; i < faders.size(); ++i)
    {
        const auto fader = faders[i]->getBounds().toFloat();
        const auto before = faders[i]->getValue();

        // Drag from the middle of the travel to its top and to its bottom, then click near the top.
        press (fader.getCentre(), {fader.getCentreX(), fader.getY() + 5.0f});
        press (fader.getCentre(), {fader.getCentreX(), fader.getBottom()});
        press ({fader.getCentreX(), fader.getY() + 5.0f}, {fader.getCentreX(), fader.getY() + 5.0f});

        EXPECT_EQ (faceplate.getComponentAt (fader.getCentre().toInt()), &faceplate) << "fader " << i + 1;
        EXPECT_DOUBLE_EQ (faders[i]->getValue(), before) << "fader " << i + 1;
    }
}

TEST (Faceplate, DrawingsThatDoNotParseLeaveTheRestOfTheFaceplate)
{
    struct Case
    {
        const char* name;
        const char* faceplateSvg;
        const char* pyramidSvg;
    };

    for (const auto& c :
         {Case{"not XML", notXml, notXml}, Case{"XML but no SVG", notSvg, notSvg}, Case{"missing", nullptr, nullptr}})
    {
        Faceplate faceplate (c.faceplateSvg, c.pyramidSvg);
        faceplate.setSize (369, 604);
        testing_support::pumpMessages();

        const auto image = snapshotOf (faceplate);

        // No artwork: the display window and the mark are not drawn ...
        EXPECT_FALSE (boundsOfPixels (image, {110, 35, 150, 110}, [] (juce::Colour p) { return p.getAlpha() > 0; }))
            << c.name;

        // ... but the faders, labels and arrows still are.
        EXPECT_EQ (fadersOf (faceplate).size(), 4u) << c.name;
        const auto faders = boundsOfPixels (image, {0, 222, 369, 350}, isLight);
        ASSERT_TRUE (faders.has_value()) << c.name;
        EXPECT_GT (faders->getHeight(), 300) << c.name;
        EXPECT_TRUE (boundsOfPixels (image, {0, 518, 369, 86}, isLight).has_value()) << c.name << ": no fader labels";
    }
}
