/*
 * Turns a .syx file into a configuration in two steps that can also be used apart: read takes at
 * most maxFileBytes from a regular file through readRegularFile, and decode hands the bytes to the
 * configuration decoder with this device's code. readConfiguration runs both and stops at the
 * first failure.
 */
#include "SyxFile.h"

#include "RegularFile.h"
#include "device/ConfigurationDecoder.h"
#include "device/ConfigurationMessages.h"

namespace syxFile
{
juce::Result read (const juce::File& file, juce::MemoryBlock& bytes)
{
    auto content = readRegularFile (file, maxFileBytes);

    if (!content.has_value())
        return juce::Result::fail ("not a readable file of at most " + juce::String (maxFileBytes) +
                                   " bytes: " + file.getFullPathName());

    bytes = std::move (*content);
    return juce::Result::ok();
}

juce::Result decode (const juce::MemoryBlock& bytes, juce::ValueTree& configuration)
{
    return decodeConfigurationMessages (bytes.getData(), bytes.getSize(), sysex::deviceCode, configuration);
}

juce::Result readConfiguration (const juce::File& file, juce::ValueTree& configuration)
{
    juce::MemoryBlock bytes;

    if (auto result = read (file, bytes); result.failed())
        return result;

    return decode (bytes, configuration);
}
} // namespace syxFile
