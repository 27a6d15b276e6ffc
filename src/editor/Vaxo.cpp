#include "Vaxo.h"

#include "ui/Palette.h"

#include "ValueMarks.h"
#include "device/ConfigurationMessages.h"
#include "device/Upload.h"
#include "model/ControlRanges.h"
#include "model/Defaults.h"
#include "model/Identifiers.h"
#include "model/ParameterTable.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

namespace
{
const juce::Colour emptyTextColour = palette::foreground.darker (0.4f);
const juce::Colour brightnessTrackColour = palette::foreground.darker (1.0f);

// Radio groups of the three button rows.
constexpr int bankRadioGroup = 1234;
constexpr int resolutionRadioGroup = 12;
constexpr int viewRadioGroup = 34;

constexpr int midiChannelMax = 16;
constexpr int brightnessMin = 1;
constexpr int brightnessMax = 100;
// The display dims in steps of three percent; the button LEDs in steps of one.
constexpr int screenBrightnessStep = 3;
constexpr int ledBrightnessStep = 1;
constexpr int brightnessTextBoxWidth = 90;
constexpr int brightnessTextBoxHeight = 24;

// The second controller of a 14-bit pair carries the least significant part, 32 above the first.
constexpr int lsbControllerOffset = 32;
constexpr int range7BitMax = 127;
constexpr int max14BitController = 31;
constexpr int valuesPerMsb = 128;

constexpr int rangePopupHoverMilliseconds = 2000;

constexpr float minMaxLabelPointHeight = 10.0f;
constexpr float smallestCaptionHorizontalScale = 0.75f;
constexpr int captionGap = 4;
constexpr float controlLabelPointHeight = 15.0f;
constexpr float sectionLabelPointHeight = 13.0f;

const juce::String uploadText{"UPLOAD"};
const juce::String historyFailureTitle{"Error while Keeping the upload history"};
const juce::String factoryConfigurationName{"Factory"};
const juce::String editedSuffix{" (edited)"};

const juce::String ccSuffix{" CC"};
const juce::String noteSuffix{" NOTE"};

const std::array<const char*, 4> bankNames{"A", "B", "C", "D"};
const std::array<const char*, 8> controlNames{"F1", "F2", "F3", "F4", "B1", "B2", "B3", "B4"};

// Layout, as fractions of the editor's width (x, w) and height (y, h).
constexpr float topBarHeight = 0.05f;
constexpr float faceplateAreaTop = 0.1f;
constexpr float previewGap = 4.0f;
constexpr float faceplateHeightFraction = 0.625f;
// The faceplate drawing's width over its height, so that the minimum box keeps its proportions.
constexpr float faceplateAspect = 0.61030143f;

constexpr float stripButtonWidth = 0.0625f;
const juce::Rectangle<float> bankStrip{0.05f, 0.09f, 0.25f, 0.075f};
const juce::Rectangle<float> resolutionStrip{0.175f, 0.25f, 0.25f, 0.04f};
const juce::Rectangle<float> viewStrip{0.175f, 0.31f, 0.25f, 0.04f};

const juce::Rectangle<float> bankLabelArea{0.075f, 0.15f, 0.2f, 0.1f};
const juce::Rectangle<float> midiChannelSliderArea{0.45f, 0.09f, 0.1f, 0.075f};
const juce::Rectangle<float> midiChannelLabelArea{0.45f, 0.1725f, 0.1f, 0.0375f};
const juce::Rectangle<float> uploadButtonArea{0.7f, 0.09f, 0.1f, 0.075f};
const juce::Rectangle<float> resetButtonArea{0.85f, 0.09f, 0.1f, 0.075f};
const juce::Rectangle<float> brightnessLabelArea{0.69f, 0.18f, 0.25f, 0.07f};
const juce::Rectangle<float> screenBrightnessArea{0.69f, 0.23f, 0.26f, 0.07f};
const juce::Rectangle<float> ledBrightnessArea{0.69f, 0.29f, 0.26f, 0.07f};
const juce::Rectangle<float> resolutionLabelArea{0.045f, 0.25f, 0.25f, 0.04f};
const juce::Rectangle<float> defaultViewLabelArea{0.045f, 0.31f, 0.25f, 0.04f};

// Columns 0 and 1 lie left of the faceplate, 2 and 3 right of it; the faceplate is never wider
// than the gap between them, less a margin on each side.
constexpr float faceplateGapWidth = 0.38f;

const std::array<float, 4> columnLeft{0.05f, 0.2f, 0.7f, 0.85f};
constexpr float columnWidth = 0.1f;
constexpr float captionHeight = 0.0375f;
constexpr float incDecHeight = 0.075f;
constexpr float buttonTextTop = 0.37375f;
constexpr float buttonCcTop = 0.415f;
constexpr float buttonLabelTop = 0.4975f;
constexpr float faderTextTop = 0.59875f;
constexpr float faderCcTop = 0.64f;
constexpr float faderLabelTop = 0.7225f;
constexpr float rangeTop = 0.76375f;
constexpr float rangeHeight = 0.1875f;
constexpr float minLabelTop = 0.91375f;
constexpr float minMaxLabelShift = 0.03f;

juce::Slider makeIncDecSlider() { return juce::Slider (juce::Slider::IncDecButtons, juce::Slider::TextBoxBelow); }
juce::Slider makeRangeSlider() { return juce::Slider (juce::Slider::TwoValueVertical, juce::Slider::NoTextBox); }

// A parameter that has no value to show: undefined, or void when even its bank's list was missing.
bool isMissing (const juce::var& value) { return value.isUndefined() || value.isVoid(); }

// An on/off value as the unit receives it: "true" in a preset file is 0 to the unit, and 0.5 is 0.
bool isOn (const juce::var& value) { return controlRanges::wholeNumberAsSent (value) != 0; }

// Where a control stands for a stored number: the number, within the control's range. A value that
// is no number at all (NaN) stands where 0 would, as the upload reads it. The stored value stays as
// it is, and a control that cannot stand at it shows it in its text (see ValueMarks).
double shownNumber (const juce::var& stored, double minimum, double maximum)
{
    const auto number = (double) stored;
    return juce::jlimit (minimum, maximum, std::isnan (number) ? 0.0 : number);
}

double shownNumber (const juce::var& stored, const juce::Slider& slider)
{
    return shownNumber (stored, slider.getMinimum(), slider.getMaximum());
}

// The unit shows five characters of a name, and a multi-line, word-wrapped field lays out all
// it holds on every change: a long word without spaces there takes many seconds. A field shows this much
// of a stored text at most; the stored text stays whole.
constexpr size_t maxShownTextLength = (size_t) controlRanges::maxTextLength;

juce::String shownText (const juce::var& stored)
{
    return juce::String (stored.toString().getCharPointer(), maxShownTextLength);
}

void dressToggleButton (juce::TextButton& button, int radioGroup, int connectedEdges, const juce::String& name,
                        const juce::String& text)
{
    button.setClickingTogglesState (true);
    button.setRadioGroupId (radioGroup);
    button.setColour (juce::TextButton::buttonColourId, palette::background);
    button.setColour (juce::TextButton::buttonOnColourId, palette::foreground);
    button.setColour (juce::TextButton::textColourOnId, palette::toggleOnText);
    button.setConnectedEdges (connectedEdges);
    button.setName (name);
    button.setButtonText (text);
}

void dressSectionLabel (juce::Label& label, const juce::Font& labelFont, const juce::String& text)
{
    label.setFont (labelFont.withPointHeight (sectionLabelPointHeight));
    label.setColour (juce::Label::textColourId, palette::foreground);
    label.setJustificationType (juce::Justification::centredLeft);
    label.setText (text, juce::dontSendNotification);
}

void dressBrightnessSlider (juce::Slider& slider, int step, const juce::String& suffix)
{
    slider.setSliderStyle (juce::Slider::LinearHorizontal);
    slider.setColour (juce::Slider::thumbColourId, palette::foreground);
    slider.setColour (juce::Slider::trackColourId, brightnessTrackColour);
    slider.setRange (brightnessMin, brightnessMax, step);
    slider.setTextValueSuffix (suffix);
    slider.setTextBoxStyle (juce::Slider::TextBoxRight, false, brightnessTextBoxWidth, brightnessTextBoxHeight);
}

// Text typed into a number box that holds no number leaves the value as it is: JUCE would read it
// as 0 and write that into the model.
void keepValueOnTextThatIsNoNumber (juce::Slider& slider)
{
    slider.valueFromTextFunction = [&slider] (const juce::String& text)
    {
        auto trimmed = text.trim();
        while (trimmed.startsWithChar ('+'))
            trimmed = trimmed.substring (1).trimStart();

        const auto number = trimmed.initialSectionContainingOnly ("0123456789.,-");
        return number.containsAnyOf ("0123456789") ? number.getDoubleValue() : slider.getValue();
    };
}

// The horizontal scale, at most 1, at which the label's text in its font fits before `textRight`.
float fittingHorizontalScale (const juce::Label& label, const juce::Font& font, int textRight)
{
    const auto available =
        (float) (juce::jmin (label.getRight(), textRight) - label.getX() - label.getBorderSize().getLeftAndRight());
    const auto width = font.withHorizontalScale (1.0f).getStringWidthFloat (label.getText());
    return width > available && width > 0.0f ? available / width : 1.0f;
}

// A slider hands its tooltip to its buttons and text box only when they are made; these are
// made already, and the pointer rests on them rather than on the slider.
void setSliderTooltip (juce::Slider& slider, const juce::String& tip)
{
    slider.setTooltip (tip);
    for (auto* child : slider.getChildren())
        if (auto* client = dynamic_cast<juce::SettableTooltipClient*> (child))
            client->setTooltip (tip);
}

// Cuts equal buttons from the left of a strip; whatever the buttons leave of it stays empty.
template <size_t N> void layOutStrip (std::array<juce::TextButton, N>& buttons, juce::Rectangle<float> strip)
{
    for (auto& button : buttons)
        button.setBoundsRelative (strip.removeFromLeft (stripButtonWidth));
}
} // namespace

