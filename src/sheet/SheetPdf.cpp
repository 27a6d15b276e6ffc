/*
 * Writes the sheet into memory as a one-page PDF with cairo, handing drawSheet a canvas that turns
 * each shape into a cairo path and each text into cairo text, so texts remain text in the PDF.
 * Faces loads the two embedded fonts through FreeType once per process and is shared by every
 * canvas. When the build has no embedded face, or loading fails, the canvas asks cairo for a
 * generic sans-serif instead. write streams cairo's output into the caller's block through
 * appendTo and reports the first cairo error it finds.
 */
#include "SheetPdf.h"

#include "SheetLayout.h"

#include "BinaryData.h"
#include "EmbeddedFonts.h"

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

namespace
{
// The editor's two faces, given to cairo from the program's resources through FreeType. cairo keeps
// faces in caches of its own for as long as the process lives, so they are made once and kept.
struct Faces
{
    cairo_font_face_t* regular = nullptr;
    cairo_font_face_t* bold = nullptr;

    // The first call builds the faces and C++ runs that construction only once, even across
    // threads; the object is never deleted, so its faces stay valid until the process ends.
    static const Faces& get()
    {
        static const Faces* const faces = new Faces();
        return *faces;
    }

private:
    Faces()
    {
#if VAXO_HAS_DEFAULT_FACE
        // The FreeType library is kept, because the faces made from it need it for as long as they
        // live.
        FT_Library library = nullptr;
        // A failure leaves both faces null, and useFont then falls back to cairo's sans-serif.
        if (FT_Init_FreeType (&library) != 0)
            return;

        regular = load (library, BinaryData::VaxoSansRegular_ttf, BinaryData::VaxoSansRegular_ttfSize);
        bold = load (library, BinaryData::VaxoSansBold_ttf, BinaryData::VaxoSansBold_ttfSize);
#endif
    }

    // FreeType reads the face from the buffer in place, which the program's static resource data
    // allows; a face that cannot be read gives null and the fallback font.
    static cairo_font_face_t* load (FT_Library library, const void* data, int size)
    {
        FT_Face face = nullptr;
        if (FT_New_Memory_Face (library, static_cast<const FT_Byte*> (data), (FT_Long) size, 0, &face) != 0)
            return nullptr;

        return cairo_ft_font_face_create_for_ft_face (face, 0);
    }
};

class CairoCanvas final : public SheetCanvas
{
public:
    explicit CairoCanvas (cairo_t* context) : cr (context) {}

    void fillRoundedRectangle (juce::Rectangle<float> area, float corner, juce::Colour colour) override
    {
        roundedRectangle (area, corner);
        setColour (colour);
        cairo_fill (cr);
    }

    void drawRoundedRectangle (juce::Rectangle<float> area, float corner, float thickness, juce::Colour colour) override
    {
        // Stroked inside the area, as juce::Graphics draws it.
        roundedRectangle (area.reduced (thickness / 2.0f), juce::jmax (0.0f, corner - thickness / 2.0f));
        setColour (colour);
        cairo_set_line_width (cr, thickness);
        cairo_stroke (cr);
    }

    void drawLine (juce::Line<float> line, float thickness, juce::Colour colour) override
    {
        cairo_move_to (cr, line.getStartX(), line.getStartY());
        cairo_line_to (cr, line.getEndX(), line.getEndY());
        setColour (colour);
        cairo_set_line_width (cr, thickness);
        cairo_stroke (cr);
    }

    void fillTriangle (juce::Point<float> a, juce::Point<float> b, juce::Point<float> c, juce::Colour colour) override
    {
        cairo_move_to (cr, a.x, a.y);
        cairo_line_to (cr, b.x, b.y);
        cairo_line_to (cr, c.x, c.y);
        cairo_close_path (cr);
        setColour (colour);
        cairo_fill (cr);
    }

    // Returns the advance, the distance the pen moves, rather than the ink extent, so runs placed
    // end to end by drawDisplay line up as one text. Selecting the font on the context is a side
    // effect that drawText relies on.
    float textWidth (const juce::String& text, float size, bool isBold) override
    {
        useFont (size, isBold);
        cairo_text_extents_t extents;
        cairo_text_extents (cr, text.toRawUTF8(), &extents);
        return (float) extents.x_advance;
    }

