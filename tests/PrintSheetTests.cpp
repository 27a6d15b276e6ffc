// "Print sheet…" in the editor: chosen from the preset menu, answered as a user answers it (the
// paper chooser, Return, the file), and the files it writes read back as a user's tools read
// them: the PNG's size, the PDF's page and text (pdfinfo and pdftotext from poppler-utils).
#include "app/MainComponent.h"
#include "editor/PrintSheetDialog.h"
#include "editor/Vaxo.h"
#include "model/Identifiers.h"
#include "presets/PresetFile.h"
#include "presets/PresetMenu.h"
#include "support/Display.h"
#include "support/RecordingMidiOutputs.h"
#include "support/TemporaryLibrary.h"
#include "support/TestHelpers.h"

#include <gtest/gtest.h>

namespace
{
using testing_support::pumpMessages;

const juce::File builtCompanion{VAXO_BINARY_DIR "/src/cli/vaxo-cli-sheet"};

// The program's output, or nothing when it could not be run.
std::optional<juce::String> outputOf (const juce::StringArray& command)
{
    juce::ChildProcess child;
    if (!child.start (command) || !child.waitForProcessToFinish (20000) || child.getExitCode() != 0)
        return std::nullopt;
    return child.readAllProcessOutput();
}

bool toolInstalled (const juce::String& tool) { return outputOf ({"sh", "-c", "command -v " + tool}).has_value(); }

// Whether this process has the PDF library loaded.
bool cairoLoaded() { return juce::File ("/proc/self/maps").loadFileAsString().contains ("libcairo"); }

// Folders the sheet's preset hand-over leaves behind in the temporary folder.
int leftoverHandOvers()
{
    return juce::File::getSpecialLocation (juce::File::tempDirectory)
        .getNumberOfChildFiles (juce::File::findDirectories, "vaxo-sheet*");
}

class PrintSheetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!testing_support::displayAvailable())
            GTEST_SKIP() << "no X display for the question box";

        out.createDirectory();
        pumpMessages();

        // The configuration goes by the name of the preset it came from, then is edited on screen:
        // the sheet shows the name and the edit.
        const auto preset = out.getChildFile ("Club night.preset");
        ASSERT_TRUE (presetFile::save (state.tree, preset).wasOk());
        editor.topBar.getPresetBar().openPresetFile (preset);
        pumpMessages();
        ASSERT_EQ (editor.topBar.getPresetBar().getConfigurationName(), "Club night");
        state.setParameter (ids::fader1_text, "Kick", 0);

        dialog.chooseFile = [this] (const juce::File& proposed, const juce::String& patterns)
        {
            ++filesAskedFor;
            proposedFile = proposed;
            offeredPatterns = patterns;
            return target;
        };
    }

    void TearDown() override
    {
        for (auto* alert : testing_support::visibleAlerts())
            alert->exitModalState (0);
        pumpMessages();
        out.deleteRecursively();
    }

    juce::ComboBox& display()
    {
        for (auto* child : editor.topBar.getPresetBar().getChildren())
            if (auto* box = dynamic_cast<juce::ComboBox*> (child))
                return *box;
        throw std::logic_error ("the preset bar has no display");
    }

    // Chooses "Print sheet…" in the preset menu and answers the question box: the paper from its
    // chooser, then Return (or Escape). Returns what the box that follows says; empty when none.
    juce::String print (int paperItem, const juce::File& file, bool confirm = true)
    {
        target = file;
        display().setSelectedId (PresetMenu::printSheetItemId, juce::sendNotificationSync);
        pumpMessages();

        auto* question = dialog.getQuestion();
        if (question == nullptr || question->getPeer() == nullptr)
        {
            ADD_FAILURE() << "no question was asked";
            return {};
        }

        auto* paper = dynamic_cast<juce::ComboBox*> (question->findChildWithID (PrintSheetDialog::paperChooserId));
        if (paper == nullptr)
        {
            ADD_FAILURE() << "the question has no paper chooser";
            return {};
        }
        rememberedItem = paper->getSelectedId();
        paper->setSelectedId (paperItem, juce::sendNotificationSync);

        question->getPeer()->handleKeyPress (
            juce::KeyPress (confirm ? juce::KeyPress::returnKey : juce::KeyPress::escapeKey));
        pumpMessages();

        const auto alerts = testing_support::visibleAlerts();
        if (alerts.isEmpty())
            return {};
        // Its accessible description is its title and its message.
        const auto said = alerts.getLast()->getDescription().fromFirstOccurrenceOf (". ", false, false);
        testing_support::answerAlert ("OK");
        return said;
    }

    testing_support::TemporaryLibrary library;
    RecordingMidiOutputs outputs;
    MainComponent main{outputs, library.folder};
    Vaxo& editor = *main.getEditor();
    ControllerState& state = main.getControllerState();
    PrintSheetDialog& dialog = editor.getPrintSheetDialog();
    const juce::File out = juce::File::createTempFile ("vaxo-sheets");

    juce::File target;
    int filesAskedFor = 0;
    juce::File proposedFile;
    juce::String offeredPatterns;
    int rememberedItem = 0;

    static constexpr int a4Item = 1, letterItem = 2;
};

