#include "UnitInputChooser.h"

#include "device/RememberedDevice.h"
#include "ui/Palette.h"

namespace
{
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
class UnitInputChooser::Look final : public juce::LookAndFeel_V4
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

UnitInputChooser::UnitInputChooser (MidiInputs& inputsToUse, ApplicationSettings& settingsToUse,
                                    UnitListener& listenerToUse, VaxoTopBar& topBarToUse)
    : look (std::make_unique<Look>()), inputs (inputsToUse), settings (settingsToUse), listener (listenerToUse),
      topBar (topBarToUse)
{
    setLookAndFeel (look.get());

    // As the user left it at the last run; the settings read a choice that makes no sense as the
    // input named like the output.
    const auto remembered = settings.getChosenInput();
    inputChoice = remembered.choice;
    chosenInput = remembered.input;
    followBank = settings.getFollowsUnitBank();

    setColour (juce::ComboBox::backgroundColourId, palette::background);
    setJustificationType (juce::Justification::centred);
    setName ("UnitInputCombo");
    setTooltip ("The MIDI input on which the editor hears the unit");
    onChange = [this] { choiceMade(); };
}

UnitInputChooser::~UnitInputChooser()
{
    stopTimer();
    setLookAndFeel (nullptr);
}

void UnitInputChooser::showPopup()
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
    auto* textLabel = findTextLabel();
    auto& style = getLookAndFeel();
    menu.setLookAndFeel (&style);
    menuOpen = true;
    menu.showMenuAsync (textLabel != nullptr ? style.getOptionsForComboBoxPopupMenu (*this, *textLabel)
                                             : juce::PopupMenu::Options().withTargetComponent (this),
                        [safe = juce::Component::SafePointer<UnitInputChooser> (this)] (int result)
                        {
                            if (safe == nullptr)
                                return;

                            safe->menuOpen = false;
                            safe->hidePopup();
                            if (result != 0)
                                safe->setSelectedId (result);
                        });
}

void UnitInputChooser::resized()
{
    juce::ComboBox::resized();
    fitText();
}

juce::Label* UnitInputChooser::findTextLabel() const
{
    for (auto* child : getChildren())
        if (auto* textLabel = dynamic_cast<juce::Label*> (child))
            return textLabel;
    return nullptr;
}

void UnitInputChooser::fitText()
{
    auto* textLabel = findTextLabel();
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

void UnitInputChooser::setPollInterval (int milliseconds)
{
    if (milliseconds > 0)
        startTimer (milliseconds);
    else
        stopTimer();
}

void UnitInputChooser::chooseInput (InputChoice choice, const juce::MidiDeviceInfo& input)
{
    inputChoice = choice;
    chosenInput = choice == InputChoice::chosen ? input : juce::MidiDeviceInfo();
    settings.setChosenInput ({inputChoice, chosenInput});
    fillChooser (inputs.getAvailableDevices());
    updateInput();
}

juce::MidiDeviceInfo UnitInputChooser::wantedInput (const juce::Array<juce::MidiDeviceInfo>& available) const
{
    const auto find = [&available] (const juce::MidiDeviceInfo& wanted) -> juce::MidiDeviceInfo
    {
        const auto position = findRememberedDevice (available, wanted);
        return position >= 0 ? available.getReference (position) : juce::MidiDeviceInfo();
    };

    switch (inputChoice)
    {
    case InputChoice::sameAsOutput:
        return find ({topBar.getChosenOutput().name, {}});
    case InputChoice::chosen:
        return find (chosenInput);
    case InputChoice::none:
        break;
    }

    return {};
}

void UnitInputChooser::updateInput()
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

    juce::NullCheckedInvocation::invoke (onInputOpenedOrClosed);

    fillChooser (available);
}

juce::String UnitInputChooser::whyNotListening() const
{
    const auto outputName = topBar.getChosenOutput().name;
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

void UnitInputChooser::fillChooser (const juce::Array<juce::MidiDeviceInfo>& available)
{
    const auto listened = listener.getInput();
    const auto outputName = topBar.getChosenOutput().name;

    // Refilled only when something it shows changed, and never under an open menu, whose items
    // would get new meanings; the next poll catches up.
    juce::StringArray shown{listened.identifier,    outputName,       juce::String ((int) inputChoice),
                            chosenInput.identifier, chosenInput.name, juce::String ((int) followBank)};
    for (const auto& input : available)
        shown.add (input.name + "\n" + input.identifier);

    if (isMenuOpen() || (shown == chooserShows && getNumItems() > 0))
        return;

    chooserShows = shown;
    listedInputs = available;
    clear (juce::dontSendNotification);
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

    addItem (sameText, sameAsOutputId);
    addItem (noInputText, noInputId);
    // The menu lists each input once, below; this item stands for the rule, not for an input.
    menuTexts = {{sameAsOutputId, sameAsOutputMenuText}};
    addSeparator();

    for (int i = 0; i < available.size(); ++i)
        addItem (inputPrefix + available.getReference (i).name, firstInputId + i);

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
        addItem (inputPrefix + chosenName + notConnectedSuffix, notConnectedId);
        setItemEnabled (notConnectedId, false);
        selected = notConnectedId;
    }

    addSeparator();
    getRootMenu()->addItem (juce::PopupMenu::Item (followBankText).setID (followBankId).setTicked (followBank));

    setSelectedId (selected, juce::dontSendNotification);
    tickedIds = {selected};
    if (followBank)
        tickedIds.add (followBankId);

    // In short, which leaves the box with no item selected; the menu still ticks the item.
    if (selected == notConnectedId)
        setText (notConnectedText, juce::dontSendNotification);

    setTooltip (listener.isOpen() ? "Listening to the unit on " + listened.name : why);
    fitText();
}

void UnitInputChooser::choiceMade()
{
    const auto id = getSelectedId();

    if (id == followBankId)
        setFollowsUnitBank (!followBank);
    else if (id == sameAsOutputId)
        chooseInput (InputChoice::sameAsOutput);
    else if (id == noInputId)
        chooseInput (InputChoice::none);
    else if (juce::isPositiveAndBelow (id - firstInputId, listedInputs.size()))
        chooseInput (InputChoice::chosen, listedInputs.getReference (id - firstInputId));
}

void UnitInputChooser::setFollowsUnitBank (bool follows)
{
    followBank = follows;
    settings.setFollowsUnitBank (follows);
    fillChooser (inputs.getAvailableDevices());
}
