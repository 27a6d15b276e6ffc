/*
 * Renders the sheet into a bitmap by handing drawSheet a canvas that forwards every shape and text
 * to juce::Graphics. draw sizes the image from the paper's points and the requested dots per inch,
 * then scales the graphics context so the layout keeps working in points. writePng encodes that
 * image into a memory block. The canvas takes its typefaces from the editor's look and feel, and
 * falls back to a default font of the same weight when none is given.
 */
#include "SheetImage.h"

#include "SheetLayout.h"
#include "ui/DefaultLookAndFeel.h"

namespace
{
// A point is 1/72 inch, so dpi divided by this gives pixels per point: at 150 dpi, 150 / 72 ≈
// 2.08.
constexpr float pointsPerInch = 72.0f;

// Draws through juce::Graphics, with the faces the editor draws its texts in.
class JuceCanvas final : public SheetCanvas
{
public:
    // Only the faces are kept from these lookups; font() applies the real size on every call, so
    // 12 here is never drawn.
    explicit JuceCanvas (juce::Graphics& graphics) : g (graphics)
    {
        regular = lookAndFeel.getTypefaceForFont (juce::Font (12.0f));
        bold = lookAndFeel.getTypefaceForFont (juce::Font (12.0f, juce::Font::bold));
    }

    void fillRoundedRectangle (juce::Rectangle<float> area, float corner, juce::Colour colour) override
    {
        g.setColour (colour);
        g.fillRoundedRectangle (area, corner);
    }

    void drawRoundedRectangle (juce::Rectangle<float> area, float corner, float thickness, juce::Colour colour) override
    {
        g.setColour (colour);
        g.drawRoundedRectangle (area, corner, thickness);
    }

    void drawLine (juce::Line<float> line, float thickness, juce::Colour colour) override
    {
        g.setColour (colour);
        g.drawLine (line, thickness);
    }

    void fillTriangle (juce::Point<float> a, juce::Point<float> b, juce::Point<float> c, juce::Colour colour) override
    {
        juce::Path triangle;
        triangle.addTriangle (a, b, c);
        g.setColour (colour);
        g.fillPath (triangle);
    }

    float textWidth (const juce::String& text, float size, bool isBold) override
    {
        return font (size, isBold).getStringWidthFloat (text);
    }

    void drawText (const juce::String& text, juce::Rectangle<float> area, Align align, float size, bool isBold,
                   juce::Colour colour) override
    {
        g.setColour (colour);
        g.setFont (font (size, isBold));
        const auto justification = align == Align::left     ? juce::Justification::centredLeft
                                   : align == Align::centre ? juce::Justification::centred
                                                            : juce::Justification::centredRight;
        // The layout has fitted the text already; an overhang of a fraction of a point is not cut.
        g.drawText (text, area.expanded (1.0f, 0.0f), justification, false);
    }

private:
    // A bold request is made bold on either branch, whether the face came from the look and feel
    // or not.
    juce::Font font (float size, bool isBold) const
    {
        const auto& face = isBold ? bold : regular;
        auto f = face != nullptr ? juce::Font (face) : juce::Font (size, isBold ? juce::Font::bold : 0);
        if (isBold)
            f.setBold (true);
        // Sizes are em sizes in points, as in a PDF.
        return f.withPointHeight (size);
    }

    juce::Graphics& g;
    // Held for the canvas's lifetime, but only read in the constructor to fetch the two faces.
    DefaultLookAndFeel lookAndFeel;
    juce::Typeface::Ptr regular, bold;
};
} // namespace

namespace sheetImage
{
// On A4 (about 595.3 × 841.9 points) at 150 dpi the scale is about 2.083, giving a 1240 × 1754
// pixel image; drawSheet's white page fill covers the cleared image.
juce::Image draw (const SheetContent& content, const SheetPaper& paper, float dpi)
{
    const auto scale = dpi / pointsPerInch;
    juce::Image image (juce::Image::RGB, juce::roundToInt (paper.width * scale),
                       juce::roundToInt (paper.height * scale), true);

    juce::Graphics g (image);
    // With the context scaled, drawSheet lays out in points whatever the dpi.
    g.addTransform (juce::AffineTransform::scale (scale));
    JuceCanvas canvas (g);
    drawSheet (canvas, content, paper);
    return image;
}

// The stream writes from the start of the block rather than appending, so the block ends up
// holding only this PNG.
juce::Result writePng (const SheetContent& content, const SheetPaper& paper, juce::MemoryBlock& png)
{
    const auto image = draw (content, paper);
    juce::MemoryOutputStream stream (png, false);
    juce::PNGImageFormat format;

    if (!format.writeImageToStream (image, stream))
        return juce::Result::fail ("the picture could not be made");

    // Flushing trims the block to the bytes written, since the stream may have grown it ahead of
    // them.
    stream.flush();
    return juce::Result::ok();
}
} // namespace sheetImage
