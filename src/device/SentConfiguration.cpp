/*
 * Decodes uploaded bytes back into settings and keeps the bytes and device code so that later
 * screens can be compared with them. countUnsentChanges encodes the screen's tree the way an
 * upload would and compares the bytes. When they differ, it puts each differing parameter back to
 * its sent value in a copy of the screen and counts those whose return changes the encoding.
 */
#include "SentConfiguration.h"

#include "ConfigurationDecoder.h"
#include "model/Identifiers.h"

namespace
{
// Two trees give equal bytes here only when an upload of either would send the same thing.
juce::MemoryBlock bytesOf (const juce::ValueTree& configuration, int deviceCode)
{
    return frameConfigurationMessages (buildConfigurationMessages (deviceCode, configuration));
}
} // namespace

std::optional<SentConfiguration> SentConfiguration::read (const juce::MemoryBlock& bytes, int deviceCode,
                                                          juce::String* error)
{
    juce::ValueTree decoded;
    const auto result = decodeConfigurationMessages (bytes.getData(), bytes.getSize(), deviceCode, decoded);

    if (result.failed())
    {
        if (error != nullptr)
            *error = result.getErrorMessage();
        return std::nullopt;
    }

    // The raw bytes are kept alongside the decoded tree so that comparisons are made on encoded
    // bytes rather than on tree contents.
    return SentConfiguration (decoded, bytes, deviceCode);
}

// unit is declared after settings, so it is built from the already-moved settings. Reordering the
// member declarations would hand fromSettings an empty tree.
SentConfiguration::SentConfiguration (juce::ValueTree settingsRead, const juce::MemoryBlock& bytesSent, int code)
    : settings (std::move (settingsRead)), bytes (bytesSent), deviceCode (code),
      unit (UnitConfiguration::fromSettings (settings))
{
}

int SentConfiguration::countUnsentChanges (const juce::ValueTree& onScreen) const
{
    const auto screenBytes = bytesOf (onScreen, deviceCode);
    // Equal bytes count as no change even where the trees differ in parameters the messages do not
    // carry.
    if (screenBytes == bytes)
        return 0;

    int count = 0;

    for (const auto& sentList : settings)
    {
        const auto screenList = onScreen.getChildWithName (sentList.getType());

        for (const auto& sentParameter : sentList)
        {
            const auto id = sentParameter.getProperty (ids::id);
            const auto screenParameter = screenList.getChildWithProperty (ids::id, id);
            const auto sentValue = sentParameter.getProperty (ids::value);

            // Most parameters are as sent; only those that read otherwise are tried.
            if (screenParameter.isValid() &&
                screenParameter.getProperty (ids::value).toString() == sentValue.toString())
                continue;

            // Each differing parameter gets its own full copy of the screen, so only that one
            // value is put back per trial.
            auto tried = onScreen.createCopy();
            auto triedList = tried.getChildWithName (sentList.getType());
            if (!triedList.isValid())
                continue;

            // When the screen lacks the parameter altogether, the sent one is appended to the
            // copy.
            if (auto parameter = triedList.getChildWithProperty (ids::id, id); parameter.isValid())
                parameter.setProperty (ids::value, sentValue, nullptr);
            else
                triedList.appendChild (sentParameter.createCopy(), nullptr);

            // For example, if a button name differs but is not encoded, the bytes stay equal to
            // screenBytes and it is not counted.
            if (bytesOf (tried, deviceCode) != screenBytes)
                ++count;
        }
    }

    // Bytes that differ are at least one change, even where no single parameter shows it alone.
    return juce::jmax (1, count);
}
