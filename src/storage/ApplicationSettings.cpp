#include "ApplicationSettings.h"

#include "AtomicFile.h"
#include "XmlTree.h"

namespace
{
const juce::String settingsFileName{"vaxo.settings"};

const juce::String outputNameKey{"midiOutputName"};
const juce::String outputIdentifierKey{"midiOutputIdentifier"};
const juce::String deliveriesKey{"lastDeliveries"};
const juce::String windowStateKey{"mainWindowState"};
const juce::String inputChoiceKey{"midiInputChoice"};
const juce::String inputNameKey{"midiInputName"};
const juce::String inputIdentifierKey{"midiInputIdentifier"};
const juce::String followsUnitBankKey{"followUnitBank"};
const juce::String sheetPaperKey{"sheetPaper"};

// How each input choice is written; words rather than numbers, so that a reordered enum never
// turns one choice into another.
const juce::String sameAsOutputWord{"sameAsOutput"}, chosenWord{"chosen"}, noInputWord{"none"};
const juce::String onWord{"1"}, offWord{"0"};

const juce::Identifier deliveriesTag{"DELIVERIES"};
const juce::Identifier outputTag{"OUTPUT"};
const juce::Identifier nameAttribute{"name"};
const juce::Identifier timeAttribute{"time"};
const juce::Identifier bytesAttribute{"bytes"};
const juce::Identifier presetAttribute{"preset"};

// The layout juce::PropertiesFile reads.
const juce::String fileTag{"PROPERTIES"};
const juce::String valueTag{"VALUE"};
const juce::String valueNameAttribute{"name"};
const juce::String valueAttribute{"val"};

// Outputs come and go; the deliveries of the most recent ones are enough.
constexpr int maxRememberedOutputs = 16;

juce::PropertiesFile::Options propertiesOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "vaxo";
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    // The file is written by this class through the library's writer, never by JUCE's own saving.
    options.doNotSave = true;
    options.millisecondsBeforeSaving = -1;
    return options;
}

// The values a settings file holds, as juce::PropertiesFile would read them: each value's text, or
// for a value that is XML, that XML on one line. The file is read as every file from outside is:
// only a regular file, no larger than any document the program keeps (a settings file is a few
// kilobytes), by the parser built for hostile input (the properties file's own reading would wait
// forever on a FIFO, read a device without end, and recurse as deep as the file nests). Nothing
// when the file is missing, not a regular file, too large, or not a settings file: such a file is
// not ours, and is replaced at the next write.
juce::StringPairArray readStoredValues (const juce::File& file)
{
    juce::StringPairArray values;
    const auto document = xmlTree::read (file).tree;

    if (!document.hasType (juce::Identifier (fileTag)))
        return values;

    const auto oneLine = juce::XmlElement::TextFormat().singleLine().withoutHeader();

    for (const auto& value : document)
    {
        const auto name = value.getProperty (juce::Identifier (valueNameAttribute)).toString();

        if (!value.hasType (juce::Identifier (valueTag)) || name.isEmpty())
            continue;

        if (value.getNumChildren() > 0)
        {
            if (const auto xml = value.getChild (0).createXml())
                values.set (name, xml->toString (oneLine));
        }
        else
        {
            values.set (name, value.getProperty (juce::Identifier (valueAttribute)).toString());
        }
    }

    return values;
}
} // namespace

ApplicationSettings::ApplicationSettings (const juce::File& libraryFolder, BackgroundWriter* writerToUse)
    : file (libraryFolder == juce::File() ? juce::File() : libraryFolder.getChildFile (settingsFileName)),
      writer (writerToUse)
{
    // Read here, not by the properties file, which only holds the values in memory.
    properties = std::make_unique<juce::PropertiesFile> (juce::File(), propertiesOptions());

    if (file != juce::File())
        properties->getAllProperties().addArray (readStoredValues (file));

    if (const auto stored = properties->getXmlValue (deliveriesKey))
    {
        for (auto* output : stored->getChildWithTagNameIterator (outputTag.toString()))
        {
            Delivery delivery;
            if (!delivery.bytes.fromBase64Encoding (output->getStringAttribute (bytesAttribute)))
                continue;

            delivery.time = juce::Time (output->getStringAttribute (timeAttribute).getLargeIntValue());
            delivery.presetName = output->getStringAttribute (presetAttribute);
            deliveries.push_back ({output->getStringAttribute (nameAttribute), std::move (delivery)});

            if ((int) deliveries.size() == maxRememberedOutputs)
                break;
        }
    }
}

ApplicationSettings::~ApplicationSettings()
{
    cancelPendingUpdate();
    flush();
}

juce::MidiDeviceInfo ApplicationSettings::getChosenOutput() const
{
    return {properties->getValue (outputNameKey), properties->getValue (outputIdentifierKey)};
}

void ApplicationSettings::setChosenOutput (const juce::MidiDeviceInfo& output)
{
    const auto changed = output != getChosenOutput();
    properties->setValue (outputNameKey, output.name);
    properties->setValue (outputIdentifierKey, output.identifier);
    triggerAsyncUpdate();

    if (changed)
        listeners.call ([] (Listener& l) { l.chosenOutputChanged(); });
}

ApplicationSettings::ChosenInput ApplicationSettings::getChosenInput() const
{
    const auto word = properties->getValue (inputChoiceKey);

    if (word == noInputWord)
        return {InputChoice::none, {}};

    if (word == chosenWord)
    {
        const juce::MidiDeviceInfo input{properties->getValue (inputNameKey),
                                         properties->getValue (inputIdentifierKey)};

        // An input with neither name nor identifier could never be found again.
        if (input.name.isNotEmpty() || input.identifier.isNotEmpty())
            return {InputChoice::chosen, input};
    }

    return {};
}

