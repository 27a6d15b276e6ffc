#include "PresetBar.h"

#include "PresetException.h"
#include "model/Identifiers.h"

namespace
{
// Each button takes this fraction of the bar's width; the display takes what is left between them.
constexpr float buttonWidth = 0.12406f;
const juce::Colour displayTextColour{0xffffffff};
} // namespace

PresetBar::PresetBar (ControllerState* state, PresetManagerUI* manager)
    : controllerState (state), presetManager (manager)
{
    for (auto [button, style] : {std::pair<juce::DrawableButton*, juce::LookAndFeel*>{&undoButton, &undoLookAndFeel},
                                 {&saveButton, &saveLookAndFeel},
                                 {&leftButton, &leftLookAndFeel},
                                 {&rightButton, &rightLookAndFeel}})
    {
        button->setLookAndFeel (style);
        button->addListener (this);
        button->setEdgeIndent (0);
        addAndMakeVisible (*button);
    }

    presetDisplay.setLookAndFeel (&presetDisplayLookAndFeel);
    presetDisplay.setJustificationType (juce::Justification::centred);
    presetDisplay.setColour (juce::ComboBox::textColourId, displayTextColour);
    addAndMakeVisible (presetDisplay);
    presetDisplay.addListener (this);

    presetManager->addListener (this);
    controllerState->tree.addListener (this);

    presetManager->loadInitPreset (controllerState->tree);

    // Selects Init in the display with an asynchronous notification, which loads it once the
    // message loop runs.
    controllerState->tree.sendPropertyChangeMessage (ids::hostSetStateRequest);
}

PresetBar::~PresetBar()
{
    for (auto* component :
         std::initializer_list<juce::Component*>{&undoButton, &leftButton, &rightButton, &saveButton, &presetDisplay})
        component->setLookAndFeel (nullptr);

    controllerState->tree.removeListener (this);
    presetMenu.reset();
}

void PresetBar::paint (juce::Graphics&) {}

void PresetBar::resized()
{
    constexpr float displayWidth = 1.0f - 4.0f * buttonWidth;

    undoButton.setBoundsRelative (0.0f, 0.0f, buttonWidth, 1.0f);
    leftButton.setBoundsRelative (buttonWidth, 0.0f, buttonWidth, 1.0f);
    presetDisplay.setBoundsRelative (2.0f * buttonWidth, 0.0f, displayWidth, 1.0f);
    rightButton.setBoundsRelative (2.0f * buttonWidth + displayWidth, 0.0f, buttonWidth, 1.0f);
    saveButton.setBoundsRelative (1.0f - buttonWidth, 0.0f, buttonWidth, 1.0f);
}

void PresetBar::buttonClicked (juce::Button* button)
{
    if (button == &saveButton)
    {
        try
        {
            presetManager->savePreset (controllerState->tree);
        }
        catch (const PresetException& e)
        {
            e.showErrorMessage();
        }
    }
    else if (button == &leftButton)
    {
        if (presetManager->getNumPresets() == 0)
            return;

        const auto from = currentIndex <= 0 ? presetManager->getNumPresets() : currentIndex;
        stepTo (from - 1);
    }
    else if (button == &rightButton)
    {
        if (presetManager->getNumPresets() == 0)
            return;

        stepTo (currentIndex >= presetManager->getNumPresets() - 1 ? 0 : currentIndex + 1);
    }
    else if (button == &undoButton)
    {
        if (auto* undoManager = controllerState->undoManager; undoManager != nullptr && undoManager->canUndo())
            undoManager->undo();
    }
}

void PresetBar::stepTo (int index)
{
    currentIndex = index;

    // The display shows the new preset before it is loaded, and quietly: a notification would
    // make the display load the same preset a second time, and a broken one would report twice.
    selectCurrentPreset (juce::dontSendNotification);
    loadCurrentPreset();
}

void PresetBar::loadCurrentPreset()
{
    try
    {
        presetManager->loadPreset (presetManager->getPreset (currentIndex), controllerState->tree);
    }
    catch (const PresetException& e)
    {
        e.showErrorMessage();
    }
}

void PresetBar::selectCurrentPreset (juce::NotificationType notification)
{
    presetDisplay.setSelectedId (presetDisplay.getItemId (currentIndex), notification);
}

void PresetBar::comboBoxChanged (juce::ComboBox* box)
{
    if (box != &presetDisplay)
        return;

    currentIndex = presetDisplay.getSelectedItemIndex();

    if (presetManager->getNumPresets() == 0)
        return;

    loadCurrentPreset();
}

void PresetBar::presetChanged (PresetInfo, int index) { currentIndex = index; }

void PresetBar::presetListChanged (int, juce::PopupMenu menu)
{
    presetMenu = std::make_unique<juce::PopupMenu> (std::move (menu));
    *presetDisplay.getRootMenu() = *presetMenu;
}

void PresetBar::valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property)
{
    if (property == ids::hostSetStateRequest)
        selectCurrentPreset (juce::sendNotificationAsync);
}

void PresetBar::valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) {}
void PresetBar::valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int) {}
void PresetBar::valueTreeChildOrderChanged (juce::ValueTree&, int, int) {}
void PresetBar::valueTreeParentChanged (juce::ValueTree&) {}
