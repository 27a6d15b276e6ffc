#include "UnitMonitor.h"

#include "ui/Palette.h"

#include "Vaxo.h"
#include "device/RememberedDevice.h"

#include <utility>

namespace
{
constexpr float highlightThickness = 2.0f;
constexpr float highlightCorner = 6.0f;
constexpr int highlightMargin = 3;
constexpr float litAlpha = 0.55f;
constexpr float notePointHeight = 13.0f;

// The chooser and the check button sit in the top bar between "about" and the logo.
constexpr float chooserX = 0.705f, chooserY = 0.2f, chooserWidth = 0.125f, chooserHeight = 0.6f;
constexpr float checkX = 0.835f, checkWidth = 0.06f;

// The check's surface covers the editor below the top bar, leaving a margin.
constexpr float checkPanelMargin = 0.02f;

// Item ids of the input chooser; inputs follow from firstInputId in the order the system lists them.
constexpr int sameAsOutputId = 1;
constexpr int noInputId = 2;
constexpr int followBankId = 3;
constexpr int notConnectedId = 4;
constexpr int firstInputId = 100;

const juce::String inputPrefix{"In: "};
const juce::String noInputText{"Not listening"};
const juce::String followBankText{"Follow the unit's bank"};
const juce::String notConnectedSuffix{" (not connected)"};
// The box is too narrow for a name and the mark together; the name is in the menu and the tooltip.
const juce::String notConnectedText{"In: missing"};
// Named in the menu once, under the input list; the box shows the input heard.
const juce::String sameAsOutputMenuText{"The input named like the output"};

// Below this the chooser's text would be hard to read; a longer name is squeezed instead.
constexpr float smallestChooserFontHeight = 9.0f;
} // namespace

// The box as the default look draws it, with the arrow in a narrower zone: the box is narrow, and
// the name of the input heard needs the room.
class UnitMonitor::InputChooser::Look final : public juce::LookAndFeel_V4
{
public:
    static int arrowZoneWidth (int height) { return juce::jlimit (10, 20, height * 2 / 3); }

    void drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int, juce::ComboBox& box) override
    {
        const juce::Rectangle<int> bounds (0, 0, width, height);
        g.setColour (box.findColour (juce::ComboBox::backgroundColourId));
        g.fillRoundedRectangle (bounds.toFloat(), boxCornerSize);
        g.setColour (box.findColour (juce::ComboBox::outlineColourId));
        g.drawRoundedRectangle (bounds.toFloat().reduced (0.5f), boxCornerSize, 1.0f);

        const auto zone = bounds.withTrimmedRight (arrowMargin).removeFromRight (arrowZoneWidth (height)).toFloat();
        const auto half = zone.getWidth() * 0.35f;
        juce::Path arrow;
        arrow.startNewSubPath (zone.getCentreX() - half, zone.getCentreY() - half * 0.5f);
        arrow.lineTo (zone.getCentreX(), zone.getCentreY() + half * 0.5f);
        arrow.lineTo (zone.getCentreX() + half, zone.getCentreY() - half * 0.5f);
        g.setColour (box.findColour (juce::ComboBox::arrowColourId).withAlpha (box.isEnabled() ? 0.9f : 0.2f));
        g.strokePath (arrow, juce::PathStrokeType (arrowThickness));
    }

    void positionComboBoxText (juce::ComboBox& box, juce::Label& label) override
    {
        label.setBounds (1, 1, box.getWidth() - arrowZoneWidth (box.getHeight()) - arrowMargin - 1,
                         box.getHeight() - 2);
        label.setBorderSize ({1, textMargin, 1, textMargin});
        label.setFont (getComboBoxFont (box));
    }

private:
    static constexpr float boxCornerSize = 3.0f;
    static constexpr float arrowThickness = 2.0f;
    static constexpr int arrowMargin = 4;
    static constexpr int textMargin = 3;
};

UnitMonitor::InputChooser::InputChooser() : look (std::make_unique<Look>()) { setLookAndFeel (look.get()); }