Vaxo::Vaxo (int deviceCodeToUse, ControllerState* stateToUse, MidiOutputs& midiOutputsToUse, Storage storageToUse)
    : deviceCode (deviceCodeToUse), state (stateToUse), midiOutputs (midiOutputsToUse), storage (storageToUse),
      topBar (stateToUse, midiOutputsToUse, storageToUse.settings, storageToUse.history),
      midiChannelSlider (juce::Slider::IncDecButtons, juce::Slider::TextBoxBelow),
      ccSliders{makeIncDecSlider(), makeIncDecSlider(), makeIncDecSlider(), makeIncDecSlider(),
                makeIncDecSlider(), makeIncDecSlider(), makeIncDecSlider(), makeIncDecSlider()},
      rangeSliders{makeRangeSlider(), makeRangeSlider(), makeRangeSlider(), makeRangeSlider()}
{
    addAndMakeVisible (faceplate);
    addAndMakeVisible (displayPreview);
    addAndMakeVisible (topBar);

    for (auto [button, text] : {std::pair<juce::TextButton*, juce::String>{&uploadButton, uploadText},
                                std::pair<juce::TextButton*, juce::String>{&resetButton, "RESET"}})
    {
        button->setButtonText (text);
        button->setColour (juce::TextButton::buttonColourId, palette::background);
        button->addListener (this);
        addAndMakeVisible (*button);
    }

    midiChannelSlider.setSliderStyle (juce::Slider::IncDecButtons);
    midiChannelSlider.setRange (0, midiChannelMax, 1);
    midiChannelSlider.setIncDecButtonsMode (juce::Slider::incDecButtonsDraggable_Vertical);
    midiChannelSlider.addListener (this);
    addAndMakeVisible (midiChannelSlider);

    for (auto& label : maxLabels)
    {
        label.setText ("MAX", juce::dontSendNotification);
        label.setFont (label.getFont().withPointHeight (minMaxLabelPointHeight));
        label.setJustificationType (juce::Justification::centred);
        addAndMakeVisible (label);
    }

    for (auto& label : minLabels)
    {
        label.setText ("MIN", juce::dontSendNotification);
        label.setFont (label.getFont().withPointHeight (minMaxLabelPointHeight));
        label.setJustificationType (juce::Justification::centred);
        addAndMakeVisible (label);
    }

    bankLabel.setColour (juce::Label::textColourId, palette::foreground);
    bankLabel.setJustificationType (juce::Justification::centred);
    bankLabel.setText ("BANK", juce::dontSendNotification);
    addAndMakeVisible (bankLabel);

    for (size_t i = 0; i < bankButtons.size(); ++i)
    {
        const auto isFirst = i == 0;
        const auto isLast = i + 1 == bankButtons.size();
        const auto edges =
            (isFirst ? 0 : juce::Button::ConnectedOnLeft) | (isLast ? 0 : juce::Button::ConnectedOnRight);

        dressToggleButton (bankButtons[i], bankRadioGroup, edges, juce::String ("Button") + bankNames[i], bankNames[i]);
        bankButtons[i].addListener (this);
        addAndMakeVisible (bankButtons[i]);
    }
    bankButtons[0].setToggleState (true, juce::dontSendNotification);

    midiChannelLabel.setColour (juce::Label::textColourId, palette::foreground);
    midiChannelLabel.setJustificationType (juce::Justification::centred);
    midiChannelLabel.setText ("MIDI CH", juce::dontSendNotification);
    addAndMakeVisible (midiChannelLabel);

    for (size_t i = 0; i < ccSliders.size(); ++i)
    {
        auto& slider = ccSliders[i];
        const auto isFader = i < 4;

        slider.setSliderStyle (juce::Slider::IncDecButtons);
        // Velocity mode stays off; the modifier keys only let a user switch it on for one drag.
        slider.setVelocityModeParameters (2.0, 1, 0.0, true, juce::ModifierKeys::ctrlAltCommandModifiers);
        slider.setRange (0, isFader ? ccMax : noteMax, 1);
        slider.setTextValueSuffix (isFader ? ccSuffix : noteSuffix);
        slider.setIncDecButtonsMode (juce::Slider::incDecButtonsDraggable_Vertical);
        slider.addListener (this);
        addAndMakeVisible (slider);

        auto& label = controlLabels[i];
        label.setColour (juce::Label::textColourId, palette::foreground);
        label.setJustificationType (juce::Justification::centred);
        label.setFont (label.getFont().boldened().withPointHeight (controlLabelPointHeight));
        addAndMakeVisible (label);

        auto& editor = textEditors[i];
        editor.setTextToShowWhenEmpty ("unset", emptyTextColour);
        editor.setJustification (juce::Justification::centred);
        editor.setSelectAllWhenFocused (true);
        // Typing or pasting stops where the field stops showing a stored text: a pasted book would
        // otherwise be laid out and wrapped in a field a few words wide.
        editor.setInputRestrictions ((int) maxShownTextLength);
        editor.setColour (juce::TextEditor::textColourId, palette::foreground);
        editor.setColour (juce::TextEditor::backgroundColourId, palette::background);
        editor.setColour (juce::TextEditor::outlineColourId, palette::background);
        editor.addListener (this);
        addAndMakeVisible (editor);
    }

    for (auto& slider : rangeSliders)
    {
        slider.setColour (juce::Slider::thumbColourId, palette::foreground);
        slider.setRange (0, range7BitMax, 1);
        slider.setPopupDisplayEnabled (true, true, this, rangePopupHoverMilliseconds);
        // Quietly: a change message posted now would arrive after the start-up preset was loaded
        // and write this construction range over the fader's stored one.
        slider.setMaxValue (range7BitMax, juce::dontSendNotification, false);
        slider.setMinValue (0, juce::dontSendNotification, false);
        slider.addListener (this);
        addAndMakeVisible (slider);
    }

    for (size_t i = 0; i < controlLabels.size(); ++i)
        controlLabels[i].setText (controlNames[i], juce::dontSendNotification);

    const auto labelFont = controlLabels[0].getFont().boldened();

    brightnessLabel.setFont (labelFont.withPointHeight (sectionLabelPointHeight));
    brightnessLabel.setColour (juce::Label::textColourId, palette::foreground);
    brightnessLabel.setJustificationType (juce::Justification::centred);
    brightnessLabel.setText ("Brightness", juce::dontSendNotification);
    addAndMakeVisible (brightnessLabel);

    dressBrightnessSlider (screenBrightnessSlider, screenBrightnessStep, "% display");
    screenBrightnessSlider.addListener (this);
    addAndMakeVisible (screenBrightnessSlider);

    dressBrightnessSlider (ledBrightnessSlider, ledBrightnessStep, "% buttons");
    ledBrightnessSlider.addListener (this);
    addAndMakeVisible (ledBrightnessSlider);

    dressSectionLabel (defaultViewLabel, labelFont, "Default View");
    addAndMakeVisible (defaultViewLabel);

    dressSectionLabel (resolutionLabel, labelFont, "Resolution");
    addAndMakeVisible (resolutionLabel);

    dressToggleButton (resolutionButtons[0], resolutionRadioGroup, juce::Button::ConnectedOnRight, "midi_mode_7",
                       "7-bit");
    resolutionButtons[0].addListener (this);
    addAndMakeVisible (resolutionButtons[0]);

    dressToggleButton (resolutionButtons[1], resolutionRadioGroup, juce::Button::ConnectedOnLeft, "midi_mode_14",
                       "14-bit");
    resolutionButtons[1].addListener (this);
    addAndMakeVisible (resolutionButtons[1]);

    dressToggleButton (viewButtons[0], viewRadioGroup, juce::Button::ConnectedOnRight, "view_cc", "CC");
    viewButtons[0].addListener (this);
    addAndMakeVisible (viewButtons[0]);

    dressToggleButton (viewButtons[1], viewRadioGroup, juce::Button::ConnectedOnLeft, "view_names", "Name");
    viewButtons[1].addListener (this);
    addAndMakeVisible (viewButtons[1]);

    for (auto* slider : {&midiChannelSlider, &screenBrightnessSlider, &ledBrightnessSlider})
        keepValueOnTextThatIsNoNumber (*slider);
    for (auto& slider : ccSliders)
        keepValueOnTextThatIsNoNumber (slider);

    for (auto* slider : {&midiChannelSlider, &screenBrightnessSlider, &ledBrightnessSlider})
        valueMarks::letShowStoredText (*slider);
    for (auto& slider : ccSliders)
        valueMarks::letShowStoredText (slider);
    for (auto& slider : rangeSliders)
        valueMarks::letShowStoredText (slider);

    state->tree.addListener (this);
    defaultState = state->tree.createCopy();

    // Every press anywhere inside the editor, the top bar included, reaches mouseDown after the
    // pressed child has handled it, so that each gesture starts its own undo step.
    addMouseListener (this, true);

    topBar.onChosenOutputChanged = [this] { triggerAsyncUpdate(); };
    triggerAsyncUpdate();

    commandManager.registerAllCommandsForTarget (this);
    commandManager.setFirstCommandTarget (this);
    addKeyListener (&shortcutKeys);
    for (auto& editor : textEditors)
        editor.addKeyListener (&shortcutKeys);

    dressTooltips();

    // The controls show the model from the start: should the start-up preset fail to load, the
    // model keeps the factory configuration and no notification would ever bring it to screen.
    // After the tooltips, which a control marked for its value keeps beneath its mark.
    refreshControls (*state, ids::globalBank);
    refreshControls (*state, selectedBank);
}

