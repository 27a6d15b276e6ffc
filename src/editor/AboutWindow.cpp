/*
 * Builds the modal about window: a rounded black panel with a logo, four label and value rows, a
 * close button and a support link, all placed by fractions of the window so that it scales with
 * whatever size it is given. The constructor turns the SVG and font data of a Resources set into
 * drawables and fonts, and falls back to no drawing or to the default font. resized then places
 * the logo, button and link, and paint draws the panel and rows from the same fractions. Mouse
 * presses and drags move the window, and the constrainer keeps all of it on screen.
 */
#include "AboutWindow.h"

#include "ui/Palette.h"

#include "BinaryData.h"
#include "EmbeddedFonts.h"

#include <cstring>

namespace
{

constexpr float panelCornerSize = 20.0f;
// Fractions of the window's width (for the border) or height (for the row gap and row height). At
// 400 pixels high, a row is 20 pixels tall with 4 pixels between rows.
constexpr float borderFraction = 0.005f;
constexpr float rowGapFraction = 0.01f;
constexpr float rowHeightFraction = 0.05f;
// A y position in the design frame, scaled in paint by height / designHeight. At 400 high the
// first row starts at 215; at 800 high it starts at 430.
constexpr float firstRowTopInDesign = 215.0f;
constexpr float rowColumnX = 0.2f;
constexpr float rowColumnWidth = 0.6f;

// Already fractions of the window, used as they are for the logo area and for relative bounds.
constexpr float logoX = 0.275f, logoY = 0.05f, logoWidth = 0.45f, logoHeight = 0.45f;
// Values named InDesign are design-frame pixels and are divided by designWidth or designHeight
// before use. The others are fractions already.
constexpr float exitXInDesign = 6.0f, exitYInDesign = 12.0f, exitWidth = 0.1f, exitHeight = 0.1f;
constexpr float linkXInDesign = 132.0f, linkY = 0.825f, linkWidthInDesign = 345.0f, linkHeightInDesign = 32.0f;
// The link text's height as a fraction of the link button's height, applied anew on each resize.
constexpr float linkFontToHeight = 0.8f;

// Something far larger than any screen: the window may never leave any part of itself off it.
constexpr int wholeWindowOnScreen = 0x10000;

struct Row
{
    const char* label;
    const char* value;
};

// Drawn in this order as the first rows, and the version row follows them. A row added here moves
// the version row down one step.
constexpr Row fixedRows[]{{"product:", "VAXO"}, {"by:", "Morrow Hale LLC"}, {"developer:", "Harlow Works LTD"}};
constexpr const char* versionLabel = "version:";

// Some font engines do not survive data that is not a font at all, so the table directory is
// checked first: a known format tag, every table inside the data, and the tables that every
// usable outline font has.
bool looksLikeAnOutlineFont (const void* data, size_t size)
{
    // Byte sizes of the font header (format tag, table count and three search fields) and of each
    // table directory record (tag, checksum, offset, length).
    constexpr size_t headerSize = 12, tableRecordSize = 16;

    // Null data, or data shorter than the header, is refused before any byte is read.
    if (data == nullptr || size < headerSize)
        return false;

    const auto* bytes = static_cast<const juce::uint8*> (data);
    const auto format = juce::ByteOrder::bigEndianInt (bytes);

    if (format != 0x00010000 && format != 0x74727565 /* true */ && format != 0x4f54544f /* OTTO */)
        return false;

    // The table count sits at bytes 4 and 5. A count of zero, or a directory that runs past the
    // end of the data, ends the check.
    const auto numTables = (size_t) juce::ByteOrder::bigEndianShort (bytes + 4);

    if (numTables == 0 || headerSize + numTables * tableRecordSize > size)
        return false;

    // Each of these four tables must appear at least once for the check to pass.
    juce::StringArray required{"cmap", "head", "hhea", "maxp"};

    for (size_t i = 0; i < numTables; ++i)
    {
        const auto* record = bytes + headerSize + i * tableRecordSize;
        // Offset and length are at bytes 8 and 12 of each record. The length is compared with size
        // - offset so that offset + length cannot overflow.
        const auto offset = (size_t) juce::ByteOrder::bigEndianInt (record + 8);
        const auto length = (size_t) juce::ByteOrder::bigEndianInt (record + 12);

        if (offset > size || length > size - offset)
            return false;

        // Each tag that is found crosses one required table off the list. Other tags, and repeated
        // ones, leave the list as it is.
        required.removeString (juce::String (reinterpret_cast<const char*> (record), 4));
    }

    return required.isEmpty();
}

// A font on the typeface made from the given file, or the default font when there is none.
juce::Font makeFont (const void* data, size_t size)
{
    // The typeface is made only from data that passed the check. When the typeface is still not
    // made, the default-constructed Font is returned.
    if (looksLikeAnOutlineFont (data, size))
        if (auto typeface = juce::Typeface::createSystemTypefaceFor (data, size))
            return juce::Font (typeface);

    return {};
}
} // namespace