UnitMonitor::InputChooser::~InputChooser() { setLookAndFeel (nullptr); }

void UnitMonitor::InputChooser::showPopup()
{
    auto menu = *getRootMenu();
    for (juce::PopupMenu::MenuItemIterator iterator (menu, true); iterator.next();)
    {
        if (auto& item = iterator.getItem(); item.itemID != 0)
        {
            item.isTicked = tickedIds.contains (item.itemID);
            if (const auto text = menuTexts.find (item.itemID); text != menuTexts.end())
                item.text = text->second;
        }
    }

    // The rest as the box's own menu: placed and sized by the look-and-feel, from the box's label.
    juce::Label* textLabel = nullptr;
    for (auto* child : getChildren())
        if (textLabel == nullptr)
            textLabel = dynamic_cast<juce::Label*> (child);

    auto& style = getLookAndFeel();
    menu.setLookAndFeel (&style);
    menuOpen = true;
    menu.showMenuAsync (textLabel != nullptr ? style.getOptionsForComboBoxPopupMenu (*this, *textLabel)
                                             : juce::PopupMenu::Options().withTargetComponent (this),
                        [safe = juce::Component::SafePointer<InputChooser> (this)] (int result)
                        {
                            if (safe == nullptr)
                                return;

                            safe->menuOpen = false;
                            safe->hidePopup();
                            if (result != 0)
                                safe->setSelectedId (result);
                        });
}

void UnitMonitor::InputChooser::resized()
{
    juce::ComboBox::resized();
    fitText();
}

void UnitMonitor::InputChooser::fitText()
{
    juce::Label* textLabel = nullptr;
    for (auto* child : getChildren())
        if (textLabel == nullptr)
            textLabel = dynamic_cast<juce::Label*> (child);

    if (textLabel == nullptr)
        return;

    // The look-and-feel's size where the text fits it, else the size at which it fits: a name cut
    // short would name no input at all.
    const auto available = (float) textLabel->getBorderSize().subtractedFrom (textLabel->getLocalBounds()).getWidth();
    auto font = getLookAndFeel().getComboBoxFont (*this);
    const auto width = font.getStringWidthFloat (getText());

    // Text widths do not scale exactly with the height: a little to spare keeps the last letter.
    if (width > available && available > 0.0f)
        font.setHeight (juce::jmax (smallestChooserFontHeight, font.getHeight() * available / width * 0.97f));

    textLabel->setFont (font);
}

UnitMonitor::UnitMonitor (Vaxo& editorToUse, MidiInputs& inputsToUse, ApplicationSettings& settingsToUse)
    : editor (editorToUse), inputs (inputsToUse), settings (settingsToUse), listener (inputsToUse),
      interpreter (settingsToUse, editorToUse.deviceCode)
{
    // As the user left it at the last run; the settings read a choice that makes no sense as the
    // input named like the output.
    const auto remembered = settings.getChosenInput();
    inputChoice = remembered.choice;
    chosenInput = remembered.input;
    followBank = settings.getFollowsUnitBank();

    setInterceptsMouseClicks (false, true);

    addAndMakeVisible (inputChooser);
    inputChooser.setColour (juce::ComboBox::backgroundColourId, palette::background);
    inputChooser.setJustificationType (juce::Justification::centred);
    inputChooser.setName ("UnitInputCombo");
    inputChooser.setTooltip ("The MIDI input on which the editor hears the unit");
    inputChooser.addListener (this);

    addAndMakeVisible (checkButton);
    checkButton.setColour (juce::TextButton::buttonColourId, palette::background);
    checkButton.setTooltip ("Check unit: move every control of the bank shown and see that each answers as configured");
    checkButton.onClick = [this]
    {
        if (check == nullptr)
            startCheck();
        else
            endCheck();
    };

    addChildComponent (checkPanel);
    checkPanel.onClose = [this] { endCheck(); };
    checkPanel.onChooseInput = [this] { inputChooser.showPopup(); };

    setClock (std::make_unique<SystemActivityClock>());

    listener.onBeforeReading = [this] { beforeReading(); };
    listener.onEvent = [this] (const UnitEvent& event) { handleEvent (event); };
    listener.onMessagesRead = [this] { requestFrame(); };

    editor.state->tree.addListener (this);
    settings.addListener (this);

    updateInput();
    startTimer (pollIntervalMilliseconds);
}