void ApplicationSettings::setChosenInput (const ChosenInput& chosen)
{
    const auto word = chosen.choice == InputChoice::chosen ? chosenWord
                      : chosen.choice == InputChoice::none ? noInputWord
                                                           : sameAsOutputWord;
    const auto input = chosen.choice == InputChoice::chosen ? chosen.input : juce::MidiDeviceInfo();

    properties->setValue (inputChoiceKey, word);
    properties->setValue (inputNameKey, input.name);
    properties->setValue (inputIdentifierKey, input.identifier);

    // Setting a value to what it was leaves the properties unchanged, and nothing is written.
    if (properties->needsToBeSaved())
        triggerAsyncUpdate();
}

bool ApplicationSettings::getFollowsUnitBank() const { return properties->getValue (followsUnitBankKey) == onWord; }

void ApplicationSettings::setFollowsUnitBank (bool follows)
{
    properties->setValue (followsUnitBankKey, follows ? onWord : offWord);

    if (properties->needsToBeSaved())
        triggerAsyncUpdate();
}

juce::String ApplicationSettings::getSheetPaper() const { return properties->getValue (sheetPaperKey); }

void ApplicationSettings::setSheetPaper (const juce::String& paperName)
{
    if (paperName == getSheetPaper())
        return;

    properties->setValue (sheetPaperKey, paperName);
    triggerAsyncUpdate();
}

juce::String ApplicationSettings::getWindowState() const { return properties->getValue (windowStateKey); }

void ApplicationSettings::setWindowState (const juce::String& state)
{
    if (state == getWindowState())
        return;

    properties->setValue (windowStateKey, state);
    triggerAsyncUpdate();
}

std::optional<ApplicationSettings::Delivery> ApplicationSettings::getLastDelivery (const juce::String& outputName) const
{
    for (const auto& entry : deliveries)
        if (entry.outputName == outputName)
            return entry.delivery;

    return std::nullopt;
}

void ApplicationSettings::setLastDelivery (const juce::String& outputName, const Delivery& delivery)
{
    // The newest first; the oldest fall off the end.
    deliveries.erase (std::remove_if (deliveries.begin(), deliveries.end(),
                                      [&outputName] (const auto& entry) { return entry.outputName == outputName; }),
                      deliveries.end());
    deliveries.insert (deliveries.begin(), {outputName, delivery});

    if ((int) deliveries.size() > maxRememberedOutputs)
        deliveries.resize ((size_t) maxRememberedOutputs);

    deliveriesChanged = true;
    triggerAsyncUpdate();

    listeners.call ([&outputName] (Listener& l) { l.lastDeliveryChanged (outputName); });
}

void ApplicationSettings::storeDeliveries()
{
    if (!deliveriesChanged)
        return;

    deliveriesChanged = false;
    juce::XmlElement stored (deliveriesTag);

    for (const auto& entry : deliveries)
    {
        auto* output = stored.createNewChildElement (outputTag);
        output->setAttribute (nameAttribute, entry.outputName);
        output->setAttribute (timeAttribute, juce::String (entry.delivery.time.toMilliseconds()));
        output->setAttribute (bytesAttribute, entry.delivery.bytes.toBase64Encoding());
        if (entry.delivery.presetName.isNotEmpty())
            output->setAttribute (presetAttribute, entry.delivery.presetName);
    }

    properties->setValue (deliveriesKey, &stored);
}

juce::String ApplicationSettings::createDocument() const
{
    juce::XmlElement document (fileTag);
    const auto& all = properties->getAllProperties();

    for (int i = 0; i < all.size(); ++i)
    {
        auto* value = document.createNewChildElement (valueTag);
        const auto& key = all.getAllKeys()[i];
        value->setAttribute (valueNameAttribute, key);

        // Stored as an element, as juce::PropertiesFile stores a value that is XML.
        if (key == deliveriesKey)
            if (auto xml = juce::parseXML (all.getAllValues()[i]))
            {
                value->addChildElement (xml.release());
                continue;
            }

        value->setAttribute (valueAttribute, all.getAllValues()[i]);
    }

    return document.toString();
}

void ApplicationSettings::handleAsyncUpdate()
{
    // Every change of one message-loop pass arrives here once.
    write();
}

void ApplicationSettings::write()
{
    storeDeliveries();

    if (file == juce::File() || !properties->needsToBeSaved())
        return;

    properties->setNeedsToBeSaved (false);

    auto job = [target = file, document = createDocument()]
    {
        const auto utf8 = document.toUTF8();
        // The folder may have been removed since the start; a failure leaves the old file, and the
        // settings stay in memory for the next write.
        target.getParentDirectory().createDirectory();
        return atomicFile::write (target, utf8.getAddress(), utf8.sizeInBytes() - 1).wasOk();
    };

    if (writer == nullptr)
        job();
    else
        writer->post ([job] { job(); });
}

bool ApplicationSettings::flush()
{
    storeDeliveries();

    if (file == juce::File())
        return false;

    if (!properties->needsToBeSaved())
        return true;

    if (writer != nullptr)
        writer->waitUntilIdle();

    properties->setNeedsToBeSaved (false);

    const auto document = createDocument();
    const auto utf8 = document.toUTF8();
    file.getParentDirectory().createDirectory();
    return atomicFile::write (file, utf8.getAddress(), utf8.sizeInBytes() - 1).wasOk();
}
