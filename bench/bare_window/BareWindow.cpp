// The yardstick for start-up: what JUCE's own application template does, built from the same
// JUCE libraries and flags as vaxo. One 800 x 600 document window whose content says "Hello
// World!" in the default font, so that, like every real program, it finds and loads a typeface
// the first time it paints.
//
// Built a second time with BARE_WINDOW_MIDI_AND_XML, it also does the least a MIDI editor that
// keeps its files in XML must do before its window shows: list the MIDI outputs and inputs and
// parse a small XML document with libxml2.
#include <juce_gui_basics/juce_gui_basics.h>

#if BARE_WINDOW_MIDI_AND_XML
#include <juce_audio_devices/juce_audio_devices.h>
#include <libxml/parser.h>

namespace
{
// How many ports and elements were found; printed nowhere, kept so that nothing is optimised away.
volatile int found = 0;

void listMidiAndParseXml()
{
    found = juce::MidiOutput::getAvailableDevices().size() + juce::MidiInput::getAvailableDevices().size();

    static constexpr char document[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                       "<settings><device name=\"out\"/><window place=\"0 0 800 600\"/></settings>\n";

    if (auto* parsed = xmlReadMemory (document, (int) sizeof (document) - 1, nullptr, nullptr, XML_PARSE_NONET))
    {
        found = found + (int) xmlChildElementCount (xmlDocGetRootElement (parsed));
        xmlFreeDoc (parsed);
    }
}
} // namespace
#endif

class BareWindowApplication final : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return "bare"; }
    const juce::String getApplicationVersion() override { return "1.0"; }
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise (const juce::String&) override
    {
#if BARE_WINDOW_MIDI_AND_XML
        listMidiAndParseXml();
#endif
        window = std::make_unique<Window> (getApplicationName());
    }

    void shutdown() override { window.reset(); }

    void systemRequestedQuit() override { quit(); }

private:
    class Content final : public juce::Component
    {
    public:
        Content() { setSize (800, 600); }

        void paint (juce::Graphics& g) override
        {
            g.fillAll (getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId));
            g.setFont (juce::Font (16.0f));
            g.setColour (juce::Colours::white);
            g.drawText ("Hello World!", getLocalBounds(), juce::Justification::centred, true);
        }
    };

    class Window final : public juce::DocumentWindow
    {
    public:
        explicit Window (const juce::String& name)
            : DocumentWindow (name,
                              juce::Desktop::getInstance().getDefaultLookAndFeel().findColour (
                                  juce::ResizableWindow::backgroundColourId),
                              DocumentWindow::allButtons)
        {
            setUsingNativeTitleBar (true);
            setContentOwned (new Content(), true);
            setResizable (true, true);
            centreWithSize (getWidth(), getHeight());
            setVisible (true);
        }

        void closeButtonPressed() override { juce::JUCEApplication::getInstance()->systemRequestedQuit(); }
    };

    std::unique_ptr<Window> window;
};

START_JUCE_APPLICATION (BareWindowApplication)