Vaxo::~Vaxo()
{
    if (keyListenerHost != nullptr)
        keyListenerHost->removeKeyListener (&shortcutKeys);
    for (auto& editor : textEditors)
        editor.removeKeyListener (&shortcutKeys);
    removeKeyListener (&shortcutKeys);
    commandManager.setFirstCommandTarget (nullptr);

    cancelPendingUpdate();
    topBar.onChosenOutputChanged = nullptr;
    stopTimer();
    removeMouseListener (this);
    state->tree.removeListener (this);
}

//==============================================================================
void Vaxo::paint (juce::Graphics& g) { g.fillAll (palette::background); }

void Vaxo::resized()
{
    const auto height = (float) getHeight();

    juce::FlexBox box;
    box.flexDirection = juce::FlexBox::Direction::row;
    box.flexWrap = juce::FlexBox::Wrap::wrap;
    box.alignContent = juce::FlexBox::AlignContent::center;
    box.alignItems = juce::FlexBox::AlignItems::stretch;
    box.justifyContent = juce::FlexBox::JustifyContent::center;
    // In a tall window the faceplate's share of the height would make it wider than the gap
    // between the inner columns; it then takes the gap's width instead.
    const auto faceplateHeight =
        juce::jmin (height * faceplateHeightFraction, (float) getWidth() * faceplateGapWidth / faceplateAspect);
    box.items.add (
        juce::FlexItem (faceplate).withMinWidth (faceplateHeight * faceplateAspect).withMinHeight (faceplateHeight));
    box.performLayout (getLocalBounds().toFloat().removeFromBottom (height * (1.0f - faceplateAreaTop)));

    // The preview of the unit's display has the size of the faceplate's display but lies under the
    // faceplate, not on its display, where it would hide the maker's mark; when the window leaves
    // less room there, it shrinks and keeps its proportions.
    const auto plate = faceplate.getBounds().toFloat();
    const auto display = UnitDisplayPreview::displayAreaInFaceplate();
    const auto room = (float) getHeight() - plate.getBottom() - 2.0f * previewGap;
    const auto previewHeight = juce::jmax (0.0f, juce::jmin (display.getHeight() * plate.getHeight(), room));
    const auto previewWidth = previewHeight * (display.getWidth() * plate.getWidth()) /
                              juce::jmax (1.0f, display.getHeight() * plate.getHeight());
    displayPreview.setBounds (juce::Rectangle<float> (plate.getCentreX() - previewWidth / 2.0f,
                                                      plate.getBottom() + previewGap, previewWidth, previewHeight)
                                  .toNearestInt());

    // The texts in the bar grow with its height and shrink again to fit their boxes' widths (see
    // DefaultLookAndFeel), so a tall window keeps the bar's proportion.
    topBar.setBoundsRelative (0.0f, 0.0f, 1.0f, topBarHeight);

    layOutStrip (bankButtons, bankStrip);
    bankLabel.setBoundsRelative (bankLabelArea);
    midiChannelSlider.setBoundsRelative (midiChannelSliderArea);
    midiChannelLabel.setBoundsRelative (midiChannelLabelArea);
    uploadButton.setBoundsRelative (uploadButtonArea);
    resetButton.setBoundsRelative (resetButtonArea);
    brightnessLabel.setBoundsRelative (brightnessLabelArea);
    screenBrightnessSlider.setBoundsRelative (screenBrightnessArea);
    ledBrightnessSlider.setBoundsRelative (ledBrightnessArea);
    resolutionLabel.setBoundsRelative (resolutionLabelArea);
    layOutStrip (resolutionButtons, resolutionStrip);
    defaultViewLabel.setBoundsRelative (defaultViewLabelArea);
    layOutStrip (viewButtons, viewStrip);

    // A caption keeps its box and its 13 pt; where its text would run under its buttons (the
    // editor's face is wider than the one these fractions were drawn for) the letters are narrowed
    // to fit, both captions alike. Only in a window far narrower than the usual sizes does the text
    // also lose height.
    auto captionScale = 1.0f;
    for (auto [label, buttons] :
         {std::pair{&resolutionLabel, &resolutionButtons[0]}, std::pair{&defaultViewLabel, &viewButtons[0]}})
        captionScale = juce::jmin (
            captionScale, fittingHorizontalScale (*label, label->getFont().withPointHeight (sectionLabelPointHeight),
                                                  buttons->getX() - captionGap));
    const auto captionPointHeight =
        sectionLabelPointHeight * juce::jmin (1.0f, captionScale / smallestCaptionHorizontalScale);
    for (auto* label : {&resolutionLabel, &defaultViewLabel})
        label->setFont (label->getFont()
                            .withPointHeight (captionPointHeight)
                            .withHorizontalScale (juce::jmax (captionScale, smallestCaptionHorizontalScale)));

    for (size_t column = 0; column < columnLeft.size(); ++column)
    {
        const auto x = columnLeft[column];
        const auto button = column + 4;

        textEditors[button].setBoundsRelative (x, buttonTextTop, columnWidth, captionHeight);
        ccSliders[button].setBoundsRelative (x, buttonCcTop, columnWidth, incDecHeight);
        controlLabels[button].setBoundsRelative (x, buttonLabelTop, columnWidth, captionHeight);

        textEditors[column].setBoundsRelative (x, faderTextTop, columnWidth, captionHeight);
        ccSliders[column].setBoundsRelative (x, faderCcTop, columnWidth, incDecHeight);
        controlLabels[column].setBoundsRelative (x, faderLabelTop, columnWidth, captionHeight);
        rangeSliders[column].setBoundsRelative (x, rangeTop, columnWidth, rangeHeight);
        maxLabels[column].setBoundsRelative (x - minMaxLabelShift, rangeTop, columnWidth, captionHeight);
        minLabels[column].setBoundsRelative (x + minMaxLabelShift, minLabelTop, columnWidth, captionHeight);
    }

    if (unitMonitor != nullptr)
    {
        unitMonitor->setBounds (getLocalBounds());
        unitMonitor->resized(); // it places itself by the children laid out above
    }
}

