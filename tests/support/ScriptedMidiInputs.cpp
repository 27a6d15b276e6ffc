/*
 * Implements the scripted inputs. openDevice stores the caller's callback under the identifier,
 * and the ScriptedInput it returns erases that entry through forget when destroyed. Deliveries,
 * whether direct through deliverHere or from play's thread, look the callback up under the same
 * mutex, so closing an input waits out a delivery in progress. play and the destructor join the
 * previous player thread first, so at most one runs.
 */
#include "ScriptedMidiInputs.h"

class ScriptedMidiInputs::ScriptedInput final : public MidiInputs::Input
{
public:
    ScriptedInput (ScriptedMidiInputs& ownerToUse, const juce::String& identifierToUse)
        : owner (ownerToUse), identifier (identifierToUse)
    {
    }

    ~ScriptedInput() override { owner.forget (identifier); }

private:
    ScriptedMidiInputs& owner;
    juce::String identifier;
};

ScriptedMidiInputs::~ScriptedMidiInputs()
{
    // Joining is needed: a std::thread destroyed while still joinable ends the program through
    // std::terminate.
    waitUntilPlayed();
    jassert (open.empty());
}

void ScriptedMidiInputs::waitUntilPlayed()
{
    if (player.joinable())
        player.join();
}

void ScriptedMidiInputs::addDevice (const juce::String& name, const juce::String& identifier)
{
    const std::scoped_lock hold (lock);
    devices.add ({name, identifier});
}

void ScriptedMidiInputs::setDevices (const juce::Array<juce::MidiDeviceInfo>& newDevices)
{
    const std::scoped_lock hold (lock);
    devices = newDevices;
}

void ScriptedMidiInputs::setRefusesToOpen (const juce::String& identifier, bool refuses)
{
    const std::scoped_lock hold (lock);
    if (refuses)
        refusing.insert (identifier);
    else
        refusing.erase (identifier);
}

juce::Array<juce::MidiDeviceInfo> ScriptedMidiInputs::getAvailableDevices()
{
    const std::scoped_lock hold (lock);
    return devices;
}

std::unique_ptr<MidiInputs::Input> ScriptedMidiInputs::openDevice (const juce::String& identifier, Callback& callback)
{
    const std::scoped_lock hold (lock);
    const auto listed = std::any_of (devices.begin(), devices.end(),
                                     [&] (const juce::MidiDeviceInfo& d) { return d.identifier == identifier; });

    // Unlike the outputs, an identifier that is already open is refused too, since open holds only
    // one callback per identifier; refusals are not counted here.
    if (identifier.isEmpty() || !listed || refusing.count (identifier) > 0 || open.count (identifier) > 0)
        return {};

    open[identifier] = &callback;
    ++openCount;
    return std::make_unique<ScriptedInput> (*this, identifier);
}

void ScriptedMidiInputs::forget (const juce::String& identifier)
{
    // Waits for a delivery in progress: after this, the callback is not called again.
    const std::scoped_lock hold (lock);
    open.erase (identifier);
}

bool ScriptedMidiInputs::isOpen (const juce::String& identifier) const
{
    const std::scoped_lock hold (lock);
    return open.count (identifier) > 0;
}

int ScriptedMidiInputs::getOpenCount() const
{
    const std::scoped_lock hold (lock);
    return openCount;
}

bool ScriptedMidiInputs::deliverHere (const juce::String& identifier, const juce::MidiMessage& message)
{
    const std::scoped_lock hold (lock);
    const auto found = open.find (identifier);
    if (found == open.end())
        return false;

    // The callback runs with the lock held, so it must not call back into this object, for
    // instance by closing its own input, or it would block on the same non-recursive mutex.
    found->second->handleIncomingMidiMessage (message);
    return true;
}

bool ScriptedMidiInputs::play (const juce::String& identifier, const std::vector<juce::MidiMessage>& messages,
                               double interval)
{
    // The player member is about to be reassigned, and assigning to a joinable std::thread would
    // call std::terminate.
    waitUntilPlayed();
    if (!isOpen (identifier))
        return false;

    playing = true;
    // The lambda captures copies of the identifier and the messages, so the caller's vector may go
    // away once play returns.
    player = std::thread (
        [this, identifier, messages, interval]
        {
            const auto start = juce::Time::getMillisecondCounterHiRes();

            // The messages that are due go out together, then the thread sleeps a little, as a
            // device's thread takes what arrived since it last looked.
            for (size_t i = 0; i < messages.size();)
            {
                const auto elapsed = (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;
                // A message is due once index times interval has passed. With an interval of 0.01
                // s and 0.025 s elapsed, 2.5 truncates to 2, plus one gives 3, so messages 0 to 2
                // go out.
                const auto due =
                    interval > 0.0 ? juce::jmin (messages.size(), (size_t) (elapsed / interval) + 1) : messages.size();

                // If the input closed meanwhile, deliverHere returns false and the message is
                // dropped while playback runs on.
                for (; i < due; ++i)
                    deliverHere (identifier, messages[i]);

                if (i < messages.size())
                    std::this_thread::sleep_for (std::chrono::microseconds (500));
            }

            playing = false;
        });
    return true;
}
