// The sheet for the desk: what it says about a configuration, that its layout keeps every text
// inside its place and the page whatever the names, and the pictures and PDFs it makes.
#include "cli/CommandLine.h"
#include "cli/commands/Command.h"
#include "model/Identifiers.h"
#include "sheet/Sheet.h"
#include "sheet/SheetLayout.h"
#include "support/DefaultModel.h"
#include "support/RecordingMidiOutputs.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace
{
// One change made to the default model before its sheet is built; bank is a bank index, or
// ids::globalBank for settings of the whole unit.
struct Edit
{
    juce::Identifier parameter;
    int bank;
    juce::var value;
};

// Builds a fresh default model on each call, so the edits of one case never reach another. The
// edits are applied in order, and the date is fixed so the content does not depend on the day the
// test runs.
SheetContent contentAfter (const std::vector<Edit>& edits, const juce::String& presetName = "Test")
{
    testing_support::DefaultModel model;
    for (const auto& edit : edits)
        model.state.setParameter (edit.parameter, edit.value, edit.bank);
    return sheetContentFor (model.state.tree, presetName, "2026-12-17");
}

// Indexes into content.banks: bank A is the first and bank D the fourth.
constexpr int bankA = 0, bankD = 3;
const auto global = ids::globalBank;

// Records what the layout draws, measuring text as a face whose every character is `advance`
// em wide (wider than the editor's faces, so that a text that fits here fits there).
class RecordingCanvas final : public SheetCanvas
{
public:
    // One drawn text: width is what textWidth measured for it, which the layout test compares with
    // the width of the area it was given.
    struct Text
    {
        juce::String text;
        juce::Rectangle<float> area;
        float width;
        float size;
    };

    // Every text drawn so far, in the order drawn.
    std::vector<Text> texts;
    // The bounding area of each shape drawn, kept only to check that it lies on the page.
    std::vector<juce::Rectangle<float>> shapes;

    void fillRoundedRectangle (juce::Rectangle<float> area, float, juce::Colour) override { shapes.push_back (area); }
    void drawRoundedRectangle (juce::Rectangle<float> area, float, float, juce::Colour) override
    {
        shapes.push_back (area);
    }
    void drawLine (juce::Line<float> line, float, juce::Colour) override
    {
        // A line is kept as the rectangle spanned by its two ends, so a check that the page
        // contains it covers both ends.
        shapes.push_back ({line.getStart(), line.getEnd()});
    }
    void fillTriangle (juce::Point<float> a, juce::Point<float> b, juce::Point<float> c, juce::Colour) override
    {
        // The union of the rectangle over a and b with the one over b and c covers all three
        // corners.
        shapes.push_back (juce::Rectangle<float> (a, b).getUnion ({b, c}));
    }

    // Bold is ignored. For example, "BANK D" (6 characters) at size 12 measures 6 × 12 × 0.7 =
    // 50.4.
    float textWidth (const juce::String& text, float size, bool) override
    {
        return (float) text.length() * size * advance;
    }

    void drawText (const juce::String& text, juce::Rectangle<float> area, Align, float size, bool bold,
                   juce::Colour) override
    {
        // Stores the measured width rather than the area's, so an overflow shows up as width >
        // area width.
        texts.push_back ({text, area, textWidth (text, size, bold), size});
    }

    juce::String allText() const
    {
        juce::StringArray all;
        for (const auto& t : texts)
            all.add (t.text);
        // One string of every text, so a single contains() can find a label wherever it was drawn.
        return all.joinIntoString ("|");
    }

private:
    static constexpr float advance = 0.7f;
};
} // namespace

TEST (SheetTest, SaysWhatTheUnitReceives)
{
    // bank and fader pick the fader in content; controller and range are the expected texts, and
    // channel is the expected MIDI channel.
    struct Case
    {
        const char* name;
        std::vector<Edit> edits;
        int bank, fader;
        const char* controller;
        const char* range;
        int channel;
    };

    // Values beyond range are clamped: CC 300 shows as 127 and channel 99 as 16. The 14-bit fine
    // controller is the coarse one plus 32 (7 → 39), which is why 100 has none. The 14-bit maximum
    // is msb × 128 + lsb: 64 × 128 + 8 = 8200.
    const std::vector<Case> cases{
        {"factory", {}, bankA, 0, "CC 16", "0–127", 1},
        {"7-bit range", {{ids::min2_msb, bankD, 10}, {ids::max2_msb, bankD, 100}}, bankD, 1, "CC 29", "10–100", 1},
        {"numbers beyond a data byte",
         {{ids::fader1_cc, bankA, 300}, {ids::channel_select, global, 99}},
         bankA,
         0,
         "CC 127",
         "0–127",
         16},
        {"numbers kept as text, as preset files keep them",
         {{ids::fader3_cc, bankA, "64"}, {ids::channel_select, global, "7.0"}},
         bankA,
         2,
         "CC 64",
         "0–127",
         7},
        {"14-bit pair",
         {{ids::midi14BitToggle, global, true}, {ids::fader1_cc_14b, bankA, 7}},
         bankA,
         0,
         "CC 7 / 39",
         "0–16383",
         1},
        {"14-bit above 95 has no fine controller",
         {{ids::midi14BitToggle, global, true}, {ids::fader2_cc_14b, bankA, 100}},
         bankA,
         1,
         "CC 100",
         "0–16383",
         1},
        {"14-bit range",
         {{ids::midi14BitToggle, global, true}, {ids::max1_msb, bankA, 64}, {ids::max1_lsb, bankA, 8}},
         bankA,
         0,
         "CC 0 / 32",
         "0–8200",
         1},
    };

    for (const auto& c : cases)
    {
        const auto content = contentAfter (c.edits);
        const auto& fader = content.banks[(size_t) c.bank].faders[(size_t) c.fader];
        EXPECT_EQ (fader.controller, juce::String (c.controller)) << c.name;
        // Built from UTF-8 because the range text holds an en dash.
        EXPECT_EQ (fader.range, juce::String::fromUTF8 (c.range)) << c.name;
        EXPECT_EQ (content.channel, c.channel) << c.name;
    }
}