UnitMonitor::~UnitMonitor()
{
    stopTimer();
    listener.close();
    clock->cancel();
    cancelPendingUpdate();
    settings.removeListener (this);
    editor.state->tree.removeListener (this);
    inputChooser.removeListener (this);
}

//==============================================================================
void UnitMonitor::setPollInterval (int milliseconds)
{
    if (milliseconds > 0)
        startTimer (milliseconds);
    else
        stopTimer();
}

void UnitMonitor::timerCallback() { updateInput(); }

void UnitMonitor::chooseInput (InputChoice choice, const juce::MidiDeviceInfo& input)
{
    inputChoice = choice;
    chosenInput = choice == InputChoice::chosen ? input : juce::MidiDeviceInfo();
    settings.setChosenInput ({inputChoice, chosenInput});
    fillChooser (inputs.getAvailableDevices());
    updateInput();
}

juce::MidiDeviceInfo UnitMonitor::wantedInput (const juce::Array<juce::MidiDeviceInfo>& available) const
{
    const auto find = [&available] (const juce::MidiDeviceInfo& wanted) -> juce::MidiDeviceInfo
    {
        const auto position = findRememberedDevice (available, wanted);
        return position >= 0 ? available.getReference (position) : juce::MidiDeviceInfo();
    };

    switch (inputChoice)
    {
    case InputChoice::sameAsOutput:
        return find ({editor.topBar.getChosenOutput().name, {}});
    case InputChoice::chosen:
        return find (chosenInput);
    case InputChoice::none:
        break;
    }

    return {};
}

void UnitMonitor::updateInput()
{
    const auto available = inputs.getAvailableDevices();
    const auto wanted = wantedInput (available);

    // The chosen input found by its name under a new identifier: that identifier is the one to
    // remember now.
    if (inputChoice == InputChoice::chosen && wanted.identifier.isNotEmpty() && wanted != chosenInput)
    {
        chosenInput = wanted;
        settings.setChosenInput ({inputChoice, chosenInput});
    }

    if (wanted.identifier != listener.getInput().identifier || (wanted.identifier.isEmpty() && listener.isOpen()))
    {
        if (wanted.identifier.isEmpty())
            listener.close();
        else
            listener.open (wanted);
    }

    if (listener.getInput().identifier != heardInput || (heardInput.isNotEmpty() && !listener.isOpen()))
        listeningChanged();

    fillChooser (available);
}

void UnitMonitor::chosenOutputChanged()
{
    // The input named like the output may be another now, and so may what was last sent.
    interpretationChanged();
    updateInput();
}

void UnitMonitor::listeningChanged()
{
    heardInput = listener.isOpen() ? listener.getInput().identifier : juce::String();

    // What another input reported says nothing of this one; without an input the faceplate is the
    // drawing again.
    faderPositions = {};
    buttonsHeld = {};
    editor.faceplate.showFadersAsDrawn (listener.isOpen());
    if (highlight.has_value())
        repaint (columnArea (highlight->fader, highlight->index));
    highlight.reset();
    repaint();

    // A check cannot go on without the unit's messages: it says so and offers the chooser.
    checkPanel.setInputProblem (listener.isOpen() ? juce::String()
                                                  : whyNotListening() + ". Choose the unit's input to go on.");

    interpretationChanged();
}

juce::String UnitMonitor::whyNotListening() const
{
    const auto outputName = editor.topBar.getChosenOutput().name;
    const auto chosenName = chosenInput.name.isNotEmpty() ? chosenInput.name : chosenInput.identifier;

    switch (inputChoice)
    {
    case InputChoice::none:
        return "Not listening: no MIDI input is chosen";
    case InputChoice::chosen:
        return "The MIDI input " + chosenName + " is not connected";
    case InputChoice::sameAsOutput:
        break;
    }

    if (outputName.isEmpty())
        return "Not listening: no MIDI output is chosen, nor an input";

    return "Not listening: no MIDI input is named like " + outputName;
}

