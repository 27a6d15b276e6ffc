/*
 * Implements the in-memory outputs. openDevice hands out a RecordingOutput tied to the recorder;
 * that output appends each message it sends, tagged with its identifier, to the recorder's list,
 * and counts its own close when it is destroyed. The list, open, refused and close counters only
 * grow through these calls and go back to zero only in clearRecording, so open minus close is the
 * number of outputs still alive.
 */
#include "RecordingMidiOutputs.h"

#include <algorithm>

class RecordingMidiOutputs::RecordingOutput final : public MidiOutputs::Output
{
public:
    RecordingOutput (RecordingMidiOutputs& ownerToUse, const juce::String& identifierToUse)
        : owner (ownerToUse), identifier (identifierToUse)
    {
    }

    // The close is counted on destruction, so dropping the returned unique_ptr is how a caller
    // closes the output.
    ~RecordingOutput() override { ++owner.closeCount; }

    void sendMessageNow (const juce::MidiMessage& message) override
    {
        const auto* data = message.getRawData();
        // The raw bytes are copied whole, from getRawData over getRawDataSize, so the record does
        // not depend on the message living on.
        owner.sentMessages.push_back ({identifier, {data, data + message.getRawDataSize()}});
    }

private:
    RecordingMidiOutputs& owner;
    const juce::String identifier;
};

RecordingMidiOutputs::~RecordingMidiOutputs()
{
    // An output still open here would write into a destroyed recorder when it is closed.
    jassert (getOpenOutputCount() == 0);
}

void RecordingMidiOutputs::setDevices (const juce::Array<juce::MidiDeviceInfo>& newDevices) { devices = newDevices; }

void RecordingMidiOutputs::addDevice (const juce::String& name, const juce::String& identifier)
{
    devices.add (juce::MidiDeviceInfo (name, identifier));
}

void RecordingMidiOutputs::setRefusesToOpen (const juce::String& identifier, bool refuses)
{
    if (refuses)
        refusing.insert (identifier);
    else
        refusing.erase (identifier);
}

juce::Array<juce::MidiDeviceInfo> RecordingMidiOutputs::getAvailableDevices()
{
    ++listCount;
    return devices;
}

std::unique_ptr<MidiOutputs::Output> RecordingMidiOutputs::openDevice (const juce::String& identifier)
{
    const auto listed = std::any_of (devices.begin(), devices.end(),
                                     [&identifier] (const auto& device) { return device.identifier == identifier; });

    // Every refusal is counted, whatever its reason: an empty identifier, one not listed now, or
    // one marked as refusing. The same identifier may be opened twice, and each open counts.
    if (identifier.isEmpty() || !listed || refusing.count (identifier) > 0)
    {
        ++refusedCount;
        return {};
    }

    ++openCount;
    return std::make_unique<RecordingOutput> (*this, identifier);
}

std::vector<juce::uint8> RecordingMidiOutputs::getSentBytes() const
{
    std::vector<juce::uint8> bytes;
    for (const auto& message : sentMessages)
        bytes.insert (bytes.end(), message.bytes.begin(), message.bytes.end());
    return bytes;
}

void RecordingMidiOutputs::clearRecording()
{
    // The counters must stay balanced: an output open now would later count a close never opened.
    jassert (getOpenOutputCount() == 0);
    sentMessages.clear();
    listCount = openCount = refusedCount = closeCount = 0;
}