TEST (SheetTest, NamesAreTheUnitsFaderNamesAndTheEditorsButtonNames)
{
    const auto content = contentAfter ({{ids::fader1_text, bankA, "Snare drum"},
                                        {ids::fader2_text, bankA, juce::String::fromUTF8 ("Crème")},
                                        {ids::fader3_text, bankA, ""},
                                        {ids::button2_text, bankA, "Tap"},
                                        {ids::button3_text, bankA, ""}});
    const auto& bank = content.banks[0];

    // A fader name shows at most five characters: "Snare drum" has 10, so 5 are counted as cut.
    EXPECT_EQ (bank.faders[0].shownName.characters, "Snare");
    EXPECT_EQ (bank.faders[0].shownName.numCut, 5);
    // The è is shown as "?" and flagged as replaced at index 2.
    EXPECT_EQ (bank.faders[1].shownName.characters, "Cr?me");
    EXPECT_TRUE (bank.faders[1].shownName.replaced[2]);
    // An empty name shows as five spaces, while a fader that was never edited keeps its factory
    // name.
    EXPECT_EQ (bank.faders[2].shownName.characters, "     ");
    EXPECT_EQ (bank.faders[3].shownName.characters, "unset") << "the unit shows the factory name";

    EXPECT_EQ (bank.buttons[0].name, "Tap");
    EXPECT_EQ (bank.buttons[1].name, "");
    EXPECT_EQ (bank.buttons[2].name, "") << "the editor's placeholder names no button";
    EXPECT_EQ (bank.buttons[0].note, 0);
    EXPECT_EQ (content.banks[3].buttons[3].note, 15);
}

TEST (SheetTest, EveryTextStaysInItsPlaceOnBothPapers)
{
    // 300 characters, far wider at 0.7 em each than any place on the sheet, so the layout must cut
    // it.
    const auto longName = juce::String::repeatedString ("Wide name ", 30);
    // Latin, symbols, Japanese and Greek; the recording canvas measures each character as one
    // advance.
    const auto nonAscii = juce::String::fromUTF8 ("Größe ×2 — 日本語のボタン Καλημέρα");

    struct Case
    {
        const char* name;
        std::vector<Edit> edits;
        juce::String presetName;
    };

    const std::vector<Case> cases{
        {"factory", {}, "Factory"},
        {"long names", {{ids::fader1_text, bankA, longName}, {ids::button2_text, bankD, longName}}, longName},
        {"non-ASCII names", {{ids::fader4_text, bankA, nonAscii}, {ids::button5_text, bankA, nonAscii}}, nonAscii},
        {"empty names", {{ids::fader1_text, bankA, ""}, {ids::button2_text, bankA, ""}}, ""},
        {"14-bit, widest numbers",
         {{ids::midi14BitToggle, global, true},
          {ids::fader1_cc_14b, bankA, 31},
          {ids::min1_msb, bankA, 127},
          {ids::max1_msb, bankA, 127},
          {ids::channel_select, global, 16},
          {ids::button1_cc, bankA, 127}},
         "Numbers"},
    };

    for (const auto& paper : {a4Paper, letterPaper})
    {
        // The page at the origin, as large as the paper; contains() requires the whole area to lie
        // inside it.
        const juce::Rectangle<float> page{0.0f, 0.0f, paper.width, paper.height};

        for (const auto& c : cases)
        {
            const auto context = juce::String (c.name) + " on " + paper.name;
            RecordingCanvas canvas;
            drawSheet (canvas, contentAfter (c.edits, c.presetName), paper);

            ASSERT_FALSE (canvas.texts.empty()) << context;
            for (const auto& text : canvas.texts)
            {
                // A text may overrun its area by at most 2 units.
                EXPECT_LE (text.width, text.area.getWidth() + 2.0f) << context << ": \"" << text.text << "\"";
                EXPECT_TRUE (page.contains (text.area)) << context << ": \"" << text.text << "\"";
                // The layout may not make a long text fit by shrinking it below size 9.
                EXPECT_GE (text.size, 9.0f) << context << ": \"" << text.text << "\" is too small to read";
            }
            for (const auto& shape : canvas.shapes)
                EXPECT_TRUE (page.contains (shape)) << context;

            // What must be read at arm's length is never cut.
            const auto all = canvas.allText();
            // These labels must appear whole, whatever the names and numbers around them.
            EXPECT_TRUE (all.contains ("BANK D")) << context;
            EXPECT_TRUE (all.contains ("MIDI channel")) << context;
        }
    }
}

