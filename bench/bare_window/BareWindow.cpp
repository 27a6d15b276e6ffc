// The yardstick for start-up: the least a JUCE program with one 800 x 600 document window does,
// built from the same JUCE libraries and flags as vaxo, and set up the way JUCE's own application
// template sets up its window.
#include <juce_gui_basics/juce_gui_basics.h>

class BareWindowApplication final : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return "bare"; }
    const juce::String getApplicationVersion() override { return "1.0"; }

    void initialise (const juce::String&) override { window = std::make_unique<Window>(); }

    void shutdown() override { window.reset(); }

private:
    class Window final : public juce::DocumentWindow
    {
    public:
        Window() : DocumentWindow ("bare", juce::Colours::black, DocumentWindow::allButtons)
        {
            setUsingNativeTitleBar (true);
            auto* content = new juce::Component();
            content->setSize (800, 600);
            setContentOwned (content, true);
            setResizable (true, true);
            centreWithSize (getWidth(), getHeight());
            setVisible (true);
        }

        void closeButtonPressed() override { juce::JUCEApplication::getInstance()->systemRequestedQuit(); }
    };

    std::unique_ptr<Window> window;
};

START_JUCE_APPLICATION (BareWindowApplication)
