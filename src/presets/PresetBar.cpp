#include "PresetBar.h"

#include "PresetException.h"
#include "model/ControlRanges.h"
#include "model/Identifiers.h"
#include "storage/SyxFile.h"

#include <utility>

namespace
{
// Each button takes this fraction of the bar's width; the display takes what is left between them.
constexpr float buttonWidth = 0.12406f;
const juce::Colour displayTextColour{0xffffffff};

const juce::String unsavedMark{" *"};

const juce::String importDialogTitle{"Choose a .syx file to import"};
const juce::String importingContext{"Importing .syx"};
const juce::String loadingUploadContext{"Loading an upload"};
const juce::String anotherPreset{"loading another preset"};

juce::File showImportDialog()
{
    juce::FileChooser chooser (importDialogTitle, {}, syxFile::pattern, true);
    return chooser.browseForFileToOpen() ? chooser.getResult() : juce::File();
}
} // namespace

void PresetBar::Display::showPopup()
{
    if (beforeShowingMenu != nullptr)
        beforeShowingMenu();

    juce::ComboBox::showPopup();
}

PresetBar::PresetBar (ControllerState* state, PresetManagerUI* manager, const UploadHistory* history)
    : chooseFileToImport (showImportDialog), controllerState (state), presetManager (manager), loaded (state->tree),
      discardGuard (loaded, [this] { return saveForQuestion(); }),
      libraryActions (*manager, loaded, discardGuard, [this] { listAgain(); }), menu (history)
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
    presetDisplay.beforeShowingMenu = [this] { refreshMenu(); };
    addAndMakeVisible (presetDisplay);
    presetDisplay.addListener (this);

    presetManager->addListener (this);
    controllerState->tree.addListener (this);

    loaded.onMarkChanged = [this] { showLoadedPreset(); };

    // Init is made current here but only read once the message loop runs, so that an error box
    // about it has a window to stand in front of.
    startingUp = true;
    presetManager->loadInitPreset (controllerState->tree);
    startingUp = false;

    // Without a library there is no Init to read, and the box saying so was the one to show.
    if (presetManager->getCurrentPreset().file == juce::File())
        return;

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

//==============================================================================
void PresetBar::buttonClicked (juce::Button* button)
{
    if (button == &saveButton)
    {
        saveAs();
    }
    else if (button == &leftButton || button == &rightButton)
    {
        stepPreset (button == &rightButton);
    }
    else if (button == &undoButton)
    {
        if (auto* undoManager = controllerState->undoManager; undoManager != nullptr && undoManager->canUndo())
            undoManager->undo();
    }
}

void PresetBar::save()
{
    // Only a user preset is overwritten without a dialog: a factory preset is shared and read-only.
    if (const auto& preset = loaded.getPreset();
        preset.file == juce::File() || preset.isFactory || !preset.file.existsAsFile())
    {
        saveAs();
        return;
    }

    try
    {
        presetManager->savePresetTo (controllerState->tree, loaded.getPreset().file);
    }
    catch (const PresetException& e)
    {
        e.showErrorMessage();
    }
}

void PresetBar::saveAs()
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

void PresetBar::stepPreset (bool forward)
{
    if (presetManager->getNumPresets() == 0)
        return;

    askBeforeDiscarding (anotherPreset,
                         [this, forward]
                         {
                             const auto numPresets = presetManager->getNumPresets();
                             if (numPresets == 0)
                                 return;

                             if (!forward)
                                 stepTo ((currentIndex <= 0 ? numPresets : currentIndex) - 1);
                             else
                                 stepTo (currentIndex >= numPresets - 1 ? 0 : currentIndex + 1);
                         });
}

void PresetBar::openPresetFile (const juce::File& file)
{
    askBeforeDiscarding (anotherPreset, [this, file] { load (presetManager->makePresetInfo (file)); });
}