void Vaxo::listenToUnit (MidiInputs& inputs)
{
    unitMonitor = std::make_unique<UnitMonitor> (*this, inputs, storage.settings);
    addAndMakeVisible (*unitMonitor);
    resized();
}

//==============================================================================
void Vaxo::mouseDown (const juce::MouseEvent& event)
{
    if (state->undoManager != nullptr)
        state->undoManager->beginNewTransaction();

    if (!event.mods.isPopupMenu())
        return;

    juce::PopupMenu menu;

    for (size_t i = 0; i < bankButtons.size(); ++i)
        if (event.originalComponent == &bankButtons[i])
            menu = makeBankMenu ((int) i);

    for (size_t i = 0; i < controlLabels.size(); ++i)
        if (event.originalComponent == &controlLabels[i])
            menu = makeStripMenu (i < 4 ? bankOperations::Kind::fader : bankOperations::Kind::button, (int) i % 4);

    // Where the menu lay is drawn again once it has gone: on X11 the notice that uncovers it can
    // wait in the queue until the next event from the server, leaving the menu's picture behind.
    if (menu.getNumItems() > 0)
        menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (event.originalComponent),
                            [editor = juce::Component::SafePointer<Vaxo> (this)] (int)
                            {
                                if (editor != nullptr)
                                    editor->repaint();
                            });
}

bool Vaxo::keyPressed (const juce::KeyPress&)
{
    // Every key that reaches the editor stops here, handled or not: the commands' keys were
    // offered to the command manager on the way.
    return true;
}

void Vaxo::parentHierarchyChanged()
{
    // With nothing focused (after Return in a name field, or before the first click), keys go to
    // the window itself; the commands have to be reachable from there too.
    auto* host = getTopLevelComponent();
    if (host == this)
        host = nullptr;

    if (host == keyListenerHost.getComponent())
        return;

    if (keyListenerHost != nullptr)
        keyListenerHost->removeKeyListener (&shortcutKeys);

    keyListenerHost = host;

    if (host != nullptr)
        host->addKeyListener (&shortcutKeys);
}

bool Vaxo::ShortcutKeys::keyPressed (const juce::KeyPress& key, juce::Component* origin)
{
    auto* field = dynamic_cast<juce::TextEditor*> (origin);

    if (field != nullptr && key.isKeyCode (juce::KeyPress::tabKey))
    {
        for (size_t i = 0; i < editor.textEditors.size(); ++i)
            if (field == &editor.textEditors[i])
            {
                editor.focusNextNameField (i, !key.getModifiers().isShiftDown());
                return true;
            }
        return false;
    }

    const auto command = editor.commandManager.getKeyMappings()->findCommandForKeyPress (key);
    if (command == 0)
        return false;

    // Typing in a field has its own undo until the field is left.
    if (field != nullptr && (command == undoCommand || command == redoCommand))
        return false;

    return editor.commandManager.invokeDirectly (command, false);
}

void Vaxo::focusNextNameField (size_t from, bool forward)
{
    // In the order the fields stand on screen: the button names above, the fader names below.
    static constexpr std::array<size_t, 8> screenOrder{4, 5, 6, 7, 0, 1, 2, 3};

    const auto position =
        (size_t) std::distance (screenOrder.begin(), std::find (screenOrder.begin(), screenOrder.end(), from));
    const auto next =
        forward ? (position + 1) % screenOrder.size() : (position + screenOrder.size() - 1) % screenOrder.size();
    textEditors[screenOrder[next]].grabKeyboardFocus();
}

void Vaxo::selectBank (int bank)
{
    if (!juce::isPositiveAndBelow (bank, ids::numBanks))
        return;

    bankButtons[(size_t) bank].setToggleState (true, juce::dontSendNotification);
    selectedBank = bank;
    refreshControls (*state, selectedBank);
}

void Vaxo::undo()
{
    if (state->undoManager == nullptr || !state->undoManager->canUndo())
        return;

    state->undoManager->undo();
    followBanksChangedByUndo (false);
}

void Vaxo::redo()
{
    if (state->undoManager == nullptr || !state->undoManager->canRedo())
        return;

    state->undoManager->redo();
    followBanksChangedByUndo (true);
}

void Vaxo::noteBankChangedByUndo (const juce::ValueTree& changed)
{
    if (state->undoManager == nullptr || !state->undoManager->isPerformingUndoRedo())
        return;

    // A parameter node, or a list whose children moved.
    for (auto node = changed; node.isValid(); node = node.getParent())
    {
        for (int bank = 0; bank < ids::numBanks; ++bank)
        {
            if (node.getType() == ids::listTypes[(size_t) bank])
            {
                banksChangedByUndo.addIfNotAlreadyThere (bank);
                // Undo from elsewhere (the preset bar's button) is followed once it is done.
                triggerAsyncUpdate();
                return;
            }
        }
    }
}

void Vaxo::followBanksChangedByUndo (bool wasRedo)
{
    const auto changed = std::exchange (banksChangedByUndo, {});

    // Undo takes an operation back in reverse order, so its last bank is the one the operation
    // began with: a swap of B with D shows B, whether it is undone or redone.
    if (!changed.isEmpty() && !changed.contains (selectedBank))
        selectBank (wasRedo ? changed.getFirst() : changed.getLast());
}

