#include "PresetBar.h"

#include "PresetException.h"
#include "PresetLibrary.h"
#include "model/ControlRanges.h"
#include "model/Identifiers.h"
#include "storage/SyxFile.h"

namespace
{
// Each button takes this fraction of the bar's width; the display takes what is left between them.
constexpr float buttonWidth = 0.12406f;
const juce::Colour displayTextColour{0xffffffff};

const juce::String unsavedMark{" *"};

const juce::String uploadHistoryTitle{"Upload history"};
const juce::String noUploadsText{"(no uploads yet)"};
const juce::String importText{juce::String::fromUTF8 ("Import .syx\xe2\x80\xa6")};
const juce::String importDialogTitle{"Choose a .syx file to import"};
const juce::String importingContext{"Importing .syx"};
const juce::String loadingUploadContext{"Loading an upload"};

const juce::String unsavedTitle{"Unsaved changes"};
const juce::String saveText{"Save"};
const juce::String discardText{"Discard"};
const juce::String cancelText{"Cancel"};
const juce::String resetTitle{"Reset"};
const juce::String resetText{"Reset"};
const juce::String resetWarning{"RESET returns every bank and the global section to the factory configuration. "
                                "It cannot be undone."};

// The menu's wording of an upload: when, and what was sent.
juce::String describeUpload (const UploadHistory::Entry& entry)
{
    return entry.time.formatted ("%d %b %H:%M:%S") + "   " + entry.presetName;
}

const juce::String renameText{juce::String::fromUTF8 ("Rename\xe2\x80\xa6")};
const juce::String duplicateText{"Duplicate"};
const juce::String deleteText{juce::String::fromUTF8 ("Delete\xe2\x80\xa6")};
const juce::String showInFolderText{"Show in folder"};
const juce::String newFolderText{juce::String::fromUTF8 ("New folder\xe2\x80\xa6")};
const juce::String refreshText{"Refresh"};

// The box that asks for a name: the proposal is selected, so that typing replaces it. OK hands
// the name on and closes the box only when it was taken; a refusal is written under the question
// and the box stays, with the name as typed, for the user to correct or cancel.
void showNameBox (const juce::String& title, const juce::String& message, const juce::String& proposed,
                  std::function<juce::Result (const juce::String&)> tryName)
{
    constexpr int okResult = 1, cancelResult = 0;
    auto* box = new juce::AlertWindow (title, message, juce::MessageBoxIconType::NoIcon);
    box->addTextEditor ("name", proposed);
    box->addButton ("OK", okResult, juce::KeyPress (juce::KeyPress::returnKey));
    box->addButton ("Cancel", cancelResult, juce::KeyPress (juce::KeyPress::escapeKey));

    // The box's own OK would close it whatever the answer. Return presses the button too.
    for (auto* child : box->getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child);
            button != nullptr && button->getCommandID() == okResult)
            button->onClick = [box, message, tryName = std::move (tryName)]
            {
                const auto result = tryName (box->getTextEditorContents ("name"));

                if (result.wasOk())
                {
                    box->exitModalState (okResult);
                    return;
                }

                box->setMessage (message + "\n\n" + result.getErrorMessage());

                if (auto* field = box->getTextEditor ("name"); field != nullptr && !field->hasKeyboardFocus (false))
                {
                    field->grabKeyboardFocus();
                    field->setCaretPosition (field->getTotalNumChars());
                }
            };

    box->enterModalState (true, nullptr, true);