void UnitMonitor::fillChooser (const juce::Array<juce::MidiDeviceInfo>& available)
{
    const auto listened = listener.getInput();
    const auto outputName = editor.topBar.getChosenOutput().name;

    // Refilled only when something it shows changed, and never under an open menu, whose items
    // would get new meanings; the next poll catches up.
    juce::StringArray shown{listened.identifier,    outputName,       juce::String ((int) inputChoice),
                            chosenInput.identifier, chosenInput.name, juce::String ((int) followBank)};
    for (const auto& input : available)
        shown.add (input.name + "\n" + input.identifier);

    if (inputChooser.isMenuOpen() || (shown == chooserShows && inputChooser.getNumItems() > 0))
        return;

    chooserShows = shown;
    listedInputs = available;
    inputChooser.clear (juce::dontSendNotification);
    // The chooser is narrow: its item says little, its tooltip says why.
    juce::String sameText = inputPrefix + "as output";
    juce::String why = "Not listening to the unit: choose its MIDI input here";
    const auto chosenPosition = inputChoice == InputChoice::chosen ? findRememberedDevice (available, chosenInput) : -1;
    const auto chosenName = chosenInput.name.isNotEmpty() ? chosenInput.name : chosenInput.identifier;

    if (inputChoice == InputChoice::sameAsOutput && listener.isOpen())
        sameText = inputPrefix + listened.name;
    else if (inputChoice == InputChoice::sameAsOutput && outputName.isNotEmpty())
    {
        sameText = inputPrefix + "no match";
        why = "No MIDI input is named like the output " + outputName + ": choose the unit's input here";
    }
    else if (inputChoice == InputChoice::chosen && chosenPosition < 0)
    {
        why = "The input " + chosenName + " is not connected: the editor listens on it once it is back";
    }

    // No input at all because the system's MIDI service is missing: the system's reason, in the
    // words the output chooser and vaxo-cli use, says more than any of the above.
    if (available.isEmpty())
        if (const auto unavailable = VaxoTopBar::describeMidiUnavailable (inputs.getUnavailableReason());
            unavailable.isNotEmpty())
        {
            sameText = inputPrefix + "no MIDI";
            why = unavailable;
        }

    inputChooser.addItem (sameText, sameAsOutputId);
    inputChooser.addItem (noInputText, noInputId);
    // The menu lists each input once, below; this item stands for the rule, not for an input.
    inputChooser.menuTexts = {{sameAsOutputId, sameAsOutputMenuText}};
    inputChooser.addSeparator();

    for (int i = 0; i < available.size(); ++i)
        inputChooser.addItem (inputPrefix + available.getReference (i).name, firstInputId + i);

    auto selected = sameAsOutputId;
    if (inputChoice == InputChoice::none)
    {
        selected = noInputId;
    }
    else if (inputChoice == InputChoice::chosen && chosenPosition >= 0)
    {
        selected = firstInputId + chosenPosition;
    }
    else if (inputChoice == InputChoice::chosen)
    {
        // Shown, but not offered, as the output chooser shows a remembered output that is not
        // there: choosing it would do nothing.
        inputChooser.addItem (inputPrefix + chosenName + notConnectedSuffix, notConnectedId);
        inputChooser.setItemEnabled (notConnectedId, false);
        selected = notConnectedId;
    }

    inputChooser.addSeparator();
    inputChooser.getRootMenu()->addItem (
        juce::PopupMenu::Item (followBankText).setID (followBankId).setTicked (followBank));

    inputChooser.setSelectedId (selected, juce::dontSendNotification);
    inputChooser.tickedIds = {selected};
    if (followBank)
        inputChooser.tickedIds.add (followBankId);

    // In short, which leaves the box with no item selected; the menu still ticks the item.
    if (selected == notConnectedId)
        inputChooser.setText (notConnectedText, juce::dontSendNotification);

    inputChooser.setTooltip (listener.isOpen() ? "Listening to the unit on " + listened.name : why);
    inputChooser.fitText();
}