void Vaxo::dressTooltips()
{
    const auto withKey = [this] (const juce::String& text, juce::CommandID command)
    { return text + " (" + describeKey (command) + ")"; };

    for (size_t i = 0; i < bankButtons.size(); ++i)
        bankButtons[i].setTooltip (withKey (juce::String ("Shows bank ") + bankNames[i] + " in the controls below",
                                            showBankACommand + (int) i) +
                                   ". Right-click to copy, paste, swap or reset the bank");

    for (size_t n = 0; n < 4; ++n)
    {
        const auto fader = juce::String (n + 1), button = juce::String (n + 1);

        setSliderTooltip (ccSliders[n + 4], "The note number button B" + button + " sends: 0 to 127");
        setSliderTooltip (rangeSliders[n], "The lowest and highest value fader F" + fader +
                                               " sends: 0 to 127 at 7-bit, 0 to 16383 at 14-bit");
        textEditors[n].setTooltip ("The name of fader F" + fader +
                                   " on the unit's display, which shows its first 5 characters; characters "
                                   "other than printable ASCII show as \"?\". Tab moves to the next name, Escape "
                                   "takes back what was typed");
        textEditors[n + 4].setTooltip ("A name for button B" + button +
                                       ", kept in the preset for you; it is never sent to the unit");
    }

    for (size_t i = 0; i < controlLabels.size(); ++i)
        controlLabels[i].setTooltip (juce::String (i < 4 ? "Fader " : "Button ") + controlNames[i] +
                                     (i < 4 ? ": its controller numbers, range and name" : ": its number and name") +
                                     ". Right-click to copy it, or paste a copy into it, in the bank shown");

    setSliderTooltip (midiChannelSlider, "The MIDI channel the unit sends on: 1 to 16. 0 names no channel: the "
                                         "unit keeps its own, and the editor hears the unit on any channel");
    setSliderTooltip (screenBrightnessSlider, "The brightness of the unit's display: 1 to 100 %, in steps of 3");
    setSliderTooltip (ledBrightnessSlider, "The brightness of the unit's button LEDs: 1 to 100 %");
    resolutionButtons[0].setTooltip ("The faders send 7-bit controllers: values 0 to 127");
    resolutionButtons[1].setTooltip ("The faders send 14-bit controller pairs: values 0 to 16383");
    viewButtons[0].setTooltip ("The unit's display starts by showing the faders' controller numbers");
    viewButtons[1].setTooltip ("The unit's display starts by showing the faders' names");
    resetButton.setTooltip ("Returns every bank and the global section to the factory configuration; asks first, "
                            "and cannot be undone");

    topBar.getPresetBar().describeShortcuts ({describeKey (undoCommand), describeKey (previousPresetCommand),
                                              describeKey (nextPresetCommand), describeKey (saveCommand),
                                              describeKey (saveAsCommand)});
}

//==============================================================================
juce::PopupMenu Vaxo::makeBankMenu (int bank)
{
    const juce::String name = bankNames[(size_t) bank];
    juce::Component::SafePointer<Vaxo> editor (this);

    juce::PopupMenu swapMenu;
    for (int other = 0; other < ids::numBanks; ++other)
        swapMenu.addItem (juce::String ("Bank ") + bankNames[(size_t) other], other != bank, false,
                          [editor, bank, other]
                          {
                              if (editor != nullptr)
                                  editor->swapBanks (bank, other);
                          });

    juce::PopupMenu menu;
    menu.addSectionHeader ("Bank " + name);
    menu.addItem ("Copy bank",
                  [editor, bank]
                  {
                      if (editor != nullptr)
                          editor->copyBank (bank);
                  });
    menu.addItem ("Paste bank", clipboardHolds (bankOperations::Kind::bank), false,
                  [editor, bank]
                  {
                      if (editor != nullptr)
                          editor->pasteBank (bank);
                  });
    menu.addSubMenu ("Swap with", swapMenu);
    menu.addSeparator();
    menu.addItem ("Reset bank to factory values",
                  [editor, bank]
                  {
                      if (editor != nullptr)
                          editor->resetBank (bank);
                  });
    return menu;
}

juce::PopupMenu Vaxo::makeStripMenu (bankOperations::Kind kind, int strip)
{
    const auto caption = controlNames[(size_t) strip + (kind == bankOperations::Kind::button ? 4 : 0)];
    juce::Component::SafePointer<Vaxo> editor (this);

    juce::PopupMenu menu;
    menu.addSectionHeader (juce::String (caption) + " in bank " + bankNames[(size_t) selectedBank]);
    menu.addItem ("Copy",
                  [editor, kind, strip]
                  {
                      if (editor != nullptr)
                          editor->copyStrip (kind, strip);
                  });
    menu.addItem ("Paste", clipboardHolds (kind), false,
                  [editor, kind, strip]
                  {
                      if (editor != nullptr)
                          editor->pasteStrip (kind, strip);
                  });
    return menu;
}

bool Vaxo::clipboardHolds (bankOperations::Kind kind)
{
    // Read when the menu opens: the clipboard may have changed in another program since.
    bankOperations::Content content;
    return bankOperations::fromText (juce::SystemClipboard::getTextFromClipboard(), content).wasOk() &&
           content.kind == kind;
}

void Vaxo::copyBank (int bank)
{
    juce::SystemClipboard::copyTextToClipboard (
        bankOperations::toText (bankOperations::copy (*state, bankOperations::Kind::bank, bank)));
}

void Vaxo::copyStrip (bankOperations::Kind kind, int strip)
{
    juce::SystemClipboard::copyTextToClipboard (
        bankOperations::toText (bankOperations::copy (*state, kind, selectedBank, strip)));
}

void Vaxo::pasteBank (int bank)
{
    paste (bankOperations::Kind::bank, bank, 0, juce::String ("bank ") + bankNames[(size_t) bank]);
}

void Vaxo::pasteStrip (bankOperations::Kind kind, int strip)
{
    const auto caption = controlNames[(size_t) strip + (kind == bankOperations::Kind::button ? 4 : 0)];
    paste (kind, selectedBank, strip, caption);
}

void Vaxo::paste (bankOperations::Kind kind, int bank, int strip, const juce::String& what)
{
    bankOperations::Content content;
    auto result = bankOperations::fromText (juce::SystemClipboard::getTextFromClipboard(), content);

    if (result.wasOk() && content.kind != kind)
        result = juce::Result::fail ("it holds a " + bankOperations::kindName (content.kind) + ", not a " +
                                     bankOperations::kindName (kind));

    if (result.failed())
    {
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::NoIcon, "Error while Pasting",
                                                "Nothing was pasted into " + what + ": the clipboard does not hold a " +
                                                    bankOperations::kindName (kind) + " copied from this editor (" +
                                                    result.getErrorMessage() + ").");
        return;
    }

    performAsOneStep ("Paste " + what, bank,
                      [this, &content, bank, strip] { bankOperations::paste (*state, content, bank, strip); });
}

void Vaxo::swapBanks (int bank, int otherBank)
{
    performAsOneStep (juce::String ("Swap banks ") + bankNames[(size_t) bank] + " and " + bankNames[(size_t) otherBank],
                      bank, [this, bank, otherBank] { bankOperations::swap (*state, bank, otherBank); });
}

void Vaxo::resetBank (int bank)
{
    performAsOneStep (juce::String ("Reset bank ") + bankNames[(size_t) bank], bank,
                      [this, bank] { bankOperations::reset (*state, bank); });
}

void Vaxo::performAsOneStep (const juce::String& name, int bank, const std::function<void()>& operation)
{
    // A step of its own, begun and closed here: no edit before or after joins it.
    if (state->undoManager != nullptr)
        state->undoManager->beginNewTransaction (name);

    operation();

    if (state->undoManager != nullptr)
        state->undoManager->beginNewTransaction();

    selectBank (bank);
}

//==============================================================================
juce::String Vaxo::describeKey (juce::CommandID command) const
{
    const auto keys = commandManager.getKeyMappings()->getKeyPressesAssignedToCommand (command);
    return keys.isEmpty() ? juce::String() : keys.getFirst().getTextDescription();
}

