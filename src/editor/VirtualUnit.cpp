/*
 * Adds a software MIDI device, the virtual unit, to the system's output and input lists. Opening
 * it as an output feeds each sent message into the UnitModel; opening it as an input stores the
 * caller's callback in `listening`, and the returned Input clears it again when destroyed. Every
 * other identifier goes straight to the system's objects. The Panel turns fader moves, button
 * presses and bank choices into model calls and hands the messages those return to send, which
 * delivers them to `listening`. placeWindow measures both windows with their frames and leaves the
 * choice of side to placeBeside.
 */
#include "VirtualUnit.h"

#include "ui/Palette.h"

#include <array>

const juce::String VirtualUnit::deviceName{"VAXO (virtual)"};
const juce::String VirtualUnit::deviceIdentifier{"vaxo-virtual-unit"};

namespace
{
constexpr int panelWidth = 320, panelHeight = 360;
constexpr int margin = 12;
constexpr int rowHeight = 28;

// The system's devices and the virtual unit after them.
juce::Array<juce::MidiDeviceInfo> withVirtualUnit (juce::Array<juce::MidiDeviceInfo> devices)
{
    devices.add ({VirtualUnit::deviceName, VirtualUnit::deviceIdentifier});
    return devices;
}
} // namespace

//==============================================================================
class VirtualUnit::Outputs final : public MidiOutputs
{
public:
    Outputs (VirtualUnit& ownerToUse, MidiOutputs& systemToUse) : owner (ownerToUse), system (systemToUse) {}

    juce::Array<juce::MidiDeviceInfo> getAvailableDevices() override
    {
        return withVirtualUnit (system.getAvailableDevices());
    }

    std::unique_ptr<Output> openDevice (const juce::String& identifier) override
    {
        // Any identifier but the virtual one is the system's, so opening it is left wholly to the
        // system's outputs.
        if (identifier != deviceIdentifier)
            return system.openDevice (identifier);

        struct ToTheModel final : Output
        {
            explicit ToTheModel (UnitModel& m) : model (m) {}
            void sendMessageNow (const juce::MidiMessage& message) override { model.receive (message); }
            UnitModel& model;
        };
        // Each open makes a new Output that calls the model at once, on the sending thread;
        // nothing here limits how many are open.
        return std::make_unique<ToTheModel> (owner.model);
    }

private:
    VirtualUnit& owner;
    MidiOutputs& system;
};

class VirtualUnit::Inputs final : public MidiInputs
{
public:
    Inputs (VirtualUnit& ownerToUse, MidiInputs& systemToUse) : owner (ownerToUse), system (systemToUse) {}

    juce::Array<juce::MidiDeviceInfo> getAvailableDevices() override
    {
        return withVirtualUnit (system.getAvailableDevices());
    }

    std::unique_ptr<Input> openDevice (const juce::String& identifier, Callback& callback) override
    {
        if (identifier != deviceIdentifier)
            return system.openDevice (identifier, callback);

        // Only one input may hear the unit: while `listening` is set, a second open gets a null
        // Input.
        if (owner.listening != nullptr)
            return {};

        struct FromTheModel final : Input
        {
            explicit FromTheModel (VirtualUnit& o) : unit (o) {}
            // Clearing the callback here lets the device be opened again and makes send drop
            // messages instead of calling a destroyed callback.
            ~FromTheModel() override { unit.listening = nullptr; }
            VirtualUnit& unit;
        };
        owner.listening = &callback;
        return std::make_unique<FromTheModel> (owner);
    }

private:
    VirtualUnit& owner;
    MidiInputs& system;
};

//==============================================================================
// The unit's controls: a bank chooser, four faders and four buttons that send while held.
class VirtualUnit::Panel final : public juce::Component
{
public:
    explicit Panel (VirtualUnit& unitToUse) : unit (unitToUse)
    {
        addAndMakeVisible (bank);
        for (int b = 0; b < UnitConfiguration::numBanks; ++b)
            bank.addItem ("Bank " + UnitConfiguration::bankName (b), b + 1);
        // ComboBox ids start at 1 because 0 means nothing selected, so bank b is item b + 1 here
        // and in onChange.
        bank.setSelectedId (unit.model.getBank() + 1, juce::dontSendNotification);
        bank.onChange = [this] { unit.model.setBank (bank.getSelectedId() - 1); };

        for (size_t i = 0; i < faders.size(); ++i)
        {
            auto& fader = faders[i];
            addAndMakeVisible (fader);
            fader.setSliderStyle (juce::Slider::LinearVertical);
            fader.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
            fader.setRange (0.0, 1.0, 0.0);
            // The model numbers faders from 1; the value is continuous in 0..1, since the interval
            // is 0.
            fader.onValueChange = [this, i] { unit.send (unit.model.moveFader ((int) i + 1, faders[i].getValue())); };

            auto& button = buttons[i];
            addAndMakeVisible (button);
            button.setButtonText ("B" + juce::String ((int) i + 1));
            button.onStateChange = [this, i]
            {
                // onStateChange also fires on hover changes; comparing with `held` sends only on a
                // real press or release, once each.
                if (buttons[i].isDown() == held[i])
                    return;

                held[i] = buttons[i].isDown();
                unit.send (held[i] ? unit.model.pressButton ((int) i + 1) : unit.model.releaseButton ((int) i + 1));
            };
        }

        setSize (panelWidth, panelHeight);
    }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (palette::background);
        g.setColour (palette::foreground);
        g.drawFittedText ("Move a fader or hold a button: the editor hears it on " + deviceName + ".",
                          getLocalBounds().reduced (margin).removeFromBottom (rowHeight * 2),
                          juce::Justification::centred, 2);
    }

    void resized() override
    {
        auto area = getLocalBounds().reduced (margin);
        area.removeFromBottom (rowHeight * 2);
        bank.setBounds (area.removeFromTop (rowHeight));
        area.removeFromTop (margin);
        auto buttonRow = area.removeFromTop (rowHeight);
        area.removeFromTop (margin);
        // With the fixed width 320 and margin 12, the columns are (320 - 24) / 4 = 74 pixels,
        // shared by each button above its fader.
        const auto column = area.getWidth() / (int) faders.size();

        for (size_t i = 0; i < faders.size(); ++i)
        {
            buttons[i].setBounds (buttonRow.removeFromLeft (column).reduced (margin / 2, 0));
            faders[i].setBounds (area.removeFromLeft (column));
        }
    }

