#include "Vaxo.h"

#include "EditorLayout.h"
#include "SurfaceNames.h"
#include "SurfaceTooltips.h"
#include "ValueMarks.h"
#include "model/ControlRanges.h"
#include "model/Identifiers.h"
#include "ui/Palette.h"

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

constexpr int rangePopupHoverMilliseconds = 2000;
constexpr int range7BitMax = 127;

constexpr float minMaxLabelPointHeight = 10.0f;
constexpr float smallestCaptionHorizontalScale = 0.75f;
constexpr int captionGap = 4;
constexpr float controlLabelPointHeight = 15.0f;
constexpr float sectionLabelPointHeight = 13.0f;

const juce::String ccSuffix{" CC"};
const juce::String noteSuffix{" NOTE"};

juce::Slider makeIncDecSlider() { return juce::Slider (juce::Slider::IncDecButtons, juce::Slider::TextBoxBelow); }
juce::Slider makeRangeSlider() { return juce::Slider (juce::Slider::TwoValueVertical, juce::Slider::NoTextBox); }

// The toggle buttons are the editor's children, and it hears them.
void dressToggleButton (juce::Component& editor, juce::Button::Listener& listener, juce::TextButton& button,
                        int radioGroup, int connectedEdges, const juce::String& name, const juce::String& text)
{
    button.setClickingTogglesState (true);
    button.setRadioGroupId (radioGroup);
    button.setColour (juce::TextButton::buttonColourId, palette::background);
    button.setColour (juce::TextButton::buttonOnColourId, palette::foreground);
    button.setColour (juce::TextButton::textColourOnId, palette::toggleOnText);
    button.setConnectedEdges (connectedEdges);
    button.setName (name);
    button.setButtonText (text);
    button.addListener (&listener);
    editor.addAndMakeVisible (button);
}

void dressSectionLabel (juce::Component& editor, juce::Label& label, const juce::Font& labelFont,
                        const juce::String& text)
{
    label.setFont (labelFont.withPointHeight (sectionLabelPointHeight));
    label.setColour (juce::Label::textColourId, palette::foreground);
    label.setJustificationType (juce::Justification::centredLeft);
    label.setText (text, juce::dontSendNotification);
    editor.addAndMakeVisible (label);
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
} // namespace

Vaxo::Vaxo (int deviceCodeToUse, ControllerState* stateToUse, MidiOutputs& midiOutputs, Storage storage)
    : deviceCode (deviceCodeToUse), state (stateToUse), settings (storage.settings),
      topBar (stateToUse, midiOutputs, storage.settings, storage.history),
      midiChannelSlider (juce::Slider::IncDecButtons, juce::Slider::TextBoxBelow),
      ccSliders{makeIncDecSlider(), makeIncDecSlider(), makeIncDecSlider(), makeIncDecSlider(),
                makeIncDecSlider(), makeIncDecSlider(), makeIncDecSlider(), makeIncDecSlider()},
      rangeSliders{makeRangeSlider(), makeRangeSlider(), makeRangeSlider(), makeRangeSlider()},
      binding (*stateToUse,
               {ccSliders, rangeSliders, textEditors, midiChannelSlider, screenBrightnessSlider, ledBrightnessSlider,
                resolutionButtons, viewButtons, displayPreview, ccMax, value14BitMax}),
      uploadStatus (uploadButton, topBar, *stateToUse, deviceCodeToUse, midiOutputs, storage),
      undoRedo (
          *stateToUse, [this] (int bank) { selectBank (bank); }, [this] { return selectedBank; }),
      bankActions (
          *stateToUse, [this] (int bank) { selectBank (bank); }, [this] { return selectedBank; }),
      commands (*this, textEditors,
                {[this] { topBar.getPresetBar().save(); }, [this] { topBar.getPresetBar().saveAs(); },
                 [this] { uploadConfiguration(); }, [this] { undoRedo.undo(); }, [this] { undoRedo.redo(); },
                 [this] (int bank) { selectBank (bank); },
                 [this] (bool next) { topBar.getPresetBar().stepPreset (next); },
                 [this] { showOverview (!overview.isVisible()); }})
{
    dressControls();

    // The conflict marks over the list of differences, which covers the faceplate whole.
    compare.addTo (*this);
    conflictMarks.addTo (*this);
    addChildComponent (overview);
    overview.onCloseRequested = [this] { showOverview (false); };
    overview.onControlChosen = [this] (int bank, int control, bool onName) { focusControl (bank, control, onName); };
    topBar.onOverviewClicked = [this] { showOverview (!overview.isVisible()); };
    topBar.getPresetBar().printSheet = [this] { printSheetDialog.ask(); };
    topBar.getPresetBar().refreshMenu();

    state->tree.addListener (this);
    defaultState = state->tree.createCopy();

    // Every press anywhere inside the editor, the top bar included, reaches mouseDown after the
    // pressed child has handled it, so that each gesture starts its own undo step.
    addMouseListener (this, true);

    uploadStatus.describeUploadKey = [this] { return commands.describeKey (EditorCommands::uploadCommand); };
    surfaceTooltips::dress (*this, commands);

    // The controls show the model from the start: should the start-up preset fail to load, the
    // model keeps the factory configuration and no notification would ever bring it to screen.
    // After the tooltips, which a control marked for its value keeps beneath its mark.
    refreshControls();
}