void Vaxo::getAllCommands (juce::Array<juce::CommandID>& commands)
{
    commands.addArray ({saveCommand, saveAsCommand, uploadCommand, showBankACommand, showBankBCommand, showBankCCommand,
                        showBankDCommand, previousPresetCommand, nextPresetCommand, undoCommand, redoCommand});
}

void Vaxo::getCommandInfo (juce::CommandID command, juce::ApplicationCommandInfo& result)
{
    const auto ctrl = juce::ModifierKeys::commandModifier;
    const auto ctrlShift = juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier;
    const juce::String category{"Editor"};

    switch (command)
    {
    case saveCommand:
        result.setInfo ("Save", "Saves over the current user preset, or asks for a file", category, 0);
        result.addDefaultKeypress ('s', ctrl);
        break;
    case saveAsCommand:
        result.setInfo ("Save as", "Saves the configuration to a file chosen in the save dialog", category, 0);
        result.addDefaultKeypress ('s', ctrlShift);
        break;
    case uploadCommand:
        result.setInfo ("Upload", "Sends the configuration to the chosen MIDI output", category, 0);
        result.addDefaultKeypress ('u', ctrl);
        break;
    case showBankACommand:
    case showBankBCommand:
    case showBankCCommand:
    case showBankDCommand:
    {
        const auto bank = command - showBankACommand;
        result.setInfo (juce::String ("Bank ") + bankNames[(size_t) bank], "Shows the bank", category, 0);
        result.addDefaultKeypress ('1' + bank, ctrl);
        break;
    }
    case previousPresetCommand:
        result.setInfo ("Previous preset", "Loads the previous preset of the list", category, 0);
        result.addDefaultKeypress (juce::KeyPress::pageUpKey, ctrl);
        break;
    case nextPresetCommand:
        result.setInfo ("Next preset", "Loads the next preset of the list", category, 0);
        result.addDefaultKeypress (juce::KeyPress::pageDownKey, ctrl);
        break;
    case undoCommand:
        result.setInfo ("Undo", "Takes back the last edit", category, 0);
        result.addDefaultKeypress ('z', ctrl);
        break;
    case redoCommand:
        result.setInfo ("Redo", "Makes the last edit taken back again", category, 0);
        result.addDefaultKeypress ('z', ctrlShift);
        result.addDefaultKeypress ('y', ctrl);
        break;
    default:
        break;
    }
}

bool Vaxo::perform (const InvocationInfo& info)
{
    auto& presetBar = topBar.getPresetBar();

    switch (info.commandID)
    {
    case saveCommand:
        presetBar.save();
        return true;
    case saveAsCommand:
        presetBar.saveAs();
        return true;
    case uploadCommand:
        uploadConfiguration();
        return true;
    case showBankACommand:
    case showBankBCommand:
    case showBankCCommand:
    case showBankDCommand:
        selectBank (info.commandID - showBankACommand);
        return true;
    case previousPresetCommand:
    case nextPresetCommand:
        presetBar.stepPreset (info.commandID == nextPresetCommand);
        return true;
    case undoCommand:
        undo();
        return true;
    case redoCommand:
        redo();
        return true;
    default:
        return false;
    }
}

//==============================================================================
void Vaxo::valueTreePropertyChanged (juce::ValueTree& changed, const juce::Identifier&)
{
    noteBankChangedByUndo (changed);

    refreshControls (*state, ids::globalBank);
    refreshControls (*state, selectedBank);
    triggerAsyncUpdate();
}

void Vaxo::valueTreeRedirected (juce::ValueTree& tree)
{
    triggerAsyncUpdate();

    if (tree.getType().toString() != ids::root.toString())
        return;

    refreshControls (*state, ids::globalBank);
    refreshControls (*state, selectedBank);
}

//==============================================================================
bool Vaxo::readResolution() { return isOn (state->getParameter (ids::midi14BitToggle, ids::globalBank)); }

void Vaxo::refreshControls (ControllerState& source, int bankIndex)
{
    const auto resolution = source.getParameter (ids::midi14BitToggle, ids::globalBank);
    const auto is14Bit = isMissing (resolution) ? false : isOn (resolution);

    // Each control shows the value stored, marked when it does not offer it (see ValueMarks).
    const auto show = [&source, bankIndex] (juce::Slider& slider, const juce::Identifier& parameter)
    {
        if (const auto value = source.getParameter (parameter, bankIndex); !isMissing (value))
            valueMarks::showOnSlider (slider, parameter, value, shownNumber (value, slider));
    };

    if (bankIndex == ids::globalBank)
    {
        show (midiChannelSlider, ids::channel_select);

        if (!isMissing (resolution))
            valueMarks::showOnToggle (resolutionButtons[0], resolutionButtons[1], ids::midi14BitToggle, resolution);

        if (const auto view = source.getParameter (ids::default_view, ids::globalBank); !isMissing (view))
            valueMarks::showOnToggle (viewButtons[0], viewButtons[1], ids::default_view, view);

        show (screenBrightnessSlider, ids::screen_brightness);
        show (ledBrightnessSlider, ids::led_brightness);

        // The preview is drawn by the bank's refresh, which always follows this one: drawn here
        // too, a long name would be read and laid out twice for every change.
        return;
    }

    applyResolution (is14Bit, bankIndex);
    describeFaderControllers (is14Bit, bankIndex);

    for (size_t n = 0; n < ids::buttonCc.size(); ++n)
        show (ccSliders[n + 4], ids::buttonCc[n]);

    for (size_t k = 0; k < rangeSliders.size(); ++k)
        refreshRangeSlider (rangeSliders[k], is14Bit, ids::maxMsb[k], ids::minMsb[k], ids::maxLsb[k], ids::minLsb[k],
                            bankIndex);

    for (size_t i = 0; i < ids::textIds.size(); ++i)
        if (const auto text = source.getParameter (ids::textIds[i], bankIndex); !isMissing (text))
            textEditors[i].setText (shownText (text), false);

    refreshDisplayPreview();
}

void Vaxo::refreshDisplayPreview()
{
    // Read as the encoder reads: what the unit would receive for the bank shown.
    const ParameterTable table (state->tree);
    const auto read = [&table] (const juce::Identifier& parameter, int bank)
    {
        const auto* value = table.find (parameter, bank);
        return value == nullptr || isMissing (*value) ? defaults::valueFor (parameter, bank) : *value;
    };

    const auto is14Bit = isOn (read (ids::midi14BitToggle, ids::globalBank));

    UnitDisplayPreview::Content content;
    content.bankName = bankNames[(size_t) selectedBank];
    content.showsNames = isOn (read (ids::default_view, ids::globalBank));

    for (size_t n = 0; n < 4; ++n)
    {
        content.names[n] = read (ids::faderText[n], selectedBank).toString();
        const auto number =
            (int) shownNumber (read (is14Bit ? ids::faderCc14b[n] : ids::faderCc[n], selectedBank), 0, range7BitMax);
        content.numbers[n] = juce::String (number);
    }

    displayPreview.show (content);
}

void Vaxo::describeFaderControllers (bool is14Bit, int bankIndex)
{
    // A switch of resolution changes every number these sliders show, since each resolution has
    // controller numbers of its own; the tooltip says so, and which pair goes out at 14-bit.
    for (size_t n = 0; n < 4; ++n)
    {
        const auto fader = "fader F" + juce::String (n + 1);
        const auto other = state->getParameter (is14Bit ? ids::faderCc[n] : ids::faderCc14b[n], bankIndex);
        const auto otherText = isMissing (other) ? juce::String ("not set") : other.toString();
        juce::String tip;

        if (is14Bit)
        {
            const auto coarse = state->getParameter (ids::faderCc14b[n], bankIndex);
            const auto pair = isMissing (coarse) ? juce::String ("a controller and the one 32 above it")
                                                 : "controllers " + coarse.toString() + " (coarse) and " +
                                                       juce::String ((int) coarse + lsbControllerOffset) + " (fine)";
            tip = "At 14-bit " + fader + " sends the pair of " + pair +
                  ": 0 to 31, the fine part 32 above. Its "
                  "7-bit controller, " +
                  otherText + ", is kept for 7-bit";
        }
        else
        {
            tip = "The controller " + fader +
                  " sends at 7-bit: 0 to 119. At 14-bit it sends a pair of its own, "
                  "set there (now " +
                  otherText + ")";
        }

        // A slider showing a value it does not offer says that instead (see ValueMarks).
        if (!valueMarks::isMarked (ccSliders[n]))
            setSliderTooltip (ccSliders[n], tip);
    }
}

