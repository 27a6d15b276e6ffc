#pragma once

#include "SheetFileWriter.h"
#include "model/ControllerState.h"
#include "storage/ApplicationSettings.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <iterator>

// "Print sheet…": asks for the paper (A4 or Letter; the last choice is remembered in the
// application's settings) and then for the file, writes the sheet of the configuration as it is
// at that moment under the name the preset display shows, and says what came of it: the file
// written, or why nothing was (see SheetFileWriter).
class PrintSheetDialog
{
public:
    // The state and the settings outlive the dialog; `configurationName` gives the name the
    // configuration goes by (empty for the factory configuration).
    PrintSheetDialog (const ControllerState& state, ApplicationSettings& settings,
                      std::function<juce::String()> configurationName);
    ~PrintSheetDialog();

    // What the menu item does. The question stands alone on the desktop, as the program's other
    // boxes do; while it shows, asking again brings it to the front.
    void ask();

    // The question while it is shown, else null; its paper chooser has the id below.
    juce::AlertWindow* getQuestion() const noexcept { return question.getComponent(); }
    static constexpr const char* paperChooserId = "sheetPaper";

    // The paper remembered from the last sheet; A4 until a sheet was printed.
    SheetPaper rememberedPaper() const;

    // Asks for the file to write, proposing one; an empty File when the user cancelled. The
    // program shows the system's save dialog; tests answer in the user's place.
    std::function<juce::File (const juce::File& proposed, const juce::String& patterns)> chooseFile;

    // Writes the file; tests point it at the companion they mean.
    SheetFileWriter writer;

    // The name on the sheet when the configuration goes by none, as vaxo-cli names it then.
    static const juce::String factoryName;

private:
    void writeOnPaper (const SheetPaper& paper);
    juce::String configurationName() const;

    const ControllerState& state;
    ApplicationSettings& settings;
    std::function<juce::String()> nameOfConfiguration;
    juce::Component::SafePointer<juce::AlertWindow> question;
    // Where the save dialog opens: the folder of the last sheet, else the user's documents (on Linux
    // the home folder, see startingFolder).
    juce::File folder;

    JUCE_DECLARE_WEAK_REFERENCEABLE (PrintSheetDialog)
    JUCE_DECLARE_NON_COPYABLE (PrintSheetDialog)
};
