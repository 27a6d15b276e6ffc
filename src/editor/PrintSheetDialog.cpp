#include "PrintSheetDialog.h"

namespace
{
const juce::String title{"Print sheet"};
const juce::String paperLabel{"Paper"};
const juce::String chooseFileText{juce::String::fromUTF8 ("Choose file\xe2\x80\xa6")};
const juce::String cancelText{"Cancel"};
const juce::String okText{"OK"};

// The paper chooser's items, in this order; an item id of 0 would mean "nothing chosen".
constexpr SheetPaper papers[]{a4Paper, letterPaper};
const juce::String paperTexts[]{"A4 (210 x 297 mm)", "Letter (8.5 x 11 in)"};
constexpr int firstPaperItemId = 1;

constexpr int chooseFileResult = 1;

juce::String describeSheet (const juce::String& name)
{
    return "A one-page sheet of \"" + name +
           "\" to put beside the unit: the four banks with their names, numbers and ranges, the channel and "
           "today's date. Choose the paper, then the file to write" +
           (SheetFileWriter::writesPdf() ? ": a .pdf document or a .png picture." : ": a .png picture.");
}

// The file types offered, and the one a name without a type gets.
juce::String patterns() { return SheetFileWriter::writesPdf() ? "*.pdf;*.png" : "*.png"; }
juce::String usualExtension() { return SheetFileWriter::writesPdf() ? ".pdf" : ".png"; }

juce::File showSaveDialog (const juce::File& proposed, const juce::String& filePatterns)
{
    juce::FileChooser chooser (title, proposed, filePatterns, true);
    return chooser.browseForFileToSave (true) ? chooser.getResult() : juce::File();
}

// Where the first save dialog opens. On Linux the documents folder is named in another program's
// settings file (user-dirs.dirs), which JUCE opens with a plain read that a FIFO put there would
// hold for ever; the home folder is named by the environment alone.
juce::File startingFolder()
{
#if JUCE_LINUX || JUCE_BSD
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory);
#else
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
#endif
}
} // namespace

const juce::String PrintSheetDialog::factoryName{"Factory configuration"};

PrintSheetDialog::PrintSheetDialog (const ControllerState& stateToRead, ApplicationSettings& settingsToUse,
                                    std::function<juce::String()> configurationName)
    : chooseFile (showSaveDialog), state (stateToRead), settings (settingsToUse),
      nameOfConfiguration (std::move (configurationName)), folder (startingFolder())
{
}

PrintSheetDialog::~PrintSheetDialog() { question.deleteAndZero(); }

SheetPaper PrintSheetDialog::rememberedPaper() const
{
    return sheetPaperNamed (settings.getSheetPaper()).value_or (a4Paper);
}

void PrintSheetDialog::ask()
{
    if (question != nullptr)
    {
        question->toFront (true);
        return;
    }

    auto* box = new juce::AlertWindow (title, describeSheet (configurationName()), juce::MessageBoxIconType::NoIcon);

    box->addComboBox (paperChooserId, {}, paperLabel);
    auto* chooser = box->getComboBoxComponent (paperChooserId);
    chooser->setComponentID (paperChooserId);
    const auto remembered = rememberedPaper();
    for (int i = 0; i < (int) std::size (papers); ++i)
    {
        chooser->addItem (paperTexts[i], firstPaperItemId + i);
        if (juce::String (papers[i].name) == remembered.name)
            chooser->setSelectedId (firstPaperItemId + i, juce::dontSendNotification);
    }

    box->addButton (chooseFileText, chooseFileResult, juce::KeyPress (juce::KeyPress::returnKey));
    box->addButton (cancelText, 0, juce::KeyPress (juce::KeyPress::escapeKey));
    question = box;

    box->enterModalState (
        true,
        juce::ModalCallbackFunction::create (
            [dialog = juce::WeakReference<PrintSheetDialog> (this), box] (int result)
            {
                if (dialog == nullptr || result != chooseFileResult)
                    return;

                // The box still exists here, and goes once this returns.
                const auto item = box->getComboBoxComponent (paperChooserId)->getSelectedId() - firstPaperItemId;
                const auto paper = juce::isPositiveAndBelow (item, (int) std::size (papers)) ? papers[item] : a4Paper;
                dialog->settings.setSheetPaper (paper.name);
                box->setVisible (false);

                // The save dialog opens once the question has gone.
                juce::MessageManager::callAsync (
                    [dialog, paper]
                    {
                        if (dialog != nullptr)
                            dialog->writeOnPaper (paper);
                    });
            }),
        true);
}

juce::String PrintSheetDialog::configurationName() const
{
    const auto name = nameOfConfiguration != nullptr ? nameOfConfiguration() : juce::String();
    return name.isNotEmpty() ? name : factoryName;
}

void PrintSheetDialog::writeOnPaper (const SheetPaper& paper)
{
    const auto name = configurationName();

    auto target =
        chooseFile (folder.getChildFile (juce::File::createLegalFileName (name) + usualExtension()), patterns());
    if (target == juce::File())
        return;

    // A name typed without a type gets the usual one, as a preset name gets ".preset".
    if (target.getFileExtension().isEmpty())
        target = target.withFileExtension (usualExtension());
    folder = target.getParentDirectory();

    juce::MouseCursor::showWaitCursor();
    const auto outcome = writer.write (state.tree, name, paper, target);
    juce::MouseCursor::hideWaitCursor();

    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::NoIcon, title, outcome.message, okText);
}