    // The box takes the focus itself when it goes modal; the name field must have it, so that
    // typing replaces the proposal at once, without a click into the field first.
    if (auto* field = box->getTextEditor ("name"))
    {
        field->grabKeyboardFocus();
        field->selectAll();
    }
}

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
    : chooseFileToImport (showImportDialog), askForName (showNameBox),
      revealFile ([] (const juce::File& file) { file.revealToUser(); }), controllerState (state),
      presetManager (manager), uploadHistory (history)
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

    // Until a preset has been read, the model holds the factory configuration, which loses
    // nothing when it is replaced.
    savedContent = std::make_unique<ParameterTable> (controllerState->tree);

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
    cancelPendingUpdate();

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
    if (loadedPreset.file == juce::File() || loadedPreset.isFactory || !loadedPreset.file.existsAsFile())
    {
        saveAs();
        return;
    }

    try
    {
        presetManager->savePresetTo (controllerState->tree, loadedPreset.file);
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

    askBeforeDiscarding ("loading another preset",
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
    askBeforeDiscarding ("loading another preset", [this, file] { load (presetManager->makePresetInfo (file)); });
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
                              "for the presets, the upload history and the .syx import");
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

    // The mark replaces the selection's text; the display then has no item selected, so choosing
    // the same preset again from the menu is a change, and reloads it.
    if (unsaved)
        presetDisplay.setText (configurationName + unsavedMark, juce::dontSendNotification);
    else if (id == 0 && configurationName.isNotEmpty())
        presetDisplay.setText (configurationName, juce::dontSendNotification);
}

void PresetBar::comboBoxChanged (juce::ComboBox* box)
{
    if (box != &presetDisplay)
        return;

    const auto id = presetDisplay.getSelectedId();

    if (id >= refreshItemId && id <= renameItemId)
    {
        showLoadedPreset();

        switch (id)
        {
        case renameItemId:
            renameCurrentPreset();
            break;
        case duplicateItemId:
            duplicateCurrentPreset();
            break;
        case deleteItemId:
            deleteCurrentPreset();
            break;
        case showInFolderItemId:
            showCurrentPresetInFolder();
            break;
        case newFolderItemId:
            makeNewFolder();
            break;
        default:
            refreshLibrary();
            break;
        }
        return;
    }

    if (id == importItemId || id >= firstUploadItemId)
    {
        // Not a preset: the display goes back to naming the configuration until something loads.
        showLoadedPreset();

        if (id == importItemId)
        {
            if (const auto file = chooseFileToImport(); file != juce::File())
                importSyx (file);
        }
        else if (const auto upload = id - firstUploadItemId; juce::isPositiveAndBelow (upload, menuUploads.size()))
        {
            loadUpload (menuUploads.getReference (upload));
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
    askBeforeDiscarding ("loading another preset",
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
    loadedPreset = preset;
    configurationName = preset.name;
    savedContent = std::make_unique<ParameterTable> (controllerState->tree);
    cancelPendingUpdate();
    unsaved = false;
    showLoadedPreset();
}

void PresetBar::presetListChanged (int, juce::PopupMenu menu)
{
    presetMenu = std::make_unique<juce::PopupMenu> (std::move (menu));
    refreshMenu();

    // The item ids of the new menu may stand for other presets than before.
    showLoadedPreset();
}

void PresetBar::refreshMenu()
{
    auto menu = presetMenu != nullptr ? *presetMenu : juce::PopupMenu();

    // Preset items come first, so that the n-th item of the display is still the n-th preset.
    if (uploadHistory != nullptr)
    {
        menuUploads = uploadHistory->getRecent (maxMenuUploads);

        juce::PopupMenu uploads;
        for (int i = 0; i < menuUploads.size(); ++i)
            uploads.addItem (firstUploadItemId + i, describeUpload (menuUploads.getReference (i)));

        if (menuUploads.isEmpty())
            uploads.addItem (noUploadsText, false, false, nullptr);

        menu.addSubMenu (uploadHistoryTitle, uploads);
    }

    menu.addItem (importItemId, importText);

    const auto userPreset = hasUserPresetLoaded();
    const auto anyPreset = loadedPreset.file.existsAsFile();
    menu.addSeparator();
    menu.addItem (renameItemId, renameText, userPreset);
    menu.addItem (duplicateItemId, duplicateText, anyPreset);
    menu.addItem (deleteItemId, deleteText, userPreset);
    menu.addItem (showInFolderItemId, showInFolderText, anyPreset);
    menu.addItem (newFolderItemId, newFolderText, presetManager->hasUserPresetFolder());
    menu.addItem (refreshItemId, refreshText);

    *presetDisplay.getRootMenu() = menu;
}

//==============================================================================
void PresetBar::valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property)
{
    if (property == ids::hostSetStateRequest)
        showLoadedPreset();
    else
        triggerAsyncUpdate();
}

void PresetBar::valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) { triggerAsyncUpdate(); }
void PresetBar::valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int) { triggerAsyncUpdate(); }
void PresetBar::valueTreeChildOrderChanged (juce::ValueTree&, int, int) {}
void PresetBar::valueTreeParentChanged (juce::ValueTree&) {}
void PresetBar::valueTreeRedirected (juce::ValueTree&) { triggerAsyncUpdate(); }

