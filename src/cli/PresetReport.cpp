/*
 * Tells the user why a preset failed to load and what a loaded one holds that the unit will not
 * get as stored. reasonForFailure looks at the file itself (its kind, size and readability) before
 * it uses the exception's context. examine visits each parameter the defaults list. It gathers the
 * missing ones by section, and for each stored one it joins range or text problems with the
 * adjustments the encoder reports when it builds the configuration messages.
 */
#include "PresetReport.h"

#include "TerminalText.h"
#include "device/ConfigurationMessages.h"
#include "model/ControlRanges.h"
#include "model/Defaults.h"
#include "model/Identifiers.h"
#include "presets/PresetFile.h"
#include "storage/AtomicFile.h"

#include <cmath>
#include <map>

namespace presetReport
{
namespace
{
    juce::String sectionName (int bank)
    {
        // The global bank is "global"; other banks index "ABCD", so bank 0 is "bank A" and bank 3
        // is "bank D".
        return bank == ids::globalBank ? juce::String ("global") : juce::String ("bank ") + "ABCD"[bank];
    }

    juce::String problemWithNumber (const juce::String& stored, const controlRanges::Range& range)
    {
        const auto number = controlRanges::numberIn (stored);

        if (!number.has_value())
            return "is not a number";

        if (*number != std::floor (*number))
            return "is not a whole number";

        if (*number < range.lowest || *number > range.highest)
            return "is outside the editor's range " + juce::String (range.lowest) + " to " +
                   juce::String (range.highest);

        // By this point the value is whole and in range, so the offset divides exactly. For
        // example, range 0 to 100 with step 5 refuses 12 and lists 0, 5, 10, ... 100.
        if ((juce::int64) (*number - range.lowest) % range.step != 0)
            return "is not one of the editor's steps (" + juce::String (range.lowest) + ", " +
                   juce::String (range.lowest + range.step) + ", " + juce::String (range.lowest + 2 * range.step) +
                   ", ... " + juce::String (range.highest) + ")";

        return {};
    }

    bool hasControlCharacters (const juce::String& text)
    {
        // Counts C0 controls (below 0x20), DEL, and C1 controls (0x80 to 0x9F).
        for (auto p = text.getCharPointer(); !p.isEmpty();)
            if (const auto c = p.getAndAdvance(); c < 0x20 || (c >= 0x7f && c <= 0x9f))
                return true;

        return false;
    }

    juce::ValueTree storedNode (const juce::ValueTree& asStored, const juce::Identifier& parameter, int bank)
    {
        // Found the way the model finds it, so that the node judged is the node the editor uses.
        return asStored.getChildWithName (ids::listTypes[(size_t) bank])
            .getChildWithProperty (ids::id, parameter.toString());
    }

    using ParameterKey = std::pair<int, juce::String>;