private:
    VirtualUnit& unit;
    juce::ComboBox bank;
    std::array<juce::Slider, 4> faders;
    std::array<juce::TextButton, 4> buttons;
    std::array<bool, 4> held{};
};

namespace
{
class PanelWindow final : public juce::DocumentWindow
{
public:
    explicit PanelWindow (std::unique_ptr<juce::Component> panel)
        : DocumentWindow (VirtualUnit::deviceName, palette::background, DocumentWindow::closeButton)
    {
        setUsingNativeTitleBar (true);
        // The window owns the panel from here and sizes itself to it.
        setContentOwned (panel.release(), true);
        setResizable (false, false);
    }

    // Hides instead of deleting, because the caller owns the window and may show it again.
    void closeButtonPressed() override { setVisible (false); }
};
} // namespace

//==============================================================================
VirtualUnit::VirtualUnit (MidiOutputs& systemOutputs, MidiInputs& systemInputs)
    : outputs (std::make_unique<Outputs> (*this, systemOutputs)),
      inputs (std::make_unique<Inputs> (*this, systemInputs))
{
}

VirtualUnit::~VirtualUnit() = default;

MidiOutputs& VirtualUnit::getOutputs() noexcept { return *outputs; }
MidiInputs& VirtualUnit::getInputs() noexcept { return *inputs; }

std::unique_ptr<juce::DocumentWindow> VirtualUnit::createWindow()
{
    return std::make_unique<PanelWindow> (std::make_unique<Panel> (*this));
}

juce::Rectangle<int> VirtualUnit::placeBeside (juce::Rectangle<int> window, juce::Rectangle<int> editor,
                                               juce::Rectangle<int> area)
{
    // The first choice is the editor's right side, with the tops aligned.
    auto placed = window.withPosition (editor.getRight(), editor.getY());

    // With the area 0..1920, the editor at 1200..1800 and a window 400 wide, the right side ends
    // at 2200, past 1920, and 1200 - 400 = 800 is not below 0, so the window goes to x 800.
    if (placed.getRight() > area.getRight() && editor.getX() - window.getWidth() >= area.getX())
        placed.setX (editor.getX() - window.getWidth());
    else if (placed.getRight() > area.getRight())
        // No room on either side: over the editor's lower corner, clear of its top bar, where the
        // outputs and inputs are chosen.
        placed.setY (area.getBottom() - window.getHeight());

    // Moves the result inside the area, so a window on the right or left that sticks out above or
    // below is shifted back in.
    return placed.constrainedWithin (area);
}

void VirtualUnit::placeWindow (juce::DocumentWindow& window, const juce::Component& editorWindow)
{
    const auto frameOf = [] (const juce::Component& component)
    {
        // A window without a peer or reported frame counts as frameless, so its screen bounds are
        // used as they are.
        if (auto* peer = component.getPeer())
            if (const auto frame = peer->getFrameSizeIfPresent())
                return *frame;
        return juce::BorderSize<int>();
    };

    const auto editorBounds = frameOf (editorWindow).addedTo (editorWindow.getScreenBounds());
    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (editorBounds);
    if (display == nullptr)
        return;

    const auto frame = frameOf (window);
    const auto placed = placeBeside (frame.addedTo (window.getScreenBounds()), editorBounds, display->userArea);
    // The placement is worked out on the outer frame, then the frame is taken off again because
    // setBounds places the content.
    window.setBounds (frame.subtractedFrom (placed));
}

void VirtualUnit::send (const std::vector<juce::MidiMessage>& messages)
{
    // With no input open, the panel's messages are dropped.
    if (listening != nullptr)
        for (const auto& message : messages)
            listening->handleIncomingMidiMessage (message);
}