void PresetBar::handleAsyncUpdate()
{
    // Once per pass of the message loop however many values a gesture wrote: a comparison of
    // every value with the file's, which an edit and its undo leave equal.
    const auto nowUnsaved = savedContent == nullptr || !savedContent->holdsSameValuesAs (controllerState->tree);

    if (nowUnsaved != unsaved)
    {
        unsaved = nowUnsaved;
        showLoadedPreset();
    }
}

bool PresetBar::hasUnsavedChanges()
{
    handleUpdateNowIfNeeded();
    return unsaved;
}

//==============================================================================
void PresetBar::askBeforeDiscarding (const juce::String& what, std::function<void()> proceed)
{
    if (asking)
        return;

    if (!hasUnsavedChanges())
    {
        proceed();
        return;
    }

    const auto name =
        configurationName.isNotEmpty() ? "\"" + configurationName + "\"" : juce::String ("The configuration");
    ask (unsavedTitle, name + " has changes that are not saved in a preset. Save them before " + what + "?", true,
         discardText, std::move (proceed));
}

void PresetBar::askBeforeReset (std::function<void()> proceed)
{
    if (asking)
        return;

    if (hasUnsavedChanges())
    {
        const auto name =
            configurationName.isNotEmpty() ? "\"" + configurationName + "\"" : juce::String ("The configuration");
        ask (unsavedTitle,
             name + " has changes that are not saved in a preset. Save them before the reset?\n\n" + resetWarning, true,
             discardText, std::move (proceed));
    }
    else
    {
        ask (resetTitle, resetWarning, false, resetText, std::move (proceed));
    }
}

void PresetBar::ask (const juce::String& title, const juce::String& message, bool offerSave,
                     const juce::String& proceedText, std::function<void()> proceed)
{
    asking = true;

    auto answered =
        [bar = juce::Component::SafePointer<PresetBar> (this), offerSave, proceed = std::move (proceed)] (int result)
    {
        if (bar == nullptr)
            return;

        bar->asking = false;

        // With three buttons the results are 1, 2 and 0 for Save, the other choice and Cancel;
        // with two, 1 and 0.
        const auto proceedResult = offerSave ? 2 : 1;

        if (offerSave && result == 1)
        {
            if (bar->saveForQuestion())
                proceed();
        }
        else if (result == proceedResult)
        {
            proceed();
        }
    };

    // No owner component: the box keeps a plain pointer to it, and the editor could be gone before
    // the box is (the program's other boxes stand alone too).
    juce::Component* const owner = nullptr;

    if (offerSave)
        juce::AlertWindow::showYesNoCancelBox (juce::MessageBoxIconType::NoIcon, title, message, saveText, proceedText,
                                               cancelText, owner,
                                               juce::ModalCallbackFunction::create (std::move (answered)));
    else
        juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::NoIcon, title, message, proceedText, cancelText,
                                            owner, juce::ModalCallbackFunction::create (std::move (answered)));
}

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
    loadedPreset = {};
    configurationName = name;
    savedContent.reset();
    unsaved = true;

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

//==============================================================================
bool PresetBar::hasUserPresetLoaded() const { return loadedPreset.file.existsAsFile() && !loadedPreset.isFactory; }

void PresetBar::refuse (const juce::String& context, const juce::String& reason)
{
    PresetException (reason, context).showErrorMessage();
}

void PresetBar::listAgain()
{
    presetManager->refreshPresetList();
    currentIndex = presetManager->getPresetIndex (loadedPreset);
    showLoadedPreset();
}