void UnitMonitor::comboBoxChanged (juce::ComboBox* box)
{
    if (box != &inputChooser)
        return;

    const auto id = inputChooser.getSelectedId();

    if (id == followBankId)
        setFollowsUnitBank (!followBank);
    else if (id == sameAsOutputId)
        chooseInput (InputChoice::sameAsOutput);
    else if (id == noInputId)
        chooseInput (InputChoice::none);
    else if (juce::isPositiveAndBelow (id - firstInputId, listedInputs.size()))
        chooseInput (InputChoice::chosen, listedInputs.getReference (id - firstInputId));
}

void UnitMonitor::setFollowsUnitBank (bool follows)
{
    followBank = follows;
    settings.setFollowsUnitBank (follows);
    fillChooser (inputs.getAvailableDevices());
}

//==============================================================================
void UnitMonitor::interpretationChanged()
{
    interpretationStale = true;
    triggerAsyncUpdate();
}

void UnitMonitor::handleAsyncUpdate()
{
    // Only what is heard is interpreted; a check or a message asks again when it needs it.
    if (interpretationStale && listener.isOpen())
        refreshInterpretation();
}

void UnitMonitor::refreshInterpretation()
{
    interpretationStale = false;
    cancelPendingUpdate();

    const auto before = getNote();
    const auto wasRead = interpretation.unit;

    // The unit answers on its input with what its output received: the output of the input's
    // name first, then the one chosen for uploads.
    juce::StringArray outputs;
    if (listener.isOpen())
        outputs.add (listener.getInput().name);
    outputs.add (editor.topBar.getChosenOutput().name);

    interpretation = interpreter.interpret (outputs, editor.state->tree);
    const auto configurationGiven = std::exchange (readerConfigured, true);

    // Setting the configuration forgets the halves of pairs; only a real change should.
    if (wasRead != interpretation.unit || !configurationGiven)
        listener.setConfiguration (interpretation.unit);

    if (getNote() != before)
        repaint (noteArea());
}

const UnitInterpretation& UnitMonitor::getInterpretation()
{
    if (interpretationStale)
        refreshInterpretation();

    return interpretation;
}

bool UnitMonitor::isFaderHeard (int fader) const
{
    return juce::isPositiveAndBelow (fader, 4) && faderPositions[(size_t) fader].has_value();
}

juce::String UnitMonitor::getNote() const
{
    if (note.isNotEmpty())
        return note;

    return listener.isOpen() ? interpretation.note : juce::String();
}

void UnitMonitor::beforeReading()
{
    if (interpretationStale)
        refreshInterpretation();

    // A message that several banks send is taken as the bank in view's.
    listener.getReader().setCurrentBank (editor.selectedBank);
}

bool UnitMonitor::startCheck()
{
    // Nothing could answer: no waiting for messages that cannot come.
    if (!listener.isOpen())
    {
        showNote (whyNotListening() + ". Choose the unit's input.");
        inputChooser.showPopup();
        return false;
    }

    const auto& basis = getInterpretation();
    check = std::make_unique<UnitCheck> (
        basis.unit, editor.selectedBank,
        basis.screenDiffers() ? std::optional<UnitConfiguration> (basis.screen) : std::nullopt, basis.basisText);
    if (basis.mismatchReason.isNotEmpty())
        check->setMismatchReason (basis.mismatchReason);
    checkPanel.setInputProblem ({});
    checkPanel.show (check.get());
    checkPanel.setVisible (true);
    checkButton.setToggleState (true, juce::dontSendNotification);
    return true;
}

void UnitMonitor::endCheck()
{
    checkPanel.setVisible (false);
    checkPanel.show (nullptr);
    check.reset();
    checkButton.setToggleState (false, juce::dontSendNotification);
}