AboutWindow::Resources AboutWindow::embeddedResources()
{
    Resources resources;
    resources.makerLogoSvg = BinaryData::morrowhale_logo_svg;
    resources.closeIconSvg = BinaryData::close_button_svg;
#if VAXO_HAS_MONTSERRAT
    // Without VAXO_HAS_MONTSERRAT the font entries stay null, and makeFont then gives the default
    // font for both the text and the link.
    resources.textFontData = BinaryData::MontserratRegular_ttf;
    resources.textFontSize = (size_t) BinaryData::MontserratRegular_ttfSize;
    resources.linkFontData = BinaryData::MontserratLight_ttf;
    resources.linkFontSize = (size_t) BinaryData::MontserratLight_ttfSize;
#endif
    return resources;
}

AboutWindow::AboutWindow (const juce::String& title, const juce::String& versionText, juce::Component* ownerToUse)
    : AboutWindow (title, versionText, ownerToUse, embeddedResources())
{
}

AboutWindow::AboutWindow (const juce::String& title, const juce::String& versionText, juce::Component* ownerToUse,
                          const Resources& resources)
    : juce::TopLevelWindow (title, true), owner (ownerToUse),
      supportLink (supportEmailAddress, juce::URL (supportEmailAddress)), version (versionText)
{
    // owner is dereferenced below for the initial size and again in resized, so it must not be
    // null.
    jassert (owner != nullptr);

    // Each pair points a drawing member at its SVG text. A null SVG is passed with length 0
    // instead of being measured with strlen.
    for (auto [drawing, svg] :
         {std::pair{&makerLogo, resources.makerLogoSvg}, std::pair{&closeIcon, resources.closeIconSvg}})
        *drawing = juce::Drawable::createFromImageData (svg, svg != nullptr ? std::strlen (svg) : 0);

    textFont = makeFont (resources.textFontData, resources.textFontSize);
    linkFont = makeFont (resources.linkFontData, resources.linkFontSize);

    // The underline is set on the stored linkFont, so the copies that resized makes with
    // withHeight keep it.
    linkFont.setUnderline (true);
    supportLink.setFont (linkFont, true, juce::Justification::horizontallyCentred);
    supportLink.setColour (juce::HyperlinkButton::textColourId, palette::white);

    exitButton = std::make_unique<juce::DrawableButton> ("ExitButton", juce::DrawableButton::ImageFitted);
    exitButton->setImages (closeIcon.get());
    // The button's parent is this window, so a click ends the modal state with the button's
    // command ID as the result. Escape, in keyPressed, ends it with 0.
    exitButton->onClick = [this]
    {
        if (auto* window = exitButton->getParentComponent())
            window->exitModalState (exitButton->getCommandID());
    };

    addAndMakeVisible (*exitButton);
    addAndMakeVisible (supportLink);

    setAlwaysOnTop (true);

    // Asking for more pixels on screen than any display has means a drag can never push any edge
    // of the window off the screen.
    constrainer.setMinimumOnscreenAmounts (wholeWindowOnScreen, wholeWindowOnScreen, wholeWindowOnScreen,
                                           wholeWindowOnScreen);

    // Half the owner's size: an owner of 1216 by 800 gives 608 by 400, which is the design size.
    const auto width = (int) ((float) owner->getWidth() * 0.5f);
    const auto height = (int) ((float) owner->getHeight() * 0.5f);
    centreAroundComponent (owner, width, height);

    // The panel has rounded corners; what lies behind the window shows outside them.
    setOpaque (false);
}

