/*
 * Decides where a command's output goes and writes it there. destinationFor keeps "-" as standard
 * output and otherwise resolves the -o name into a file. For a preset it may add ".preset", then
 * refusal checks the typed text, the final name and the file's resolved links against the kind of
 * content and the file being read. writeOut sends the bytes to the stream or through the atomic
 * writer, and finishOutput turns a failed stream into the failure status.
 */
#include "Destination.h"

#include "CommandLine.h"
#include "Options.h"
#include "TerminalText.h"
#include "presets/PresetLibrary.h"
#include "storage/AtomicFile.h"
#include "storage/SyxFile.h"

namespace commandLine
{
namespace
{
    using presetLibrary::presetExtension;
    using terminalText::escaped;

    bool endsIn (const juce::File& file, const juce::String& extension)
    {
        // Ignores case, so "A.SYX" counts as ".syx".
        return file.getFileName().endsWithIgnoreCase (extension);
    }

    // Why the content may not go to `target` (named `name` as written, `given` as typed); nothing
    // when it may.
    std::optional<juce::String> refusal (Content content, const juce::String& given, const juce::String& name,
                                         const juce::File& target, const std::optional<juce::File>& source)
    {
        const auto refused = [] (const juce::String& what, const juce::String& why)
        { return "will not write " + escaped (what) + ": " + why; };

        // Judged on the typed text rather than on the target, so it holds whether or not the
        // folder exists.
        if (given.endsWithChar ('/') || given.endsWithChar (juce::File::getSeparatorChar()))
            return refused (given, "it names a folder");

        if (content == Content::sysEx)
        {
            // Both the name and where its links lead are checked, so a link called "x.syx" that
            // leads to a preset is still refused.
            if (endsIn (target, presetExtension) || endsIn (atomicFile::resolveLinks (target), presetExtension))
                return refused (name, "it is a preset file, and SysEx does not belong in one");
        }
        else
        {
            // Checked on the typed text, since "out.syx" has already become "out.syx.preset" in
            // name and would pass the check below.
            if (given.endsWithIgnoreCase (syxFile::extension))
                return refused (given, "it is a .syx file's name, and a preset does not belong in one");

            if (endsIn (atomicFile::resolveLinks (target), syxFile::extension))
                return refused (name, "it leads to a .syx file, and a preset does not belong in one");
        }

        // Applies to both kinds of content; without a source (standard input) nothing is compared.
        if (source.has_value() && atomicFile::isSameFile (*source, target))
            return refused (name, content == Content::sysEx ? "it is the preset being read"
                                                            : "it is the .syx file being read");

        return std::nullopt;
    }
} // namespace

std::optional<Destination> destinationFor (Content content, const juce::String& given,
                                           const std::optional<juce::File>& source, std::ostream& err)
{
    if (given == standardStream)
        return Destination{given, std::nullopt};

    auto name = given;
    // For example "bass" becomes "bass.preset", while "bass.PRESET" and a FIFO path keep their
    // names. The FIFO test uses the typed name, since only that one exists.
    if (content == Content::preset && !given.endsWithIgnoreCase (presetExtension) &&
        atomicFile::kindOf (fileArgument (given)) != atomicFile::Kind::stream)
        name += presetExtension;

    const auto target = fileArgument (name);

    if (const auto refused = refusal (content, given, name, target, source))
    {
        err << "vaxo-cli: " << *refused << "\n";
        return std::nullopt;
    }

    return Destination{name, target};
}

int writeOut (const juce::MemoryBlock& bytes, const Destination& destination, std::ostream& out, std::ostream& err)
{
    // No file means "-" was given: the bytes go to out unchanged.
    if (!destination.file.has_value())
    {
        out.write (static_cast<const char*> (bytes.getData()), (std::streamsize) bytes.getSize());
        return finishOutput (out, success);
    }

    if (const auto written = atomicFile::write (*destination.file, bytes.getData(), bytes.getSize(),
                                                atomicFile::Flush::onlyOverOldContent);
        written.failed())
    {
        // The message uses the name with ".preset" already added, the name the file was written
        // under.
        err << "vaxo-cli: could not write " << escaped (destination.name) << ": " << written.getErrorMessage() << "\n";
        return failure;
    }
    return success;
}

int finishOutput (std::ostream& out, int status)
{
    out.flush();
    return out.good() ? status : failure;
}
} // namespace commandLine