void UnitMonitor::handleEvent (const UnitEvent& event)
{
    if (check != nullptr)
    {
        check->take (event);
        return;
    }

    switch (event.kind)
    {
    case UnitEvent::Kind::fader:
    case UnitEvent::Kind::button:
    {
        const auto isFader = event.kind == UnitEvent::Kind::fader;
        const auto control = (size_t) event.control;

        // The unit's faders and buttons are the same whatever bank it is on: a fader stands
        // where it was left, and its position in the range of any bank is where it stands.
        if (isFader)
        {
            faderPositions[control] = event.position;
        }
        else
        {
            buttonsHeld[control] = event.pressed;
            repaint (faceplateArea (false, event.control));
        }

        if (event.bank != editor.selectedBank)
        {
            if (followBank)
                editor.selectBank (event.bank);
            else
                showNote ("The unit is on bank " + UnitConfiguration::bankName (event.bank));
        }

        if (event.bank == editor.selectedBank)
        {
            if (highlight.has_value())
                repaint (columnArea (highlight->fader, highlight->index));

            highlight = Highlight{isFader, event.control, clock->now() + highlightMilliseconds};
            repaint (columnArea (isFader, event.control));
        }
        break;
    }

    case UnitEvent::Kind::otherChannel:
        showNote (event.describe (listener.getReader().getConfiguration()));
        break;

    case UnitEvent::Kind::unknown:
        // "This configuration" would be the screen's; the unit is read by what it was sent.
        showNote (interpretation.screenDiffers()
                      ? event.describeMessage() + ": not in what was last sent to " + interpretation.outputName
                      : event.describe (listener.getReader().getConfiguration()));
        break;

    case UnitEvent::Kind::notFromAControl:
        break;
    }
}

void UnitMonitor::showNote (const juce::String& text)
{
    note = text;
    noteUntil = clock->now() + noteMilliseconds;
    repaint (noteArea());
}

bool UnitMonitor::isButtonLit (int button) const
{
    return juce::isPositiveAndBelow (button, 4) && buttonsHeld[(size_t) button];
}

//==============================================================================
void UnitMonitor::requestFrame()
{
    frameWanted = true;
    const auto sinceLast = clock->now() - lastFrame;

    if (sinceLast >= minimumFrameInterval)
        showFrame();
    else
        scheduleTick (lastFrame + minimumFrameInterval);
}

void UnitMonitor::scheduleTick (double due)
{
    // One timer serves the next frame and the end of a highlight or a note: whichever is first.
    if (clock->isWaiting() && tickDue <= due)
        return;

    tickDue = due;
    clock->callAt (due);
}

void UnitMonitor::setClock (std::unique_ptr<ActivityClock> newClock)
{
    const auto wasWaiting = clock != nullptr && clock->isWaiting();
    if (clock != nullptr)
        clock->cancel();

    clock = std::move (newClock);
    clock->onDue = [this]
    {
        tickDue = 0.0;
        showFrame();
    };

    if (wasWaiting)
        clock->callAt (tickDue);
}

void UnitMonitor::showFrame()
{
    const auto time = clock->now();

    if (highlight.has_value() && time >= highlight->until)
    {
        repaint (columnArea (highlight->fader, highlight->index));
        highlight.reset();
    }

    if (note.isNotEmpty() && time >= noteUntil)
    {
        note.clear();
        repaint (noteArea());
    }

    // A timer may fire a little early; the frame then waits for its turn.
    if (frameWanted && time - lastFrame < minimumFrameInterval)
    {
        scheduleTick (lastFrame + minimumFrameInterval);
    }
    else if (frameWanted)
    {
        frameWanted = false;
        lastFrame = time;
        ++frameCount;

        if (check != nullptr)
            checkPanel.repaint();

        for (int f = 0; f < 4; ++f)
            if (const auto& position = faderPositions[(size_t) f])
                editor.faceplate.showFaderPosition (f, *position);

        if (onFrame != nullptr)
            onFrame();
    }

    // Come back when the highlight or the note is due to go.
    auto next = 0.0;
    if (highlight.has_value())
        next = highlight->until;
    if (note.isNotEmpty())
        next = next > 0.0 ? juce::jmin (next, noteUntil) : noteUntil;

    if (next > 0.0)
        scheduleTick (next);
}