TEST (SheetTest, PicturesAndPdfsHaveThePapersSize)
{
    const auto content = contentAfter ({{ids::fader1_text, bankA, "Kick"}});
    const auto& writer = sheet::writer();

    struct Case
    {
        SheetPaper paper;
        int width, height;
    };

    // Both sizes are the paper at 150 pixels per inch: Letter is 8.5 × 11 inches, which gives 1275
    // × 1650.
    for (const auto& c : {Case{a4Paper, 1240, 1754}, Case{letterPaper, 1275, 1650}})
    {
        juce::MemoryBlock png;
        ASSERT_TRUE (writer.render (content, c.paper, sheet::Format::png, png).wasOk()) << c.paper.name;
        const auto image = juce::ImageFileFormat::loadFrom (png.getData(), png.getSize());
        EXPECT_EQ (image.getWidth(), c.width) << c.paper.name;
        EXPECT_EQ (image.getHeight(), c.height) << c.paper.name;

        // A PDF is asked for only when the writer says it can write one; the output must begin
        // with the PDF header.
        if (writer.writesPdf)
        {
            juce::MemoryBlock pdf;
            ASSERT_TRUE (writer.render (content, c.paper, sheet::Format::pdf, pdf).wasOk()) << c.paper.name;
            EXPECT_TRUE (pdf.toString().startsWith ("%PDF-")) << c.paper.name;
        }
    }
}

TEST (SheetTest, FormatComesFromTheFilesName)
{
    // The format is chosen by extension regardless of case. An unknown extension gives no format,
    // and so does a file named "pdf" with no extension.
    EXPECT_EQ (sheet::formatFor (juce::File ("/tmp/a.pdf")), sheet::Format::pdf);
    EXPECT_EQ (sheet::formatFor (juce::File ("/tmp/A.PNG")), sheet::Format::png);
    EXPECT_FALSE (sheet::formatFor (juce::File ("/tmp/a.svg")).has_value());
    EXPECT_FALSE (sheet::formatFor (juce::File ("/tmp/pdf")).has_value());
}

// What a build without the PDF library (the Windows build) answers, and a program without the
// drawing; the real writer is handed back afterwards.
TEST (SheetTest, WithoutPdfOnlyPngIsWritten)
{
    // Static, so the lambda can count draws without capturing anything.
    static int numDrawn = 0;
    // A writer that cannot write PDF and "draws" by appending the three bytes "png".
    const sheet::Writer pngOnly{false,
                                [] (const SheetContent&, const SheetPaper&, sheet::Format, juce::MemoryBlock& bytes)
                                {
                                    ++numDrawn;
                                    bytes.append ("png", 3);
                                    return juce::Result::ok();
                                }};

    // The temporary name does not exist yet; it is then made into a folder for the output files.
    const auto folder = juce::File::createTempFile ("sheet");
    ASSERT_TRUE (folder.createDirectory().wasOk());
    RecordingMidiOutputs outputs;

    // Runs the sheet command on the default configuration into the named file, discards standard
    // output, and returns the exit code.
    const auto run = [&] (const juce::String& file, std::ostringstream& err)
    {
        std::ostringstream out;
        return commandLine::run ({"sheet", "--defaults", "-o", folder.getChildFile (file).getFullPathName()}, out, err,
                                 outputs);
    };

    // The command line draws with the held writer until another is handed over.
    commandLine::holdSheetWriter (pngOnly);
    std::ostringstream pdfErr, pngErr;
    // A PDF request is refused with exit code 2 before anything is drawn: no file, and no call of
    // the writer.
    EXPECT_EQ (run ("sheet.pdf", pdfErr), 2);
    EXPECT_NE (pdfErr.str().find ("PNG only"), std::string::npos) << pdfErr.str();
    EXPECT_FALSE (folder.getChildFile ("sheet.pdf").exists());
    EXPECT_EQ (numDrawn, 0);

    EXPECT_EQ (run ("sheet.png", pngErr), 0) << pngErr.str();
    EXPECT_EQ (folder.getChildFile ("sheet.png").loadFileAsString(), "png");
    EXPECT_EQ (numDrawn, 1);

    // The real writer is handed back so that later tests draw real sheets.
    commandLine::holdSheetWriter (sheet::writer());
    folder.deleteRecursively();
}