void Vaxo::applyResolution (bool is14Bit, int bankIndex)
{
    for (auto& slider : rangeSliders)
        slider.setRange (0, is14Bit ? value14BitMax : range7BitMax, 1);

    const auto& controllerIds = is14Bit ? ids::faderCc14b : ids::faderCc;

    std::array<juce::var, 4> controllers;
    for (size_t n = 0; n < controllers.size(); ++n)
        controllers[n] = state->getParameter (controllerIds[n], bankIndex);

    for (size_t n = 0; n < controllers.size(); ++n)
    {
        auto& slider = ccSliders[n];
        const auto& controller = controllers[n];

        if (is14Bit)
        {
            slider.setRange (0, max14BitController, 1);
            if (isMissing (controller))
                continue;

            // The second controller of the pair, as the unit takes it from the byte it receives.
            setCcPairSuffix (slider, juce::jlimit (0, range7BitMax, controlRanges::wholeNumberAsSent (controller)));
        }
        else
        {
            slider.setRange (0, ccMax, 1);
            slider.setTextValueSuffix (ccSuffix);
            if (isMissing (controller))
                continue;
        }

        valueMarks::showOnSlider (slider, controllerIds[n], controller, shownNumber (controller, slider));
    }
}

void Vaxo::refreshRangeSlider (juce::Slider& slider, bool is14Bit, const juce::Identifier& maxMsb,
                               const juce::Identifier& minMsb, const juce::Identifier& maxLsb,
                               const juce::Identifier& minLsb, int bankIndex)
{
    // What a thumb stands for when a part it is made of is not offered, and why not.
    juce::StringArray problems;
    const auto read = [this, bankIndex, &problems] (const juce::Identifier& parameter)
    {
        const auto value = state->getParameter (parameter, bankIndex);
        problems.addIfNotAlreadyThere (controlRanges::describeProblem (parameter, value));
        return value;
    };
    const auto textIfMarked = [] (const juce::Identifier& parameter, const juce::var& value)
    {
        return controlRanges::describeProblem (parameter, value).isEmpty() ? juce::String()
                                                                           : controlRanges::valueText (value);
    };

    juce::var max, min;
    juce::String maxText, minText;

    if (is14Bit)
    {
        const auto maxHigh = read (maxMsb), minHigh = read (minMsb), maxLow = read (maxLsb), minLow = read (minLsb);

        // An undefined part counts as 0, so a half-written range still shows.
        const auto part = [] (const juce::var& value) { return (int) shownNumber (value, 0, range7BitMax); };
        max = part (maxHigh) * valuesPerMsb + part (maxLow);
        min = part (minHigh) * valuesPerMsb + part (minLow);

        // A thumb whose parts are not all offered names the value they make.
        const auto combined = [] (const juce::Identifier& high, const juce::var& highValue, const juce::Identifier& low,
                                  const juce::var& lowValue)
        {
            if (controlRanges::describeProblem (high, highValue).isEmpty() &&
                controlRanges::describeProblem (low, lowValue).isEmpty())
                return juce::String();

            const auto highNumber = controlRanges::numberIn (highValue), lowNumber = controlRanges::numberIn (lowValue);
            if (highNumber.has_value() && lowNumber.has_value())
                return controlRanges::valueText (*highNumber * valuesPerMsb + *lowNumber);

            return controlRanges::valueText (highValue) + " x 128 + " + controlRanges::valueText (lowValue);
        };
        maxText = combined (maxMsb, maxHigh, maxLsb, maxLow);
        minText = combined (minMsb, minHigh, minLsb, minLow);
    }
    else
    {
        max = read (maxMsb);
        min = read (minMsb);
        maxText = textIfMarked (maxMsb, max);
        minText = textIfMarked (minMsb, min);
    }

    problems.removeEmptyStrings();

    if (isMissing (max) || isMissing (min))
        return;

    // A stored minimum above the maximum is shown the right way round and left as stored.
    const auto a = shownNumber (min, slider), b = shownNumber (max, slider);
    slider.setMinAndMaxValues (juce::jmin (a, b), juce::jmax (a, b), juce::dontSendNotification);

    if (a > b)
        std::swap (maxText, minText);

    valueMarks::showOnRangeSlider (slider, maxText, minText, problems);
}

void Vaxo::setCcPairSuffix (juce::Slider& slider, int n)
{
    slider.setTextValueSuffix ("/" + juce::String (n + lsbControllerOffset) + ccSuffix);
}

void Vaxo::writeRange (int max, int min, bool is14Bit, const juce::Identifier& maxMsb, const juce::Identifier& minMsb,
                       const juce::Identifier& maxLsb, const juce::Identifier& minLsb, int bankIndex)
{
    if (is14Bit)
    {
        state->setParameter (maxMsb, max / valuesPerMsb, bankIndex);
        state->setParameter (minMsb, min / valuesPerMsb, bankIndex);
        state->setParameter (maxLsb, max % valuesPerMsb, bankIndex);
        state->setParameter (minLsb, min % valuesPerMsb, bankIndex);
        return;
    }

    // At 7-bit the least significant parts are left alone: they still hold the 14-bit range.
    state->setParameter (maxMsb, max % valuesPerMsb, bankIndex);
    state->setParameter (minMsb, min % valuesPerMsb, bankIndex);
}

//==============================================================================
void Vaxo::sliderValueChanged (juce::Slider* slider)
{
    const auto bank = selectedBank;
    const auto is14Bit = readResolution();

    for (size_t k = 0; k < rangeSliders.size(); ++k)
    {
        if (slider == &rangeSliders[k])
        {
            writeRange ((int) slider->getMaxValue(), (int) slider->getMinValue(), is14Bit, ids::maxMsb[k],
                        ids::minMsb[k], ids::maxLsb[k], ids::minLsb[k], bank);
            return;
        }
    }

    for (size_t n = 0; n < 4; ++n)
    {
        if (slider == &ccSliders[n])
        {
            state->setParameter (is14Bit ? ids::faderCc14b[n] : ids::faderCc[n], slider->getValue(), bank);
            return;
        }

        if (slider == &ccSliders[n + 4])
        {
            state->setParameter (ids::buttonCc[n], slider->getValue(), bank);
            return;
        }
    }

    if (slider == &midiChannelSlider)
        state->setParameter (ids::channel_select, slider->getValue(), ids::globalBank);
    else if (slider == &screenBrightnessSlider)
        state->setParameter (ids::screen_brightness, slider->getValue(), ids::globalBank);
    else if (slider == &ledBrightnessSlider)
        state->setParameter (ids::led_brightness, slider->getValue(), ids::globalBank);
}

void Vaxo::buttonClicked (juce::Button* button)
{
    for (size_t i = 0; i < bankButtons.size(); ++i)
    {
        if (button == &bankButtons[i])
        {
            // The radio group also reports the bank that was switched off; only the one now on counts.
            if (button->getToggleState())
                selectBank ((int) i);
            return;
        }
    }

    if (button == &resolutionButtons[1])
    {
        state->setParameter (ids::midi14BitToggle, button->getToggleState(), ids::globalBank);
    }
    else if (button == &viewButtons[1])
    {
        state->setParameter (ids::default_view, button->getToggleState(), ids::globalBank);
    }
    else if (button == &resetButton)
    {
        // Replacing the whole tree bypasses the undo manager on purpose: a reset is not an edit
        // that can be taken back, so it is asked for first. The listeners move to the new tree
        // and refresh from it.
        topBar.getPresetBar().askBeforeReset (
            [editor = juce::Component::SafePointer<Vaxo> (this)]
            {
                if (editor != nullptr)
                    editor->state->tree = editor->defaultState.createCopy();
            });
    }
    else if (button == &uploadButton)
    {
        uploadConfiguration();
    }
}

