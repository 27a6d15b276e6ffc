#include "SheetFileWriter.h"

#include "presets/PresetFile.h"
#include "sheet/Sheet.h"
#include "sheet/SheetContent.h"
#include "sheet/SheetImage.h"
#include "storage/AtomicFile.h"

#ifndef VAXO_SHEET_COMPANION_FOLDER
#define VAXO_SHEET_COMPANION_FOLDER "."
#endif

namespace
{
const juce::String companionName{"vaxo-cli-sheet"};
// What the companion's messages begin with; the sentence around them names the program already.
const juce::String companionPrefix{"vaxo-cli: "};
const juce::String pdfSignature{"%PDF-"};

// The folder the running program lies in, its links followed, as vaxo-cli finds its own.
juce::File programFolder()
{
#if JUCE_LINUX
    const auto program = juce::File ("/proc/self/exe").getLinkedTarget();
    if (program.existsAsFile())
        return program.getParentDirectory();
#endif
    return juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory();
}

// The companion's output as one sentence: its lines without the program's prefix.
juce::String companionWords (const juce::String& output)
{
    juce::StringArray lines;
    lines.addLines (output.trim());
    lines.removeEmptyStrings();
    for (auto& line : lines)
        if (line.startsWith (companionPrefix))
            line = line.substring (companionPrefix.length());
    return lines.joinIntoString ("; ");
}

// Whether the file there now begins as a PDF does.
bool holdsPdf (const juce::File& file)
{
    juce::FileInputStream stream (file);
    if (!stream.openedOk())
        return false;

    char start[5] = {};
    return stream.read (start, (int) sizeof (start)) == (int) sizeof (start) &&
           juce::String (start, sizeof (start)) == pdfSignature;
}

// A folder of its own for the preset handed to the companion, gone again when this goes.
struct ScratchFolder
{
    ScratchFolder()
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getNonexistentChildFile ("vaxo-sheet", {}, false))
    {
        made = folder.createDirectory().wasOk();
    }

    ~ScratchFolder()
    {
        if (made)
            folder.deleteRecursively();
    }

    juce::File folder;
    bool made = false;

    JUCE_DECLARE_NON_COPYABLE (ScratchFolder)
};
} // namespace

juce::Array<juce::File> SheetFileWriter::companionPlaces()
{
    const auto folder = programFolder();
    return {folder.getChildFile (companionName),
            folder.getChildFile (VAXO_SHEET_COMPANION_FOLDER).getChildFile (companionName)};
}

bool SheetFileWriter::writesPdf() noexcept
{
    // The companion exists where vaxo-cli has one; elsewhere the editor offers PNG only.
#if JUCE_LINUX
    return true;
#else
    return false;
#endif
}

SheetFileWriter::SheetFileWriter (juce::Array<juce::File> companionPlacesToUse)
    : places (std::move (companionPlacesToUse))
{
}

SheetFileWriter::Outcome SheetFileWriter::write (const juce::ValueTree& configuration, const juce::String& presetName,
                                                 const SheetPaper& paper, const juce::File& target) const
{
    const auto format = sheet::formatFor (target);
    auto result = juce::Result::ok();

    if (!format.has_value())
        result = juce::Result::fail (writesPdf() ? "a sheet is written as a .pdf or a .png file"
                                                 : "a sheet is written as a .png file here");
    else if (*format == sheet::Format::pdf && !writesPdf())
        result = juce::Result::fail ("this build writes sheets as PNG only; name a .png file");
    else if (*format == sheet::Format::png)
        result = writePng (configuration, presetName, paper, target);
    else
        result = writePdf (configuration, presetName, paper, target);

    if (result.failed())
        return {false,
                "The sheet could not be written to " + target.getFullPathName() + ": " + result.getErrorMessage()};

    return {true, "The sheet of \"" + presetName + "\" was written to " + target.getFullPathName()};
}

juce::Result SheetFileWriter::writePng (const juce::ValueTree& configuration, const juce::String& presetName,
                                        const SheetPaper& paper, const juce::File& target) const
{
    juce::MemoryBlock png;
    if (const auto drawn =
            sheetImage::writePng (sheetContentFor (configuration, presetName, sheetDateToday()), paper, png);
        drawn.failed())
        return drawn;

    const auto written = atomicFile::write (target, png.getData(), png.getSize());
    return written.wasOk() ? written : juce::Result::fail (atomicFile::reasonInWords (written));
}

juce::Result SheetFileWriter::writePdf (const juce::ValueTree& configuration, const juce::String& presetName,
                                        const SheetPaper& paper, const juce::File& target) const
{
    juce::File companion;
    juce::StringArray looked;
    for (const auto& place : places)
    {
        if (place.existsAsFile())
        {
            companion = place;
            break;
        }
        looked.add (place.getFullPathName());
    }

    if (companion == juce::File())
        return juce::Result::fail ("the program that writes PDF sheets, " + companionName +
                                   ", is missing (looked for " + looked.joinIntoString (", ") + ")");

    // The companion prints the name of the preset file it reads, so the file carries the preset's.
    ScratchFolder scratch;
    if (!scratch.made)
        return juce::Result::fail ("no temporary folder could be made for the configuration");

    const auto preset =
        scratch.folder.getChildFile (juce::File::createLegalFileName (presetName) + presetFile::extension);
    if (const auto saved = presetFile::save (configuration, preset); saved.failed())
        return juce::Result::fail ("the configuration could not be handed over: " + saved.getErrorMessage());

    const auto existedBefore = target.exists();
    const auto modifiedBefore = target.getLastModificationTime();

    // Arguments as a list: nothing in a name is ever read by a shell. "--" ends the options, so
    // that no name is taken for one.
    juce::ChildProcess child;
    const juce::StringArray arguments{
        companion.getFullPathName(), "sheet", "-o", target.getFullPathName(), "--paper", paper.name, "--",
        preset.getFullPathName()};
    if (!child.start (arguments, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return juce::Result::fail ("could not run " + companion.getFullPathName());

    if (!child.waitForProcessToFinish (companionTimeLimitMilliseconds))
    {
        child.kill();
        return juce::Result::fail (companionName + " did not finish within " +
                                   juce::String (companionTimeLimitMilliseconds / 1000) + " s and was stopped");
    }

    const auto words = companionWords (child.readAllProcessOutput());
    const auto status = child.getExitCode();

    if (status != 0)
        return juce::Result::fail (words.isNotEmpty() ? words
                                                      : companionName + " ended with status " + juce::String (status));

    // A program that ended by a signal reads as status 0: what counts is the file it left.
    const auto replaced = !existedBefore || target.getLastModificationTime() != modifiedBefore;
    if (!target.existsAsFile() || !replaced || !holdsPdf (target))
        return juce::Result::fail (companionName + " wrote no PDF" +
                                   (words.isNotEmpty() ? ": " + words : juce::String()));

    return juce::Result::ok();
}