Vaxo::~Vaxo()
{
    removeMouseListener (this);
    state->tree.removeListener (this);
}

void Vaxo::dressControls()
{
    addAndMakeVisible (faceplate);
    addAndMakeVisible (displayPreview);
    displayPreview.setComponentID ("unitDisplayPreview");
    addAndMakeVisible (topBar);

    for (auto [button, text] : {std::pair<juce::TextButton*, juce::String>{&uploadButton, "UPLOAD"},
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

    for (auto [labels, text] : {std::pair{&maxLabels, "MAX"}, std::pair{&minLabels, "MIN"}})
        for (auto& label : *labels)
        {
            label.setText (text, juce::dontSendNotification);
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

        dressToggleButton (*this, *this, bankButtons[i], bankRadioGroup, edges,
                           juce::String ("Button") + surfaceNames::banks[i], surfaceNames::banks[i]);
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
        keepValueOnTextThatIsNoNumber (slider);
        valueMarks::letShowStoredText (slider);

        auto& label = controlLabels[i];
        label.setColour (juce::Label::textColourId, palette::foreground);
        label.setJustificationType (juce::Justification::centred);
        label.setFont (label.getFont().boldened().withPointHeight (controlLabelPointHeight));
        label.setText (surfaceNames::strips[i], juce::dontSendNotification);
        addAndMakeVisible (label);

        auto& editor = textEditors[i];
        editor.setTextToShowWhenEmpty ("unset", emptyTextColour);
        editor.setJustification (juce::Justification::centred);
        editor.setSelectAllWhenFocused (true);
        // Typing or pasting stops where the field stops showing a stored text: a pasted book would
        // otherwise be laid out and wrapped in a field a few words wide.
        editor.setInputRestrictions (controlRanges::maxTextLength);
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

    const auto labelFont = controlLabels[0].getFont().boldened();

    brightnessLabel.setFont (labelFont.withPointHeight (sectionLabelPointHeight));
    brightnessLabel.setColour (juce::Label::textColourId, palette::foreground);
    brightnessLabel.setJustificationType (juce::Justification::centred);
    brightnessLabel.setText ("Brightness", juce::dontSendNotification);
    addAndMakeVisible (brightnessLabel);

    dressBrightnessSlider (screenBrightnessSlider, screenBrightnessStep, "% display");
    dressBrightnessSlider (ledBrightnessSlider, ledBrightnessStep, "% buttons");
    for (auto* slider : {&screenBrightnessSlider, &ledBrightnessSlider})
    {
        slider->addListener (this);
        addAndMakeVisible (*slider);
    }

    dressSectionLabel (*this, defaultViewLabel, labelFont, "Default View");
    dressSectionLabel (*this, resolutionLabel, labelFont, "Resolution");

    dressToggleButton (*this, *this, resolutionButtons[0], resolutionRadioGroup, juce::Button::ConnectedOnRight,
                       "midi_mode_7", "7-bit");
    dressToggleButton (*this, *this, resolutionButtons[1], resolutionRadioGroup, juce::Button::ConnectedOnLeft,
                       "midi_mode_14", "14-bit");
    dressToggleButton (*this, *this, viewButtons[0], viewRadioGroup, juce::Button::ConnectedOnRight, "view_cc", "CC");
    dressToggleButton (*this, *this, viewButtons[1], viewRadioGroup, juce::Button::ConnectedOnLeft, "view_names",
                       "Name");

    for (auto* slider : {&midiChannelSlider, &screenBrightnessSlider, &ledBrightnessSlider})
    {
        keepValueOnTextThatIsNoNumber (*slider);
        valueMarks::letShowStoredText (*slider);
    }
    for (auto& slider : rangeSliders)
        valueMarks::letShowStoredText (slider);
}

//==============================================================================
void Vaxo::paint (juce::Graphics& g) { g.fillAll (palette::background); }

void Vaxo::resized()
{
    const auto layout = EditorLayout::forSize (getWidth(), getHeight());

    faceplate.setBounds (layout.faceplate);
    displayPreview.setBounds (layout.displayPreview);

    // The texts in the bar grow with its height and shrink again to fit their boxes' widths (see
    // DefaultLookAndFeel), so a tall window keeps the bar's proportion.
    topBar.setBounds (layout.topBar);

    for (size_t i = 0; i < bankButtons.size(); ++i)
        bankButtons[i].setBounds (layout.bankButtons[i]);
    bankLabel.setBounds (layout.bankLabel);
    midiChannelSlider.setBounds (layout.midiChannelSlider);
    midiChannelLabel.setBounds (layout.midiChannelLabel);
    uploadButton.setBounds (layout.uploadButton);
    resetButton.setBounds (layout.resetButton);
    brightnessLabel.setBounds (layout.brightnessLabel);
    screenBrightnessSlider.setBounds (layout.screenBrightnessSlider);
    ledBrightnessSlider.setBounds (layout.ledBrightnessSlider);
    resolutionLabel.setBounds (layout.resolutionLabel);
    for (size_t i = 0; i < resolutionButtons.size(); ++i)
        resolutionButtons[i].setBounds (layout.resolutionButtons[i]);
    defaultViewLabel.setBounds (layout.defaultViewLabel);
    for (size_t i = 0; i < viewButtons.size(); ++i)
        viewButtons[i].setBounds (layout.viewButtons[i]);

    fitSectionCaptions();

    for (size_t i = 0; i < ccSliders.size(); ++i)
    {
        textEditors[i].setBounds (layout.textEditors[i]);
        ccSliders[i].setBounds (layout.ccSliders[i]);
        controlLabels[i].setBounds (layout.controlLabels[i]);
    }

    for (size_t k = 0; k < rangeSliders.size(); ++k)
    {
        rangeSliders[k].setBounds (layout.rangeSliders[k]);
        maxLabels[k].setBounds (layout.maxLabels[k]);
        minLabels[k].setBounds (layout.minLabels[k]);
    }

    conflictMarks.place();
    compare.place (layout, getLocalBounds());
    // Below the top bar, whose button closes it again.
    overview.setBounds (getLocalBounds().withTrimmedTop (layout.topBar.getBottom()));

    if (unitMonitor != nullptr)
    {
        unitMonitor->setBounds (getLocalBounds());
        unitMonitor->resized(); // it places itself by the children laid out above
    }
}

void Vaxo::fitSectionCaptions()
{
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
}

void Vaxo::listenToUnit (MidiInputs& inputs)
{
    unitMonitor = std::make_unique<UnitMonitor> (*this, inputs, settings);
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
            menu = bankActions.makeBankMenu ((int) i);

    for (size_t i = 0; i < controlLabels.size(); ++i)
        if (event.originalComponent == &controlLabels[i])
            menu = bankActions.makeStripMenu (i < 4 ? bankOperations::Kind::fader : bankOperations::Kind::button,
                                              (int) i % 4);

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

bool Vaxo::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress::escapeKey && overview.isVisible())
        showOverview (false);
    else if (key == juce::KeyPress::escapeKey)
        compare.leave();

    // Every key that reaches the editor stops here, handled or not: the commands' keys were
    // offered to the command manager on the way.
    return true;
}

void Vaxo::parentHierarchyChanged() { commands.followTopLevel(); }

void Vaxo::selectBank (int bank)
{
    if (!juce::isPositiveAndBelow (bank, ids::numBanks))
        return;

    bankButtons[(size_t) bank].setToggleState (true, juce::dontSendNotification);
    selectedBank = bank;
    binding.show (selectedBank);
    showConflicts();
    compare.bankShown();
}

void Vaxo::showConflicts() { conflictMarks.show (conflicts::find (state->tree), selectedBank); }

void Vaxo::showOverview (bool show)
{
    if (show == overview.isVisible())
        return;

    overview.setVisible (show);
    if (show)
    {
        // Above the unit's activity too: the controls it would point at are covered.
        overview.toFront (false);
        overview.grabKeyboardFocus();
    }
    else if (overview.hasKeyboardFocus (true))
    {
        juce::Component::unfocusAllComponents();
    }
}

void Vaxo::focusControl (int bank, int control, bool onName)
{
    showOverview (false);

    if (bank == ids::globalBank)
    {
        // MIDI channel, resolution, default view, display and button brightness.
        const auto resolutionOn = resolutionButtons[1].getToggleState() ? 1 : 0;
        const auto viewOn = viewButtons[1].getToggleState() ? 1 : 0;
        const std::array<juce::Component*, 5> controls{&midiChannelSlider, &resolutionButtons[(size_t) resolutionOn],
                                                       &viewButtons[(size_t) viewOn], &screenBrightnessSlider,
                                                       &ledBrightnessSlider};
        if (!juce::isPositiveAndBelow (control, (int) controls.size()))
            return;

        if (auto* slider = dynamic_cast<juce::Slider*> (controls[(size_t) control]))
            slider->showTextBox();
        else
            controls[(size_t) control]->grabKeyboardFocus();
        return;
    }

    if (!juce::isPositiveAndBelow (control, (int) ccSliders.size()))
        return;

    selectBank (bank);
    // Ready to type: the name when the press was on it, else the number.
    if (onName)
        textEditors[(size_t) control].grabKeyboardFocus();
    else
        ccSliders[(size_t) control].showTextBox();
}

//==============================================================================
void Vaxo::refreshControls()
{
    binding.show (ids::globalBank);
    binding.show (selectedBank);
    showConflicts();
}

void Vaxo::valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) { refreshControls(); }

void Vaxo::valueTreeRedirected (juce::ValueTree& tree)
{
    if (tree.getType().toString() == ids::root.toString())
        refreshControls();
}

void Vaxo::sliderValueChanged (juce::Slider* slider) { binding.write (*slider, selectedBank); }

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

    if (button == &resetButton)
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
    else
    {
        binding.write (*button, selectedBank);
    }
}

void Vaxo::textEditorReturnKeyPressed (juce::TextEditor&)
{
    // Losing the focus commits the text, so Return and clicking elsewhere write it the same way.
    juce::Component::unfocusAllComponents();
}

void Vaxo::textEditorFocusLost (juce::TextEditor& editor) { binding.write (editor, selectedBank); }

void Vaxo::textEditorEscapeKeyPressed (juce::TextEditor& editor)
{
    // The field takes back what was typed and is left, writing nothing.
    if (auto* field = dynamic_cast<NameField*> (&editor))
        binding.revertText (*field, selectedBank);

    juce::Component::unfocusAllComponents();
}

void Vaxo::askBeforeDiscarding (const juce::String& what, std::function<void()> proceed)
{
    topBar.getPresetBar().askBeforeDiscarding (what, std::move (proceed));
}
