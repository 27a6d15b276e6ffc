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

    // Init is made current here but only read once the message loop runs, so that an error box
    // about it has a window to stand in front of.
    startingUp = true;
    presetManager->loadInitPreset (controllerState->tree);
    startingUp = false;

    juce::MessageManager::callAsync (
        [bar = juce::Component::SafePointer<PresetBar> (this), init = presetManager->getCurrentPreset()]
        {
            if (bar != nullptr)
                bar->load (init);
        });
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
    load (presetManager->getPreset (currentIndex));
}

void PresetBar::load (const PresetInfo& preset)
{
    try
    {
        presetManager->loadPreset (preset, controllerState->tree);
    }
    catch (const PresetException& e)
    {
        e.showErrorMessage();
    }

    // Whatever happened, the display names what the model holds: a preset that failed to load
    // is not shown, and choosing it again from the menu tries again.
    showLoadedPreset();
}

void PresetBar::showLoadedPreset()
{
    int id = 0;

    if (loadedPreset.file != juce::File())
        for (int index = 0; index < presetManager->getNumPresets(); ++index)
            if (presetManager->getPreset (index) == loadedPreset)
                id = presetDisplay.getItemId (index);

    // Quietly: the display reports only what the user chooses in it.
    presetDisplay.setSelectedId (id, juce::dontSendNotification);
}

void PresetBar::comboBoxChanged (juce::ComboBox* box)
{
    if (box != &presetDisplay)
        return;

    currentIndex = presetDisplay.getSelectedItemIndex();

    if (presetManager->getNumPresets() == 0)
        return;

    load (presetManager->getPreset (currentIndex));
}

void PresetBar::presetChanged (PresetInfo preset, int index)
{
    currentIndex = index;

    // At start-up Init is made current before it is read; it counts as loaded once it was.
    if (startingUp)
        return;

    loadedPreset = preset;
    showLoadedPreset();
}

void PresetBar::presetListChanged (int, juce::PopupMenu menu)
{
    presetMenu = std::make_unique<juce::PopupMenu> (std::move (menu));
    *presetDisplay.getRootMenu() = *presetMenu;

    // The item ids of the new menu may stand for other presets than before.
    showLoadedPreset();
}

void PresetBar::valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property)
{
    if (property == ids::hostSetStateRequest)
        showLoadedPreset();
}

void PresetBar::valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) {}
void PresetBar::valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int) {}
void PresetBar::valueTreeChildOrderChanged (juce::ValueTree&, int, int) {}
void PresetBar::valueTreeParentChanged (juce::ValueTree&) {}
