#include "UnitMonitor.h"

#include "ui/Palette.h"

#include "Vaxo.h"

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

} // namespace

UnitMonitor::UnitMonitor (Vaxo& editorToUse, MidiInputs& inputs, ApplicationSettings& settingsToUse)
    : listener (inputs), inputChooser (inputs, settingsToUse, listener, editorToUse.topBar), editor (editorToUse),
      settings (settingsToUse), interpreter (settingsToUse, editorToUse.deviceCode)
{
    setComponentID (componentId);
    setInterceptsMouseClicks (false, true);

    addAndMakeVisible (inputChooser);
    inputChooser.onInputOpenedOrClosed = [this]
    {
        if (listener.getInput().identifier != heardInput || (heardInput.isNotEmpty() && !listener.isOpen()))
            listeningChanged();
    };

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

    inputChooser.updateInput();
    inputChooser.setPollInterval (pollIntervalMilliseconds);
}

UnitMonitor::~UnitMonitor()
{
    inputChooser.setPollInterval (0);
    listener.close();
    clock->cancel();
    cancelPendingUpdate();
    settings.removeListener (this);
    editor.state->tree.removeListener (this);
}

//==============================================================================
void UnitMonitor::chosenOutputChanged()
{
    // The input named like the output may be another now, and so may what was last sent.
    interpretationChanged();
    inputChooser.updateInput();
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
    checkPanel.setInputProblem (
        listener.isOpen() ? juce::String() : inputChooser.whyNotListening() + ". Choose the unit's input to go on.");

    interpretationChanged();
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
        showNote (inputChooser.whyNotListening() + ". Choose the unit's input.");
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
            if (inputChooser.followsUnitBank())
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

        juce::NullCheckedInvocation::invoke (onFrame);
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
juce::Rectangle<int> UnitMonitor::controlsArea (bool fader, int index) const
{
    const auto i = (size_t) juce::jlimit (0, 3, index);
    return (fader ? editor.textEditors[i].getBounds() : editor.textEditors[i + 4].getBounds())
        .getUnion (fader ? editor.rangeSliders[i].getBounds() : editor.controlLabels[i + 4].getBounds());
}

juce::Rectangle<int> UnitMonitor::columnArea (bool fader, int index) const
{
    return controlsArea (fader, index).expanded (highlightMargin).getUnion (faceplateArea (fader, index));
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
        g.setColour (palette::activity);
        g.drawRoundedRectangle (controlsArea (highlight->fader, highlight->index)
                                    .toFloat()
                                    .expanded ((float) highlightMargin - highlightThickness),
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