TEST_F (PrintSheetTest, APngHasThePapersSizeAndThePaperIsRemembered)
{
    struct Case
    {
        int item;
        SheetPaper paper;
        int width, height; // at 150 dpi
    };
    const Case cases[] = {{letterItem, letterPaper, 1275, 1650}, {a4Item, a4Paper, 1240, 1754}};

    // A4 until a paper was chosen; then the last one chosen.
    auto remembered = a4Item;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.paper.name);
        const auto file = out.getChildFile (juce::String ("sheet ") + c.paper.name + ".png");
        const auto said = print (c.item, file);

        EXPECT_EQ (rememberedItem, remembered);
        EXPECT_EQ (said, "The sheet of \"Club night\" was written to " + file.getFullPathName());
        EXPECT_EQ (main.getSettings().getSheetPaper(), c.paper.name);
        remembered = c.item;

        const auto image = juce::ImageFileFormat::loadFrom (file);
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), c.width);
        EXPECT_EQ (image.getHeight(), c.height);
        EXPECT_NEAR ((double) image.getWidth() / image.getHeight(), c.paper.width / c.paper.height, 0.001);
    }

    // The save dialog proposed a file named after the preset, of the types this build writes.
    EXPECT_EQ (proposedFile.getFileNameWithoutExtension(), "Club night");
    EXPECT_TRUE (offeredPatterns.contains ("*.png"));
    EXPECT_EQ (offeredPatterns.contains ("*.pdf"), SheetFileWriter::writesPdf());
}

TEST_F (PrintSheetTest, EscapeOrNoFileWritesNothing)
{
    EXPECT_EQ (print (letterItem, out.getChildFile ("escaped.png"), false), "");
    EXPECT_EQ (filesAskedFor, 0);
    EXPECT_EQ (main.getSettings().getSheetPaper(), "");

    // The save dialog cancelled.
    EXPECT_EQ (print (letterItem, juce::File()), "");
    EXPECT_EQ (filesAskedFor, 1);
    EXPECT_EQ (out.getNumberOfChildFiles (juce::File::findFiles, "*.png"), 0);
}

TEST_F (PrintSheetTest, APdfComesFromTheCompanionWithThePageAndTheTextOnScreen)
{
    if (!SheetFileWriter::writesPdf() || !builtCompanion.existsAsFile())
        GTEST_SKIP() << "vaxo-cli-sheet is not built: " << builtCompanion.getFullPathName();
    if (!toolInstalled ("pdftotext") || !toolInstalled ("pdfinfo"))
        GTEST_SKIP() << "pdftotext and pdfinfo (poppler-utils) are not installed";

    dialog.writer = SheetFileWriter (juce::Array<juce::File>{builtCompanion});
    const auto handOversBefore = leftoverHandOvers();

    // A name a shell would read otherwise: the arguments reach the companion as they are.
    const auto file = out.getChildFile ("it's $HOME; a sheet.pdf");
    EXPECT_EQ (print (letterItem, file), "The sheet of \"Club night\" was written to " + file.getFullPathName());

    const auto info = outputOf ({"sh", "-c", "pdfinfo \"$0\" | tr -s ' '", file.getFullPathName()});
    ASSERT_TRUE (info.has_value());
    juce::StringArray lines;
    lines.addLines (*info);
    EXPECT_TRUE (lines.contains ("Pages: 1")) << *info;
    EXPECT_TRUE (info->contains ("612 x 792 pts")) << *info;

    const auto text = outputOf ({"pdftotext", file.getFullPathName(), "-"});
    ASSERT_TRUE (text.has_value());
    EXPECT_TRUE (text->contains ("Club night")) << *text;
    EXPECT_TRUE (text->contains ("Kick")) << *text; // the edit on screen, not the file's content
    EXPECT_TRUE (text->contains (juce::Time::getCurrentTime().formatted ("%Y-%m-%d"))) << *text;

    EXPECT_EQ (leftoverHandOvers(), handOversBefore);

    // The PDF was the companion's work: the editor has not loaded the PDF library, also after
    // drawing a PNG itself.
    const auto png = out.getChildFile ("sheet.png");
    EXPECT_TRUE (print (a4Item, png).contains ("was written to"));
    EXPECT_FALSE (cairoLoaded());
}