    void drawText (const juce::String& text, juce::Rectangle<float> area, Align align, float size, bool isBold,
                   juce::Colour colour) override
    {
        // Measuring selects the font, so the font extents read next and cairo_show_text both use
        // this face and size.
        const auto width = textWidth (text, size, isBold);
        cairo_font_extents_t font;
        cairo_font_extents (cr, &font);

        const auto x = align == Align::left     ? area.getX()
                       : align == Align::centre ? area.getCentreX() - width / 2.0f
                                                : area.getRight() - width;
        // Ascent and descent centred in the area, as juce::Graphics places a line.
        const auto baseline = area.getCentreY() + (float) (font.ascent - font.descent) / 2.0f;

        setColour (colour);
        cairo_move_to (cr, x, baseline);
        cairo_show_text (cr, text.toRawUTF8());
    }

private:
    void roundedRectangle (juce::Rectangle<float> area, float corner)
    {
        // The radius is held to half the smaller side, so opposite arcs never overlap, which lets
        // the key's corner of half its width make a circle.
        const auto r = (double) juce::jmin (corner, area.getWidth() / 2.0f, area.getHeight() / 2.0f);
        const double x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
        const auto pi = juce::MathConstants<double>::pi;

        // A new sub-path avoids a line from the previous current point; the arcs run clockwise in
        // y-down space from the top right corner.
        cairo_new_sub_path (cr);
        cairo_arc (cr, x + w - r, y + r, r, -pi / 2.0, 0.0);
        cairo_arc (cr, x + w - r, y + h - r, r, 0.0, pi / 2.0);
        cairo_arc (cr, x + r, y + h - r, r, pi / 2.0, pi);
        cairo_arc (cr, x + r, y + r, r, pi, 3.0 * pi / 2.0);
        cairo_close_path (cr);
    }

    void setColour (juce::Colour colour)
    {
        // cairo takes the same 0 to 1 components as JUCE, with alpha, which the 0.18 highlight in
        // drawDisplay depends on.
        cairo_set_source_rgba (cr, colour.getFloatRed(), colour.getFloatGreen(), colour.getFloatBlue(),
                               colour.getFloatAlpha());
    }

    void useFont (float size, bool isBold)
    {
        const auto& faces = Faces::get();
        if (auto* face = isBold ? faces.bold : faces.regular)
            cairo_set_font_face (cr, face);
        else
            cairo_select_font_face (cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL,
                                    isBold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size (cr, size);
    }

    cairo_t* cr;
};

// cairo calls this with each chunk of output; the closure is the block passed to write, and every
// chunk is reported as written.
cairo_status_t appendTo (void* closure, const unsigned char* data, unsigned int length)
{
    static_cast<juce::MemoryBlock*> (closure)->append (data, length);
    return CAIRO_STATUS_SUCCESS;
}
} // namespace

namespace sheetPdf
{
juce::Result write (const SheetContent& content, const SheetPaper& paper, juce::MemoryBlock& pdf)
{
    // Cleared first, because appendTo only appends.
    pdf.reset();
    auto* surface = cairo_pdf_surface_create_for_stream (&appendTo, &pdf, paper.width, paper.height);
    // The preset name becomes the PDF's title, even when it is empty.
    cairo_pdf_surface_set_metadata (surface, CAIRO_PDF_METADATA_TITLE, content.presetName.toRawUTF8());
    cairo_pdf_surface_set_metadata (surface, CAIRO_PDF_METADATA_CREATOR, "vaxo " JUCE_APPLICATION_VERSION_STRING);

    auto* cr = cairo_create (surface);
    {
        // The canvas lives only for the drawing, before the page is emitted.
        CairoCanvas canvas (cr);
        drawSheet (canvas, content, paper);
    }
    cairo_show_page (cr);

    // The status is read before the context is destroyed, because it cannot be asked for
    // afterwards.
    const auto drawn = cairo_status (cr);
    cairo_destroy (cr);
    // Finishing pushes the rest of the PDF through appendTo; only then is the block complete, and
    // the surface's status covers errors raised while writing it out.
    cairo_surface_finish (surface);
    const auto finished = cairo_surface_status (surface);
    cairo_surface_destroy (surface);

    // A drawing error is reported ahead of an error raised while finishing.
    const auto status = drawn != CAIRO_STATUS_SUCCESS ? drawn : finished;
    if (status != CAIRO_STATUS_SUCCESS)
        return juce::Result::fail (juce::String ("the PDF could not be made: ") + cairo_status_to_string (status));

    return juce::Result::ok();
}
} // namespace sheetPdf