void PresetBar::describeShortcuts (const ShortcutTexts& keys)
{
    const auto withKey = [] (const juce::String& text, const juce::String& key)
    { return key.isEmpty() ? text : text + " (" + key + ")"; };

    undoButton.setTooltip (withKey ("Undo the last edit", keys.undo));
    leftButton.setTooltip (withKey ("Load the previous preset of the list", keys.previous));
    rightButton.setTooltip (withKey ("Load the next preset of the list", keys.next));
    saveButton.setTooltip (withKey ("Save the configuration as a new preset file", keys.saveAs) + "; " +
                           withKey ("save over the current user preset", keys.save));
    presetDisplay.setTooltip ("The preset the configuration came from, \"*\" while it has unsaved changes. Click "
                              "for the presets, the upload history, the .syx import and the printed sheet");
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

    if (loaded.getPreset().file != juce::File())
        for (int index = 0; index < presetManager->getNumPresets(); ++index)
            if (presetManager->getPreset (index) == loaded.getPreset())
                id = presetDisplay.getItemId (index);

    // Quietly: the display reports only what the user chooses in it.
    presetDisplay.setSelectedId (id, juce::dontSendNotification);

    // The mark replaces the selection's text; the display then has no item selected, so choosing
    // the same preset again from the menu is a change, and reloads it.
    if (loaded.isMarkedUnsaved())
        presetDisplay.setText (loaded.getName() + unsavedMark, juce::dontSendNotification);
    else if (id == 0 && loaded.getName().isNotEmpty())
        presetDisplay.setText (loaded.getName(), juce::dontSendNotification);
}

void PresetBar::comboBoxChanged (juce::ComboBox* box)
{
    if (box != &presetDisplay)
        return;

    const auto id = presetDisplay.getSelectedId();

    if (PresetMenu::isLibraryItem (id))
    {
        showLoadedPreset();
        chooseLibraryAction (id);
        return;
    }

    if (id == PresetMenu::printSheetItemId)
    {
        // Not a preset: the display goes on naming the configuration, whose sheet is printed.
        showLoadedPreset();
        if (printSheet != nullptr)
            printSheet();
        return;
    }

    if (id == PresetMenu::importItemId || PresetMenu::isUploadItem (id))
    {
        // Not a preset: the display goes back to naming the configuration until something loads.
        showLoadedPreset();

        if (id == PresetMenu::importItemId)
        {
            if (const auto file = chooseFileToImport(); file != juce::File())
                importSyx (file);
        }
        else if (const auto* upload = menu.uploadFor (id))
        {
            loadUpload (*upload);
        }

        return;
    }

    const auto index = presetDisplay.getSelectedItemIndex();

    if (presetManager->getNumPresets() == 0)
    {
        currentIndex = index;
        return;
    }

    // Until the question is answered the display goes on naming what the model holds.
    showLoadedPreset();
    askBeforeDiscarding (anotherPreset,
                         [this, index]
                         {
                             currentIndex = index;
                             load (presetManager->getPreset (currentIndex));
                         });
}

void PresetBar::presetChanged (PresetInfo preset, int index)
{
    currentIndex = index;

    // At start-up Init is made current before it is read; it counts as loaded once it was.
    if (startingUp)
        return;

    // Called once a preset was loaded into the model or the model saved to it: its file holds
    // what the model holds now.
    loaded.loadedFrom (preset);
    showLoadedPreset();
}

void PresetBar::presetListChanged (int, juce::PopupMenu presetMenu)
{
    menu.setPresets (std::move (presetMenu));
    refreshMenu();

    // The item ids of the new menu may stand for other presets than before.
    showLoadedPreset();
}

void PresetBar::refreshMenu()
{
    *presetDisplay.getRootMenu() = menu.build (
        {loaded.isUserPreset(), loaded.getPreset().file.existsAsFile(), presetManager->hasUserPresetFolder()},
        printSheet != nullptr);
}

