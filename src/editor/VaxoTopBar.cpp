#include "VaxoTopBar.h"

#include "ui/Palette.h"

#include "AboutWindow.h"
#include "BinaryData.h"
#include "device/RememberedDevice.h"

namespace
{

const juce::String chooserName{"DeviceConnectionCombo"};
const juce::String nothingChosenText{"Select MIDI Device"};
const juce::String noDevicesText{"No Devices Found"};
const juce::String chooserTooltip{"The MIDI output of the unit, which UPLOAD sends to; remembered for the next start"};
// The words vaxo-cli uses for the same failure.
const juce::String midiUnavailablePrefix{"The MIDI system is not available: "};
// What the narrow box itself says then; its menu and tooltip give the reason.
const juce::String midiUnavailableShortText{"MIDI not available"};
const juce::String aboutButtonText{"about"};
const juce::String aboutTitle{"About"};
const juce::String versionText{JUCE_APPLICATION_VERSION_STRING};
const juce::String productName{"vaxo"};

constexpr float outlineX = 0.005f, outlineY = 0.125f, outlineInset = 0.01f, outlineHeight = 0.75f;
constexpr float outlineCornerSize = 10.0f, outlineThickness = 1.0f;

constexpr float logoX = 0.9f, logoY = 0.35f, logoWidth = 0.1f, logoHeight = 0.3f;

const juce::String overviewButtonText{"overview"};
const juce::String compareButtonText{"compare"};

// An item id of 0 means "no item" to a combo box, so ids count list positions from one.
constexpr int firstItemId = 1;
// The item that names a chosen output missing from the list; far above any list position.
constexpr int notConnectedItemId = 1 << 24;
const juce::String notConnectedSuffix{" (not connected)"};

} // namespace

VaxoTopBar::VaxoTopBar (ControllerState* state, MidiOutputs& midiOutputsToUse, ApplicationSettings& settingsToUse,
                        const UploadHistory* history)
    : midiOutputs (midiOutputsToUse), settings (settingsToUse), chosenOutput (settingsToUse.getChosenOutput())
{
    logo = juce::Drawable::createFromImageData (BinaryData::VAXOLogo_svg, BinaryData::VAXOLogo_svgSize);

    presetManager = std::make_unique<PresetManagerUI> (productName);
    presetBar = std::make_unique<PresetBar> (state, presetManager.get(), history);
    addAndMakeVisible (*presetBar);

    addAndMakeVisible (deviceCombo);
    deviceCombo.setColour (juce::ComboBox::backgroundColourId, palette::background);
    deviceCombo.setTextWhenNothingSelected (nothingChosenText);
    deviceCombo.setTextWhenNoChoicesAvailable (noDevicesText);
    deviceCombo.setJustificationType (juce::Justification::centred);
    deviceCombo.setName (chooserName);
    deviceCombo.setTooltip (chooserTooltip);
    deviceCombo.onChange = [this] { outputChosen(); };

    const auto dressButton = [this] (juce::TextButton& button, const juce::String& text, std::function<void()> onClick)
    {
        addAndMakeVisible (button);
        button.setColour (juce::TextButton::buttonColourId, palette::background);
        button.setButtonText (text);
        button.onClick = std::move (onClick);
    };

    dressButton (aboutButton, aboutButtonText,
                 [this]
                 {
                     AboutWindow about (aboutTitle, versionText, getParentComponent());
                     about.runModalLoop();
                 });
    aboutButton.setTooltip ("The editor's version, licences and support address");

    dressButton (overviewButton, overviewButtonText,
                 [this] { juce::NullCheckedInvocation::invoke (onOverviewClicked); });
    overviewButton.setComponentID ("overviewButton");

    dressButton (compareButton, compareButtonText, [this] { juce::NullCheckedInvocation::invoke (onCompareClicked); });
    compareButton.setComponentID ("compareButton");
    compareButton.setTooltip ("Compare with a preset, a .preset or .syx file, the last upload or the factory "
                              "configuration: the controls that differ are outlined and the differences listed");

    // Presses on the chooser and on its inner label reach the chooser first, then this listener.
    addMouseListener (this, true);

    // The remembered output is chosen again at once when it is there.
    showOutputs (midiOutputs.getAvailableDevices());
    startTimer (pollIntervalMilliseconds);
}

VaxoTopBar::~VaxoTopBar()
{
    stopTimer();
    removeMouseListener (this);
}

void VaxoTopBar::timerCallback() { pollOutputs(); }

void VaxoTopBar::setPollInterval (int milliseconds)
{
    if (milliseconds > 0)
        startTimer (milliseconds);
    else
        stopTimer();
}

void VaxoTopBar::pollOutputs()
{
    const auto outputs = midiOutputs.getAvailableDevices();

    // Refilling the chooser under an open menu would give the menu's item ids new meanings; the
    // next poll catches up once the menu has closed.
    if (outputs == listedOutputs || deviceCombo.isPopupActive())
        return;

    showOutputs (outputs);
}

