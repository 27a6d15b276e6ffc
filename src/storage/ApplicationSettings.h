#pragma once

#include "BackgroundWriter.h"
#include "model/Caller.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_data_structures/juce_data_structures.h>

#include <optional>

// What the editor remembers between runs: the chosen MIDI output, how it listens to the unit, and
// for each output the exact bytes last handed to it and when. One juce::PropertiesFile in the
// library folder, beside the preset library; without a library folder the settings live in memory
// only.
//
// Changes are written after the message loop's current pass, on the writer's thread, through the
// library's file writer (never by the properties file itself), so neither a choice nor an upload
// waits for the disk. The destructor writes what is still unwritten.
class ApplicationSettings final : private juce::AsyncUpdater
{
public:
    // Reads the settings file of the library folder (see LibraryFolder.h) when it is a regular file
    // of at most 1 MB that holds settings; anything else in its place (a FIFO, a device, a folder) is never opened, and
    // the settings then start empty. With an empty folder nothing is read or written. Writes go through `writer`, or
    // are made at once when it is null.
    ApplicationSettings (const juce::File& libraryFolder, BackgroundWriter* writer);
    ~ApplicationSettings() override;

    // Where the settings are kept; an empty File for settings in memory only.
    const juce::File& getFile() const noexcept { return file; }

    // The output the user chose last; empty name and identifier when none was ever chosen.
    juce::MidiDeviceInfo getChosenOutput() const;
    void setChosenOutput (const juce::MidiDeviceInfo& output);

    // Which MIDI input the editor listens to the unit on.
    enum class InputChoice
    {
        sameAsOutput, // the input whose name is the chosen output's
        chosen,       // an input the user named
        none          // not listening
    };

    struct ChosenInput
    {
        InputChoice choice = InputChoice::sameAsOutput;
        juce::MidiDeviceInfo input; // for `chosen`: the input by name and identifier, as the output
    };

    // How the user last chose to listen; the input named like the output when nothing was chosen
    // or what is stored makes no sense.
    ChosenInput getChosenInput() const;
    void setChosenInput (const ChosenInput& chosen);

    // Whether the editor follows the bank the unit turns out to be on; off unless the user ticked it.
    bool getFollowsUnitBank() const;
    void setFollowsUnitBank (bool follows);

    // The paper of the last sheet printed, by its name ("a4", "letter"); empty until one was.
    juce::String getSheetPaper() const;
    void setSheetPaper (const juce::String& paperName);

    // The main window's place and size as juce::ResizableWindow describes them; empty until a
    // window was placed.
    juce::String getWindowState() const;
    void setWindowState (const juce::String& state);

    struct Delivery
    {
        juce::MemoryBlock bytes; // as on the wire: the framed messages one after the other
        juce::Time time;
        juce::String presetName; // what the editor called the configuration sent; may be empty
    };

    // What the output of this name received last, if it ever received anything from the editor.
    std::optional<Delivery> getLastDelivery (const juce::String& outputName) const;
    void setLastDelivery (const juce::String& outputName, const Delivery& delivery);

    // Told, on the thread that made the change, when the chosen output or what an output last
    // received changes, so that what depends on them follows at once.
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void chosenOutputChanged() {}
        virtual void lastDeliveryChanged (const juce::String& outputName) { juce::ignoreUnused (outputName); }
    };

    void addListener (Listener* listener) { listeners.addListener (listener); }
    void removeListener (Listener* listener) { listeners.removeListener (listener); }

    // Writes unwritten changes now and waits for the write; false when it failed or there is no
    // file. Without changes, true at once.
    bool flush();

private:
    struct OutputDelivery
    {
        juce::String outputName;
        Delivery delivery;
    };

    void handleAsyncUpdate() override;
    void storeDeliveries();
    juce::String createDocument() const;
    void write();

    juce::File file;
    BackgroundWriter* writer;
    std::unique_ptr<juce::PropertiesFile> properties;

    // Read once from the properties; put back into them only when written, so that an upload
    // costs no XML.
    std::vector<OutputDelivery> deliveries;
    bool deliveriesChanged = false;

    Caller<Listener> listeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ApplicationSettings)
};