//==============================================================================
juce::Rectangle<int> UnitMonitor::columnArea (bool fader, int index) const
{
    const auto i = (size_t) juce::jlimit (0, 3, index);
    const auto controls =
        (fader ? editor.textEditors[i].getBounds() : editor.textEditors[i + 4].getBounds())
            .getUnion (fader ? editor.rangeSliders[i].getBounds() : editor.controlLabels[i + 4].getBounds());
    return controls.expanded (highlightMargin).getUnion (faceplateArea (fader, index));
}

juce::Rectangle<int> UnitMonitor::faceplateArea (bool fader, int index) const
{
    const auto origin = editor.faceplate.getPosition();
    auto area = fader ? editor.faceplate.getFaderBounds (index) : editor.faceplate.getButtonLabelBounds (index);

    // A button's label box is far taller than the round button it names, and reaches up over the
    // display's last row: the outline keeps to the button.
    if (!fader)
        area = area.withSizeKeepingCentre (area.getWidth(), juce::jmin (area.getWidth(), area.getHeight()));

    return area.translated (origin.x, origin.y).expanded (highlightMargin);
}

juce::Rectangle<int> UnitMonitor::noteArea() const
{
    const auto top = editor.topBar.getBottom();
    const auto below = editor.bankButtons[0].getY();
    return {0, top, getWidth(), juce::jmax (0, below - top)};
}

void UnitMonitor::paint (juce::Graphics& g)
{
    const auto origin = editor.faceplate.getPosition();

    for (int b = 0; b < 4; ++b)
    {
        if (!isButtonLit (b))
            continue;

        // The button's light: a disc where the faceplate shows the button's name.
        const auto label = editor.faceplate.getButtonLabelBounds (b).translated (origin.x, origin.y).toFloat();
        const auto radius = juce::jmin (label.getWidth(), label.getHeight()) * 0.3f;
        g.setColour (palette::activity.withAlpha (litAlpha));
        g.fillEllipse (juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (label.getCentre()));
    }

    if (highlight.has_value())
    {
        const auto i = (size_t) highlight->index;
        const auto controls =
            (highlight->fader ? editor.textEditors[i].getBounds() : editor.textEditors[i + 4].getBounds())
                .getUnion (highlight->fader ? editor.rangeSliders[i].getBounds()
                                            : editor.controlLabels[i + 4].getBounds());
        g.setColour (palette::activity);
        g.drawRoundedRectangle (controls.toFloat().expanded ((float) highlightMargin - highlightThickness),
                                highlightCorner, highlightThickness);
        g.drawRoundedRectangle (
            faceplateArea (highlight->fader, highlight->index).toFloat().reduced (highlightThickness * 0.5f),
            highlightCorner, highlightThickness);
    }

    if (const auto shown = getNote(); shown.isNotEmpty())
    {
        g.setColour (palette::foreground);
        g.setFont (juce::Font (notePointHeight * 4.0f / 3.0f));
        g.drawFittedText (shown, noteArea(), juce::Justification::centred, 1);
    }
}

void UnitMonitor::resized()
{
    const auto bar = editor.topBar.getBounds().toFloat();
    const auto inBar = [&bar] (float x, float width)
    {
        return juce::Rectangle<float> (bar.getX() + x * bar.getWidth(), bar.getY() + chooserY * bar.getHeight(),
                                       width * bar.getWidth(), chooserHeight * bar.getHeight())
            .toNearestInt();
    };
    inputChooser.setBounds (inBar (chooserX, chooserWidth));
    checkButton.setBounds (inBar (checkX, checkWidth));

    const auto margin = juce::roundToInt (checkPanelMargin * (float) getWidth());
    // Below the band of the notes, which stay in view during the check.
    checkPanel.setBounds (
        getLocalBounds().withTrimmedTop (noteArea().getBottom()).reduced (margin, 0).withTrimmedBottom (margin));
}