void VaxoTopBar::showOutputs (const juce::Array<juce::MidiDeviceInfo>& outputs)
{
    const auto before = std::make_pair (chosenOutput, chosenPosition >= 0);

    listedOutputs = outputs;
    deviceCombo.clear (juce::dontSendNotification);

    // An empty list because the system's MIDI service is missing is no "No Devices Found": the
    // user can do something about a missing sequencer or permission once told of it.
    const auto unavailableBefore = midiUnavailableText;
    midiUnavailableText =
        outputs.isEmpty() ? describeMidiUnavailable (midiOutputs.getUnavailableReason()) : juce::String();
    deviceCombo.setTextWhenNoChoicesAvailable (midiUnavailableText.isNotEmpty() ? midiUnavailableText : noDevicesText);
    deviceCombo.setTooltip (midiUnavailableText.isNotEmpty() ? midiUnavailableText : chooserTooltip);
    deviceCombo.setTextWhenNothingSelected (midiUnavailableText.isNotEmpty() ? midiUnavailableShortText
                                                                             : nothingChosenText);

    for (int position = 0; position < outputs.size(); ++position)
        deviceCombo.addItem (outputs.getReference (position).name, position + firstItemId); // empty names are skipped

    chosenPosition = findRememberedDevice (outputs, chosenOutput);

    if (chosenPosition >= 0)
    {
        // Found by its name under a new identifier: that identifier is the one to remember now.
        if (outputs.getReference (chosenPosition) != chosenOutput)
        {
            chosenOutput = outputs.getReference (chosenPosition);
            settings.setChosenOutput (chosenOutput);
        }

        deviceCombo.setSelectedId (chosenPosition + firstItemId, juce::dontSendNotification);
    }
    else if (chosenOutput.name.isNotEmpty())
    {
        // Shown, but not offered: choosing an output that is not there would do nothing.
        deviceCombo.addItem (chosenOutput.name + notConnectedSuffix, notConnectedItemId);
        deviceCombo.setItemEnabled (notConnectedItemId, false);
        deviceCombo.setSelectedId (notConnectedItemId, juce::dontSendNotification);
    }

    // The chooser's text is fitted to its width when it is laid out; a new text is fitted anew.
    deviceCombo.resized();

    if ((before != std::make_pair (chosenOutput, chosenPosition >= 0) || unavailableBefore != midiUnavailableText) &&
        onChosenOutputChanged != nullptr)
        onChosenOutputChanged();
}

juce::String VaxoTopBar::describeMidiUnavailable (const juce::String& reason)
{
    return reason.isEmpty() ? juce::String() : midiUnavailablePrefix + reason;
}

void VaxoTopBar::mouseDown (const juce::MouseEvent& e)
{
    const auto* pressed = e.originalComponent;
    if (pressed != &deviceCombo && (pressed == nullptr || pressed->getParentComponent() != &deviceCombo))
        return;

    // The chooser shows its menu asynchronously after this press, so the menu shows this list.
    showOutputs (midiOutputs.getAvailableDevices());
}

void VaxoTopBar::outputChosen()
{
    const auto id = deviceCombo.getSelectedId();
    if (id == notConnectedItemId)
        return;

    // The item stands for the entry of the list it was made from.
    const auto position = id - firstItemId;
    chosenOutput = juce::isPositiveAndBelow (position, listedOutputs.size()) ? listedOutputs.getReference (position)
                                                                             : juce::MidiDeviceInfo();
    chosenPosition = chosenOutput.identifier.isNotEmpty() || chosenOutput.name.isNotEmpty() ? position : -1;
    settings.setChosenOutput (chosenOutput);

    // The chosen output is opened once and released at once, so nothing holds it between uploads;
    // the upload opens it anew. A failure here is silent, as the upload reports its own.
    midiOutputs.openDevice (chosenOutput.identifier).reset();

    juce::NullCheckedInvocation::invoke (onChosenOutputChanged);
}

void VaxoTopBar::paint (juce::Graphics& g)
{
    const auto width = (float) getWidth();
    const auto height = (float) getHeight();

    g.setColour (palette::foreground);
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
    presetBar->setBoundsRelative (0.0f, 0.0625f, 0.35f, 0.875f);
    deviceCombo.setBoundsRelative (0.355f, 0.2f, 0.16f, 0.6f);
    // Then compare and overview, between the output chooser and "about"; right of "about" lie the
    // input chooser and the unit check.
    compareButton.setBoundsRelative (0.52f, 0.2f, 0.06f, 0.6f);
    overviewButton.setBoundsRelative (0.585f, 0.2f, 0.06f, 0.6f);
    aboutButton.setBoundsRelative (0.65f, 0.2f, 0.05f, 0.6f);
}
