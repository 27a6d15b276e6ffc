#include "WindowPlace.h"

namespace windowPlace
{
namespace
{
    // Farther than any screen reaches; a number beyond is taken as this, so that no sum of two
    // numbers can overflow.
    constexpr juce::int64 farthest = 1 << 24;

    // A frame is a few dozen pixels; anything more is not a frame.
    constexpr juce::int64 largestFrame = 1000;

    juce::int64 areaOf (const juce::Rectangle<int>& r) { return (juce::int64) r.getWidth() * r.getHeight(); }

    // The place along one axis: as long as it may be, then moved inside the area's span.
    void fitSpan (int& start, int& length, int areaStart, int areaLength, int minimum)
    {
        length = juce::jmax (minimum, juce::jmin (length, areaLength));
        start = juce::jmax (areaStart, juce::jmin (start, areaStart + areaLength - length));
    }

    // A number of the state, taken as far as it can reach. Read digit by digit, so that one of any
    // length stops at the limit instead of overflowing; what is no number counts as 0.
    int number (const juce::String& token, juce::int64 lowest, juce::int64 highest)
    {
        const bool negative = token.startsWithChar ('-');
        juce::int64 value = 0;

        for (auto c : token.substring (negative ? 1 : 0))
        {
            if (!juce::CharacterFunctions::isDigit (c))
                break;

            value = juce::jmin (value * 10 + (c - '0'), farthest);
        }

        return (int) juce::jlimit (lowest, highest, negative ? -value : value);
    }
} // namespace

juce::Array<Screen> screensOf (const juce::Displays& displays)
{
    juce::Array<Screen> screens;

    for (const auto& display : displays.displays)
        screens.add ({display.userArea, display.isMain});

    return screens;
}

juce::Rectangle<int> fit (juce::Rectangle<int> place, const juce::Array<Screen>& screens, juce::Point<int> minimumSize)
{
    if (screens.isEmpty())
        return place;

    const Screen* chosen = nullptr;
    juce::int64 largestShare = 0;

    for (const auto& screen : screens)
    {
        if (const auto share = areaOf (place.getIntersection (screen.userArea)); share > largestShare)
        {
            largestShare = share;
            chosen = &screen;
        }
    }

    if (chosen == nullptr)
    {
        chosen = &screens.getReference (0);

        for (const auto& screen : screens)
            if (screen.isMain)
                chosen = &screen;
    }

    const auto& area = chosen->userArea;
    int x = place.getX(), y = place.getY(), width = place.getWidth(), height = place.getHeight();
    fitSpan (x, width, area.getX(), area.getWidth(), minimumSize.x);
    fitSpan (y, height, area.getY(), area.getHeight(), minimumSize.y);
    return {x, y, width, height};
}

juce::String fitState (const juce::String& state, const juce::Array<Screen>& screens, juce::Point<int> minimumSize)
{
    auto tokens = juce::StringArray::fromTokens (state, false);
    tokens.removeEmptyStrings();

    const bool fullScreen = tokens[0].startsWithIgnoreCase ("fs");
    const int first = fullScreen ? 1 : 0;

    if (tokens.size() < first + 4)
        return {};

    const juce::Rectangle<int> place{number (tokens[first], -farthest, farthest),
                                     number (tokens[first + 1], -farthest, farthest),
                                     number (tokens[first + 2], 0, farthest), number (tokens[first + 3], 0, farthest)};

    if (place.isEmpty())
        return {};

    // The frame, top, left, bottom and right, lies around the place and must fit on the screen too.
    juce::BorderSize<int> frame;
    const bool hasFrame = tokens[first + 4] == "frame" && tokens.size() == first + 9;

    if (hasFrame)
        frame = {number (tokens[first + 5], 0, largestFrame), number (tokens[first + 6], 0, largestFrame),
                 number (tokens[first + 7], 0, largestFrame), number (tokens[first + 8], 0, largestFrame)};

    const juce::Point<int> frameSize{frame.getLeftAndRight(), frame.getTopAndBottom()};
    const auto fitted = frame.subtractedFrom (fit (frame.addedTo (place), screens, minimumSize + frameSize));

    auto result = juce::String (fullScreen ? "fs " : "") + fitted.toString();

    if (hasFrame)
        result << " frame " << frame.getTop() << ' ' << frame.getLeft() << ' ' << frame.getBottom() << ' '
               << frame.getRight();

    return result;
}
} // namespace windowPlace