void PresetBar::renameCurrentPreset()
{
    const juce::String context{"Renaming"};

    if (!hasUserPresetLoaded())
    {
        refuse (context, loadedPreset.isFactory ? "A factory preset cannot be renamed; duplicate it instead."
                                                : "There is no preset file to rename.");
        return;
    }

    const auto old = loadedPreset;
    askForName ("Rename", "The new name of " + presetLibrary::quoted (old.name) + ":", old.name,
                [bar = juce::Component::SafePointer<PresetBar> (this), old] (const juce::String& typed)
                {
                    if (bar == nullptr)
                        return juce::Result::ok();

                    juce::File renamed;
                    if (auto result = presetLibrary::rename (old.file, typed, renamed); result.failed())
                        return result;

                    // The configuration still is what that file holds, now under its new name.
                    if (bar->loadedPreset == old)
                    {
                        bar->loadedPreset = bar->presetManager->makePresetInfo (renamed);
                        bar->configurationName = bar->loadedPreset.name;
                        bar->presetManager->setCurrentPreset (bar->loadedPreset);
                    }
                    bar->listAgain();
                    return juce::Result::ok();
                });
}

void PresetBar::duplicateCurrentPreset()
{
    if (!loadedPreset.file.existsAsFile())
    {
        refuse ("Duplicating", "There is no preset file to duplicate.");
        return;
    }

    // A factory preset is copied into the user's own folder, where it can be changed.
    const auto folder =
        loadedPreset.isFactory ? presetManager->getUserPresetFolder() : loadedPreset.file.getParentDirectory();

    juce::File copy;
    if (const auto result = presetLibrary::duplicate (loadedPreset.file, folder, copy); result.failed())
    {
        refuse ("Duplicating", result.getErrorMessage());
        return;
    }

    listAgain();
}

void PresetBar::deleteCurrentPreset()
{
    const juce::String context{"Deleting"};

    if (!hasUserPresetLoaded())
    {
        refuse (context,
                loadedPreset.isFactory ? "A factory preset cannot be deleted." : "There is no preset file to delete.");
        return;
    }

    const auto doomed = loadedPreset;
    const auto toTrash = presetLibrary::hasTrash();
    const auto message = presetLibrary::quoted (doomed.name) + " will be " +
                         (toTrash ? "moved to the " + presetLibrary::trashName() + "."
                                  : "deleted for good: there is no trash to move it to.") +
                         " The configuration stays in the editor.";

    ask ("Delete", message, false, toTrash ? "Move to " + presetLibrary::trashName() : juce::String ("Delete"),
         [bar = juce::Component::SafePointer<PresetBar> (this), doomed, context]
         {
             if (bar == nullptr)
                 return;

             bool wentToTrash = false;
             if (const auto result = presetLibrary::remove (doomed.file, wentToTrash); result.failed())
             {
                 bar->refuse (context, result.getErrorMessage());
                 return;
             }

             // The configuration stays as it is, but no file holds it any more.
             if (bar->loadedPreset == doomed)
             {
                 bar->loadedPreset = {};
                 bar->savedContent.reset();
                 bar->unsaved = true;
                 bar->presetManager->setCurrentPreset ({});
             }
             bar->listAgain();
         });
}

void PresetBar::showCurrentPresetInFolder()
{
    if (loadedPreset.file.existsAsFile())
        revealFile (loadedPreset.file);
    else
        refuse ("Showing the Preset", "There is no preset file to show.");
}

void PresetBar::makeNewFolder()
{
    const auto parent =
        hasUserPresetLoaded() ? loadedPreset.file.getParentDirectory() : presetManager->getUserPresetFolder();

    askForName ("New folder", "The name of the new folder in " + presetLibrary::quoted (parent.getFileName()) + ":",
                "New folder",
                [bar = juce::Component::SafePointer<PresetBar> (this), parent] (const juce::String& typed)
                {
                    if (bar == nullptr)
                        return juce::Result::ok();

                    juce::File made;
                    if (auto result = presetLibrary::createFolder (parent, typed, made); result.failed())
                        return result;

                    bar->listAgain();
                    return juce::Result::ok();
                });
}

void PresetBar::refreshLibrary() { listAgain(); }