TEST_F (PrintSheetTest, AFailureIsReportedAsOneWithTheCompanionsWords)
{
    if (!SheetFileWriter::writesPdf())
        GTEST_SKIP() << "this build writes no PDF";

    // Stand-ins for the companion, each failing in its own way.
    const auto script = [this] (const char* name, const char* body)
    {
        const auto file = out.getChildFile (name);
        file.replaceWithText (juce::String ("#!/bin/sh\n") + body + "\n", false, false, "\n");
        file.setExecutePermission (true);
        return file;
    };

    struct Case
    {
        const char* name;
        juce::File companion;
        const char* pdf;
        juce::StringArray said;
    };
    const Case cases[] = {
        {"missing", out.getChildFile ("nowhere/vaxo-cli-sheet"), "a.pdf", {"is missing", "nowhere/vaxo-cli-sheet"}},
        {"its message on failure",
         script ("complains", "echo 'vaxo-cli: could not draw the sheet: no faces' >&2; exit 1"),
         "b.pdf",
         {"could not draw the sheet: no faces"}},
        {"status 0 and no file", script ("silent", "exit 0"), "c.pdf", {"wrote no PDF"}},
        {"a file that is no PDF", script ("wrong", "printf 'PNG' > \"$3\"; exit 0"), "d.pdf", {"wrote no PDF"}},
        {"killed", script ("killed", "kill -9 $$"), "e.pdf", {"wrote no PDF"}},
        {"neither .pdf nor .png", builtCompanion, "f.txt", {".pdf or a .png"}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        dialog.writer = SheetFileWriter (juce::Array<juce::File>{c.companion});
        const auto file = out.getChildFile (c.pdf);
        const auto said = print (a4Item, file);

        EXPECT_TRUE (said.startsWith ("The sheet could not be written to " + file.getFullPathName() + ": ")) << said;
        for (const auto& words : c.said)
            EXPECT_TRUE (said.contains (words)) << said;
        if (juce::String (c.name) != "a file that is no PDF")
        {
            EXPECT_FALSE (file.exists());
        }
    }

    // The real companion's own refusal comes through too: a folder that is not there.
    if (builtCompanion.existsAsFile())
    {
        dialog.writer = SheetFileWriter (juce::Array<juce::File>{builtCompanion});
        const auto file = out.getChildFile ("no such folder/sheet.pdf");
        const auto said = print (a4Item, file);
        EXPECT_TRUE (said.startsWith ("The sheet could not be written")) << said;
        EXPECT_GT (said.length(),
                   juce::String ("The sheet could not be written to " + file.getFullPathName() + ": ").length())
            << said;
        EXPECT_FALSE (file.exists());
    }
}

// The companion is looked for as vaxo-cli looks for it: beside the program (the build folder),
// then in the folder of helper programs of an installed tree (bin/vaxo, libexec/vaxo/).
TEST (SheetFileWriter, LooksForTheCompanionBesideTheProgramThenInTheHelpersFolder)
{
    if (!SheetFileWriter::writesPdf())
        GTEST_SKIP() << "this build has no companion";

    const auto program = juce::File ("/proc/self/exe").getLinkedTarget();
    const auto places = SheetFileWriter::companionPlaces();
    ASSERT_EQ (places.size(), 2);
    EXPECT_EQ (places[0], program.getSiblingFile ("vaxo-cli-sheet"));
    EXPECT_EQ (places[1],
               program.getParentDirectory().getParentDirectory().getChildFile ("libexec/vaxo/vaxo-cli-sheet"));
}
} // namespace