void PresetBar::chooseLibraryAction (int itemId)
{
    using Action = void (PresetLibraryActions::*)();
    static constexpr std::pair<int, Action> actions[] = {
        {PresetMenu::renameItemId, &PresetLibraryActions::renameCurrentPreset},
        {PresetMenu::duplicateItemId, &PresetLibraryActions::duplicateCurrentPreset},
        {PresetMenu::deleteItemId, &PresetLibraryActions::deleteCurrentPreset},
        {PresetMenu::showInFolderItemId, &PresetLibraryActions::showCurrentPresetInFolder},
        {PresetMenu::newFolderItemId, &PresetLibraryActions::makeNewFolder},
        {PresetMenu::refreshItemId, &PresetLibraryActions::refreshLibrary},
    };

    for (const auto& [id, action] : actions)
        if (id == itemId)
            (libraryActions.*action)();
}

//==============================================================================
void PresetBar::valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property)
{
    if (property == ids::hostSetStateRequest)
        showLoadedPreset();
    else
        loaded.contentMayHaveChanged();
}

void PresetBar::valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) { loaded.contentMayHaveChanged(); }
void PresetBar::valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int) { loaded.contentMayHaveChanged(); }
void PresetBar::valueTreeChildOrderChanged (juce::ValueTree&, int, int) {}
void PresetBar::valueTreeParentChanged (juce::ValueTree&) {}
void PresetBar::valueTreeRedirected (juce::ValueTree&) { loaded.contentMayHaveChanged(); }

//==============================================================================
bool PresetBar::saveForQuestion()
{
    try
    {
        return presetManager->savePreset (controllerState->tree);
    }
    catch (const PresetException& e)
    {
        e.showErrorMessage();
        return false;
    }
}

//==============================================================================
void PresetBar::replaceConfiguration (const juce::ValueTree& configuration, const juce::String& name)
{
    // Like a preset load: the tree is replaced without an undo step, and announced.
    loaded.replacedBy (name);

    controllerState->tree = configuration;
    controllerState->tree.sendPropertyChangeMessage (ids::hostSetStateRequest);
    showLoadedPreset();
}

void PresetBar::loadSyx (const juce::File& file, const juce::String& name, const juce::String& what,
                         const juce::String& context)
{
    juce::ValueTree configuration;

    if (const auto result = syxFile::readConfiguration (file, configuration); result.failed())
    {
        PresetException (file.getFileName() + ": " + result.getErrorMessage(), context).showErrorMessage();
        return;
    }

    // What the unit took as it was sent, the controls may not offer: the configuration is loaded as
    // it is, each such value is marked on its control, and named here.
    juce::StringArray outside;
    for (const auto& finding : controlRanges::valuesTheControlsDoNotOffer (configuration))
        outside.add (finding.describe());

    askBeforeDiscarding (what,
                         [this, configuration, name, outside, fileName = file.getFileName()]
                         {
                             replaceConfiguration (configuration, name);

                             if (!outside.isEmpty())
                                 juce::AlertWindow::showMessageBoxAsync (
                                     juce::MessageBoxIconType::NoIcon, "Values outside their controls",
                                     fileName + " holds " + juce::String (outside.size()) +
                                         (outside.size() == 1 ? " value" : " values") +
                                         " that the editor's controls do not offer. They are kept as the unit "
                                         "received them and marked on their controls:\n" +
                                         outside.joinIntoString ("\n"));
                         });
}

void PresetBar::importSyx (const juce::File& file)
{
    loadSyx (file, file.getFileNameWithoutExtension(), "importing " + file.getFileName(), importingContext);
}

void PresetBar::loadUpload (const UploadHistory::Entry& entry)
{
    loadSyx (entry.file, entry.presetName, "loading the upload of " + entry.time.formatted ("%d %b %H:%M"),
             loadingUploadContext);
}

void PresetBar::listAgain()
{
    presetManager->refreshPresetList();
    currentIndex = presetManager->getPresetIndex (loaded.getPreset());
    showLoadedPreset();
}