void Vaxo::textEditorReturnKeyPressed (juce::TextEditor&)
{
    // Losing the focus commits the text, so Return and clicking elsewhere write it the same way.
    juce::Component::unfocusAllComponents();
}

void Vaxo::textEditorFocusLost (juce::TextEditor& editor)
{
    const auto bank = selectedBank;

    for (size_t i = 0; i < textEditors.size(); ++i)
    {
        if (&editor != &textEditors[i])
            continue;

        // A text cut for showing is kept whole unless the user changed what the field shows; an
        // unchanged one is not written again, so leaving a field adds no empty undo step.
        const auto stored = state->getParameter (ids::textIds[i], bank);

        if (editor.getText() == shownText (stored) && !isMissing (stored))
            continue;

        // Each name is its own step, also when the fields were reached with Tab and no click.
        if (state->undoManager != nullptr)
            state->undoManager->beginNewTransaction();

        // The model drops what a preset file could not hold.
        state->setParameter (ids::textIds[i], editor.getText(), bank);
    }
}

void Vaxo::textEditorEscapeKeyPressed (juce::TextEditor& editor)
{
    // The field takes back what was typed and is left, writing nothing.
    for (size_t i = 0; i < textEditors.size(); ++i)
        if (&editor == &textEditors[i])
            if (const auto stored = state->getParameter (ids::textIds[i], selectedBank); !isMissing (stored))
                editor.setText (shownText (stored), false);

    juce::Component::unfocusAllComponents();
}

//==============================================================================
void Vaxo::askBeforeDiscarding (const juce::String& what, std::function<void()> proceed)
{
    topBar.getPresetBar().askBeforeDiscarding (what, std::move (proceed));
}

void Vaxo::uploadConfiguration()
{
    // The list of this moment decides whether the chosen output is there.
    topBar.pollOutputs();

    const auto& chosen = topBar.getChosenOutput();
    auto result = UploadResult::noDevice;
    juce::MemoryBlock sent;

    // A chosen output that is not connected is no device to send to.
    if (topBar.isChosenOutputConnected())
        result = uploadConfigurationTo (midiOutputs, chosen.identifier, deviceCode, *state, &sent);

    // An upload that went nowhere must not look like one that worked.
    switch (result)
    {
    case UploadResult::sent:
    {
        uploadButton.setButtonText ("SENT");

        const ApplicationSettings::Delivery delivery{sent, juce::Time::getCurrentTime(), describeConfigurationSent()};
        storage.settings.setLastDelivery (chosen.name, delivery);
        deliveryOutputName = chosen.name;
        lastDelivery = delivery;
        keepInHistory (sent, delivery.time);
        break;
    }
    case UploadResult::noDevice:
        uploadButton.setButtonText ("NO DEVICE");
        break;
    case UploadResult::failed:
        uploadButton.setButtonText ("FAILED");
        break;
    }

    updateUnitMark();
    startTimer (uploadFeedbackMilliseconds);
}

juce::String Vaxo::describeConfigurationSent()
{
    auto& presetBar = topBar.getPresetBar();
    auto name =
        presetBar.getConfigurationName().isNotEmpty() ? presetBar.getConfigurationName() : factoryConfigurationName;
    if (presetBar.isMarkedUnsaved())
        name += editedSuffix;
    return name;
}

void Vaxo::keepInHistory (const juce::MemoryBlock& bytes, juce::Time time)
{
    if (storage.history == nullptr || storage.writer == nullptr)
        return;

    const auto name = describeConfigurationSent();

    // Written on the writer's thread; the upload has already happened and never waits for it.
    storage.history->keepInBackground (
        *storage.writer, bytes, time, name,
        [editor = juce::Component::SafePointer<Vaxo> (this)] (const juce::Result& failure)
        {
            juce::MessageManager::callAsync (
                [editor, failure]
                {
                    if (editor != nullptr)
                        editor->reportHistoryFailure (failure);
                });
        });
}

void Vaxo::reportHistoryFailure (const juce::Result& failure)
{
    // Said once: a folder that cannot be written now will not be writable at the next upload
    // either, and the uploads themselves go on working.
    if (historyFailureShown)
        return;

    historyFailureShown = true;
    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::NoIcon, historyFailureTitle,
                                            "Uploads are not kept in the history: " + failure.getErrorMessage());
}

void Vaxo::handleAsyncUpdate()
{
    // Only undo is reached from elsewhere (the preset bar's button).
    followBanksChangedByUndo (false);
    updateUnitMark();
}

void Vaxo::updateUnitMark()
{
    cancelPendingUpdate();

    const auto& chosen = topBar.getChosenOutput();

    if (chosen.name.isEmpty())
    {
        tooltipFor.reset();
        uploadButton.setMarked (false);
        const auto& unavailable = topBar.getMidiUnavailableText();
        uploadButton.setTooltip (
            (unavailable.isNotEmpty() ? unavailable : "Choose the MIDI output of the unit to upload to") + "\n" +
            uploadKeyTip());
        return;
    }

    if (chosen.name != deliveryOutputName)
    {
        deliveryOutputName = chosen.name;
        lastDelivery = storage.settings.getLastDelivery (chosen.name);
    }

    // Bytes, not values: two configurations that send the same bytes are the same to the unit.
    const auto hasIt =
        lastDelivery.has_value() &&
        lastDelivery->bytes == frameConfigurationMessages (buildConfigurationMessages (deviceCode, state->tree));
    uploadButton.setMarked (!hasIt);

    // The tooltip's words change far less often than the configuration: not at every step of a drag.
    const auto connected = topBar.isChosenOutputConnected();
    const auto deliveryTime = lastDelivery.has_value() ? lastDelivery->time : juce::Time();
    if (tooltipFor.has_value() && tooltipFor->outputName == chosen.name && tooltipFor->hasIt == hasIt &&
        tooltipFor->presetName == (lastDelivery.has_value() ? lastDelivery->presetName : juce::String()) &&
        tooltipFor->connected == connected && tooltipFor->deliveryTime == deliveryTime &&
        tooltipFor->day == juce::Time::getCurrentTime().getDayOfYear())
        return;

    tooltipFor = TooltipState{chosen.name,  lastDelivery.has_value() ? lastDelivery->presetName : juce::String(),
                              hasIt,        connected,
                              deliveryTime, juce::Time::getCurrentTime().getDayOfYear()};

    // Only what was sent is known: the unit may have been changed or reset since, and nothing is
    // ever read back from it.
    juce::String tip;
    if (!lastDelivery.has_value())
        tip = "Nothing was sent to " + chosen.name + " from this editor";
    else
    {
        tip = "Sent to " + chosen.name + " " + UnitInterpreter::describeTime (lastDelivery->time);
        if (lastDelivery->presetName.isNotEmpty())
            tip += ", " + lastDelivery->presetName;
        tip += hasIt ? ": the configuration on screen" : "; the configuration on screen differs from it";
    }

    if (!connected)
        tip += " (not connected)";

    uploadButton.setTooltip (tip + "\n" + uploadKeyTip());
}

juce::String Vaxo::uploadKeyTip() const
{
    return "Sends the whole configuration to the chosen output (" + describeKey (uploadCommand) + ")";
}

void Vaxo::timerCallback()
{
    stopTimer();
    uploadButton.setButtonText (uploadText);
}