    // What the encoder had to change on the way to the unit, by parameter.
    std::map<ParameterKey, juce::StringArray> adjustmentsOnTheWire (const juce::ValueTree& asStored)
    {
        // Works on a copy completed with factory values, so asStored stays unchanged while the
        // encoder sees every parameter.
        auto completed = asStored.createCopy();
        presetFile::completeWithFactoryDefaults (completed);

        std::vector<EncodingAdjustment> adjustments;
        // Only the adjustments, returned through the pointer, are used; the messages themselves
        // are dropped.
        buildConfigurationMessages (sysex::deviceCode, completed, &adjustments);

        std::map<ParameterKey, juce::StringArray> result;

        for (const auto& adjustment : adjustments)
            result[{adjustment.bank, adjustment.parameter.toString()}].add (
                adjustment.kind == EncodingAdjustment::Kind::clamped
                    ? "sent clamped"
                    : "has characters the unit's display cannot show, sent as '?'");

        return result;
    }
} // namespace

juce::String reasonForFailure (const juce::File& file, const PresetException& failure, const juce::String& rootType)
{
    switch (atomicFile::kindOf (file))
    {
    case atomicFile::Kind::missing:
    {
        // A link whose target is missing is told apart from a plain missing path by this test.
        if (file.isSymbolicLink())
            return "it is a link to a file that does not exist";

        // The system's words for why the path leads nowhere (no such file, a folder on the
        // way that cannot be entered), as the rest of the sentence. Windows words them as a
        // sentence of its own, with a full stop and a line end, which the sentence here provides.
        const juce::FileInputStream in (file);
        // For example "No such file or directory." becomes "no such file or directory", to finish
        // the caller's sentence.
        const auto reason = in.getStatus().getErrorMessage().trim().trimCharactersAtEnd (".");
        return reason.isEmpty() ? juce::String ("there is no such file")
                                : reason.substring (0, 1).toLowerCase() + reason.substring (1);
    }
    case atomicFile::Kind::folder:
        return "it is a folder";
    case atomicFile::Kind::stream:
    case atomicFile::Kind::unsupported:
        return "it is not a regular file";
    case atomicFile::Kind::regularFile:
        break;
    }

    // Size is judged before the exception, so an oversized or empty file is reported as such,
    // whatever the parse said.
    if (const auto size = file.getSize(); size > presetFile::maxFileBytes)
        return "it holds " + juce::File::descriptionOfSizeInBytes (size) + ", more than the " +
               juce::File::descriptionOfSizeInBytes (presetFile::maxFileBytes) + " a preset may hold";

    if (file.getSize() == 0)
        return "the file is empty";

    if (const juce::FileInputStream in (file); in.failedToOpen())
        return "it cannot be read: " + in.getStatus().getErrorMessage();

    // The exception's context picks the wording: the preset context names the root element when
    // one was read, the tree context gets the settings-tree sentence, and any other context the
    // not-well-formed sentence.
    if (failure.getContext() == presetFile::presetContext)
        return rootType.isNotEmpty()
                   ? "its root element is " + terminalText::quoted (rootType) + ", not \"" + ids::root.toString() + "\""
                   : "it is not a preset";

    if (failure.getContext() == presetFile::treeContext)
        return "its XML does not describe a settings tree";

    return "its content is not well-formed preset XML";
}

Findings examine (const juce::ValueTree& asStored)
{
    Findings findings;

    std::map<int, juce::StringArray> missingBySection;
    std::map<int, int> parametersBySection;
    std::vector<ParameterKey> order;

    // Visits each parameter, counting each section's parameters and recording the order that the
    // warnings follow later.
    defaults::forEachParameter (
        [&] (const juce::Identifier& parameter, int bank)
        {
            ++parametersBySection[bank];
            order.push_back ({bank, parameter.toString()});

            const auto node = storedNode (asStored, parameter, bank);

            // A missing node and a node without a value both count as missing.
            if (!node.isValid() || node[ids::value].isVoid())
                missingBySection[bank].add (parameter.toString() + ": factory value " +
                                            terminalText::escaped (defaults::valueFor (parameter, bank).toString()) +
                                            " used");
        });

    for (int bank : {ids::globalBank, 0, 1, 2, 3})
    {
        const auto& missing = missingBySection[bank];

        // A section missing all its parameters gets one summary line instead of one line per
        // parameter.
        if (missing.size() == parametersBySection[bank])
            findings.missing.add (sectionName (bank) + ": all " + juce::String (missing.size()) +
                                  " parameters, factory values used");
        else
            for (const auto& line : missing)
                findings.missing.add (sectionName (bank) + " " + line);
    }

    // Adjustments for a missing parameter are never reported, because the loop below skips that
    // parameter.
    auto problems = adjustmentsOnTheWire (asStored);

    for (const auto& [bank, name] : order)
    {
        const auto parameter = juce::Identifier (name);
        const auto node = storedNode (asStored, parameter, bank);

        if (!node.isValid() || node[ids::value].isVoid())
            continue;

        const auto stored = node[ids::value].toString();
        // operator[] makes an empty list for a parameter the encoder left alone, so each stored
        // parameter has a list here.
        auto& reasons = problems[{bank, name}];

        // Texts have no range; every other parameter has the range of the control that edits it.
        if (const auto range = controlRanges::rangeOf (parameter))
        {
            if (const auto problem = problemWithNumber (stored, *range); problem.isNotEmpty())
                reasons.insert (0, problem);
        }
        else if (hasControlCharacters (stored))
        {
            reasons.insert (0, "holds control characters");
        }

        if (!reasons.isEmpty())
            findings.warnings.add (sectionName (bank) + " " + name + ": " + terminalText::quoted (stored) + " " +
                                   reasons.joinIntoString ("; "));
    }

    return findings;
}
} // namespace presetReport
