#include "VaxoTopBar.h"

#include "AboutWindow.h"
#include "BinaryData.h"

namespace
{
const juce::Colour chooserBackground{0xff000000};
const juce::Colour aboutButtonColour{0xff000000};
const juce::Colour outlineColour{0xfff2f2f7};

const juce::String chooserName{"DeviceConnectionCombo"};
const juce::String nothingChosenText{"Select MIDI Device"};
const juce::String noDevicesText{"No Devices Found"};
const juce::String aboutButtonText{"about"};
const juce::String aboutTitle{"About"};
const juce::String versionText{JUCE_APPLICATION_VERSION_STRING};
const juce::String productName{"vaxo"};

constexpr float outlineX = 0.005f, outlineY = 0.125f, outlineInset = 0.01f, outlineHeight = 0.75f;
constexpr float outlineCornerSize = 10.0f, outlineThickness = 1.0f;

constexpr float logoX = 0.9f, logoY = 0.35f, logoWidth = 0.1f, logoHeight = 0.3f;

constexpr float presetBarX = 0.0f, presetBarY = 0.0625f, presetBarWidth = 0.35f, presetBarHeight = 0.875f;
constexpr float chooserX = 0.355f, chooserY = 0.2f, chooserWidth = 0.29f, chooserHeight = 0.6f;
constexpr float aboutX = 0.65f, aboutY = 0.2f, aboutWidth = 0.05f, aboutHeight = 0.6f;

// An item id of 0 means "no item" to a combo box, so ids count list positions from one.
constexpr int firstItemId = 1;
} // namespace

VaxoTopBar::VaxoTopBar (ControllerState* state, MidiOutputs& midiOutputsToUse) : midiOutputs (midiOutputsToUse)
{
    logo = juce::Drawable::createFromImageData (BinaryData::VAXOLogo_svg, BinaryData::VAXOLogo_svgSize);

    presetManager = std::make_unique<PresetManagerUI> (productName);
    presetBar = std::make_unique<PresetBar> (state, presetManager.get());
    addAndMakeVisible (*presetBar);

    addAndMakeVisible (deviceCombo);
    deviceCombo.setColour (juce::ComboBox::backgroundColourId, chooserBackground);
    deviceCombo.setTextWhenNothingSelected (nothingChosenText);
    deviceCombo.setTextWhenNoChoicesAvailable (noDevicesText);
    deviceCombo.setJustificationType (juce::Justification::centred);
    deviceCombo.setName (chooserName);
    deviceCombo.addListener (this);

    addAndMakeVisible (aboutButton);
    aboutButton.setColour (juce::TextButton::buttonColourId, aboutButtonColour);
    aboutButton.setButtonText (aboutButtonText);
    aboutButton.addListener (this);

    // Presses on the chooser and on its inner label reach the chooser first, then this listener.
    addMouseListener (this, true);
}

VaxoTopBar::~VaxoTopBar()
{
    removeMouseListener (this);
    aboutButton.removeListener (this);
    deviceCombo.removeListener (this);
}

int VaxoTopBar::getChosenDevicePosition() const
{
    // Item ids are list positions plus one, so an output skipped for its empty name cannot shift
    // the choice onto its neighbour.
    return deviceCombo.getSelectedId() - firstItemId;
}

void VaxoTopBar::mouseDown (const juce::MouseEvent& e)
{
    const auto* pressed = e.originalComponent;
    if (pressed != &deviceCombo && (pressed == nullptr || pressed->getParentComponent() != &deviceCombo))
        return;

    // The chooser shows its menu asynchronously after this press, so the menu shows this list.
    const auto outputs = midiOutputs.getAvailableDevices();
    deviceCombo.clear (juce::dontSendNotification);

    for (int position = 0; position < outputs.size(); ++position)
        deviceCombo.addItem (outputs.getReference (position).name, position + firstItemId); // empty names are skipped
}

void VaxoTopBar::comboBoxChanged (juce::ComboBox* comboBoxThatHasChanged)
{
    if (comboBoxThatHasChanged != &deviceCombo)
        return;

    availableOutputs = midiOutputs.getAvailableDevices();

    // The chosen output is opened once and released at once, so nothing holds it between uploads;
    // the upload opens it anew. A failure here is silent, as the upload reports its own.
    const auto position = getChosenDevicePosition();
    const auto chosen = juce::isPositiveAndBelow (position, availableOutputs.size())
                            ? availableOutputs.getReference (position)
                            : juce::MidiDeviceInfo();
    midiOutputs.openDevice (chosen.identifier).reset();
}

void VaxoTopBar::buttonClicked (juce::Button* button)
{
    if (button != &aboutButton)
        return;

    AboutWindow about (aboutTitle, versionText, getParentComponent());
    about.runModalLoop();
}

void VaxoTopBar::paint (juce::Graphics& g)
{
    const auto width = (float) getWidth();
    const auto height = (float) getHeight();

    g.setColour (outlineColour);
    g.drawRoundedRectangle (outlineX * width, outlineY * height, width - outlineInset * width, outlineHeight * height,
                            outlineCornerSize, outlineThickness);

    if (logo == nullptr)
        return;

    const juce::Rectangle<float> logoArea (logoX * width, logoY * height, logoWidth * width, logoHeight * height);
    if (logoArea.isEmpty())
        return;

    logo->setTransformToFit (logoArea, juce::RectanglePlacement::centred);
    logo->draw (g, 1.0f);
}

void VaxoTopBar::resized()
{
    presetBar->setBoundsRelative (presetBarX, presetBarY, presetBarWidth, presetBarHeight);
    deviceCombo.setBoundsRelative (chooserX, chooserY, chooserWidth, chooserHeight);
    aboutButton.setBoundsRelative (aboutX, aboutY, aboutWidth, aboutHeight);
}