AboutWindow::~AboutWindow() = default;

void AboutWindow::mouseDown (const juce::MouseEvent& e) { dragger.startDraggingComponent (this, e); }

void AboutWindow::mouseDrag (const juce::MouseEvent& e) { dragger.dragComponent (this, e, &constrainer); }

void AboutWindow::paint (juce::Graphics& g)
{
    const auto width = (float) getWidth();
    const auto height = (float) getHeight();

    // The border scales with the width and is also the outline's stroke width. The panel is inset
    // by half of it so that the stroke stays inside the window.
    const auto border = borderFraction * width;
    const auto rowGap = rowGapFraction * height;
    const auto rowHeight = rowHeightFraction * height;
    const auto firstRowTop = height * firstRowTopInDesign / designHeight;

    const juce::Rectangle<float> panel{border / 2.0f, border / 2.0f, width - border, height - border};
    g.setColour (palette::black);
    g.fillRoundedRectangle (panel, panelCornerSize);
    g.setColour (palette::white);
    g.drawRoundedRectangle (panel, panelCornerSize, border);

    if (makerLogo != nullptr)
        makerLogo->draw (g, 1.0f);

    // The font height follows the row height, so the text scales with the window.
    g.setFont (textFont.withHeight (rowHeight));
    g.setColour (palette::white);

    // The label is left-aligned and the value right-aligned in the same rectangle. Row i starts at
    // firstRowTop + i * (rowHeight + rowGap); at 400 high, row 2 starts at 215 + 2 * 24 = 263.
    auto drawRow = [&] (int index, const juce::String& label, const juce::String& value)
    {
        const juce::Rectangle<float> row{rowColumnX * width, firstRowTop + (float) index * (rowHeight + rowGap),
                                         rowColumnWidth * width, rowHeight};
        g.drawText (label, row, juce::Justification::left, true);
        g.drawText (value, row, juce::Justification::right, true);
    };

    int index = 0;
    for (const auto& row : fixedRows)
        drawRow (index++, row.label, row.value);

    drawRow (index, versionLabel, version);
}

bool AboutWindow::keyPressed (const juce::KeyPress& key)
{
    if (key.getKeyCode() == juce::KeyPress::escapeKey)
    {
        exitModalState (0);
        // Returning true consumes Escape. Any other key returns false and goes on to other
        // handlers.
        return true;
    }

    return false;
}

void AboutWindow::resized()
{
    const auto width = (float) getWidth();
    const auto height = (float) getHeight();

    if (makerLogo != nullptr)
    {
        const juce::Rectangle<float> logoArea{logoX * width, logoY * height, logoWidth * width, logoHeight * height};

        // An empty area, as in a zero-sized window, is skipped instead of fitting the logo into
        // it.
        if (!logoArea.isEmpty())
            makerLogo->setTransformToFit (logoArea, juce::RectanglePlacement::centred);
    }

    // The x and y are design pixels (6/608 and 12/400), while the width and height are fractions
    // already.
    exitButton->setBoundsRelative (exitXInDesign / designWidth, exitYInDesign / designHeight, exitWidth, exitHeight);
    supportLink.setBoundsRelative (linkXInDesign / designWidth, linkY, linkWidthInDesign / designWidth,
                                   linkHeightInDesign / designHeight);
    // The link font is resized along with its button. In a window 400 high the button is 32 pixels
    // high and the text 25.6.
    supportLink.setFont (linkFont.withHeight (linkFontToHeight * (float) supportLink.getHeight()), false,
                         juce::Justification::horizontallyCentred);

    // While the window is hidden, each resize centres it on the owner again at the new size. Once
    // it is visible, it stays where it was dragged.
    if (!isVisible())
        centreAroundComponent (owner, getWidth(), getHeight());
}
