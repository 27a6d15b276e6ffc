/*
 * Implements check, which judges preset files the way the editor loads them. For each operand it
 * locates the file, directly or in the library, then reads it and prepares it with the editor's
 * own loading. It prints one verdict line per operand on standard output: error, ok or warning,
 * followed by indented warning, conflict and missing lines. An error sets the failure status and
 * moves on to the next operand. Warnings, conflicts and missing parameters leave the status alone.
 */
#include "Command.h"

#include "cli/CommandLine.h"
#include "cli/Destination.h"
#include "cli/Options.h"
#include "cli/PresetArgument.h"
#include "cli/PresetReport.h"
#include "cli/TerminalText.h"
#include "model/Conflicts.h"
#include "presets/PresetException.h"
#include "presets/PresetFile.h"

namespace commandLine
{
namespace
{
    using terminalText::escaped;

    const char* const help = "usage: vaxo-cli check PRESET...\n"
                             "\n"
                             "Checks preset files as the editor loads them: ok, warning or error for each, with\n"
                             "what is missing, which values would not be used as stored, and which two controls\n"
                             "of a bank send the same message. PRESET is a preset file or the name of a preset in\n"
                             "the library. Exit status 1 when a file has an error.\n";

    int check (const juce::ArgumentList& arguments, std::istream&, std::ostream& out, std::ostream& err, MidiOutputs&)
    {
        Parsed parsed;
        if (const auto problem = parse (arguments, {}, parsed))
            return usageFailure (err, *problem);

        if (parsed.operands.isEmpty())
            return usageFailure (err, "check needs at least one PRESET");

        int status = success;
        for (const auto& argument : parsed.operands)
        {
            // Once standard output is gone nobody hears the rest.
            if (!out.good())
                break;

            const auto location = locatePreset (argument);
            // An empty File means the operand named neither a file nor a library preset; notFound
            // says why.
            if (location.file == juce::File())
            {
                // Printed on standard output with the other verdicts, so each operand gets exactly
                // one verdict line.
                out << "error " << escaped (argument) << ": " << location.notFound << "\n";
                status = failure;
                continue;
            }

            // The library note goes to standard error so standard output keeps only verdicts.
            if (location.fromLibrary)
                err << "vaxo-cli: " << escaped (argument) << ": using " << escaped (location.file.getFullPathName())
                    << " from the preset library\n";

            // Declared outside the try so the catch can still name the root element when reading
            // worked and preparing failed.
            juce::ValueTree asStored, asLoaded;
            try
            {
                // Prepared from a copy because examine must see the tree as stored, before factory
                // values complete it.
                asStored = presetFile::read (location.file);
                // The editor's verdict, not a lighter one: what it would refuse is an error here.
                asLoaded = presetFile::prepare (asStored.createCopy(), ids::root);
            }
            catch (const PresetException& e)
            {
                // If read itself threw, asStored is still invalid and the reason is given without
                // a root type.
                const auto rootType = asStored.isValid() ? asStored.getType().toString() : juce::String();
                out << "error " << failureLine (argument, location.file, e, rootType) << "\n";
                status = failure;
                continue;
            }

            // Conflicts are looked for in the loaded tree, where factory values fill in what the
            // file lacks.
            const auto findings = presetReport::examine (asStored);
            // A conflict is allowed, so it warns and leaves the exit status alone.
            const auto found = conflicts::find (asLoaded);
            // Missing parameters alone still count as ok; after the verdict, warnings come first,
            // then conflicts, then missing.
            out << (findings.warnings.isEmpty() && found.empty() ? "ok " : "warning ") << escaped (argument) << "\n";
            for (const auto& line : findings.warnings)
                out << "  warning " << line << "\n";
            for (const auto& conflict : found)
                out << "  warning " << conflict.describe() << "\n";
            for (const auto& line : findings.missing)
                out << "  missing " << line << "\n";
        }
        // finishOutput is handed the status gathered over all operands.
        return finishOutput (out, status);
    }
} // namespace

const Command checkCommand{"check", help, &check};
} // namespace commandLine
