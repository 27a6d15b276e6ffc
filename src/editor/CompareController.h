#pragma once

#include "ControlBinding.h"
#include "DifferenceMarks.h"
#include "DifferencesPanel.h"
#include "EditorLayout.h"
#include "VaxoTopBar.h"
#include "device/ConfigurationDiff.h"
#include "model/ControllerState.h"
#include "presets/PresetInfo.h"
#include "storage/ApplicationSettings.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

// "Compare with…": the configuration in the editor against another one that stays as it was
// chosen: a preset of the library, a .preset or .syx file, what the chosen output was last sent,
// or the factory configuration. While comparing, every control of the bank shown whose value
// differs is outlined (DifferenceMarks) and every difference is listed (DifferencesPanel), in the
// comparison's own words (see configurationDiff). Edits, undo and loads are compared again once
// the message loop has handled them; leaving removes every mark.
//
// Against a .syx file or an upload, what the unit receives is compared; against a preset or the
// factory configuration, every parameter, names in full: as `vaxo-cli diff` does.
class CompareController final : private juce::ValueTree::Listener, private juce::AsyncUpdater
{
public:
    // What the comparison works on; all of it outlives the controller.
    struct Editor
    {
        ControllerState& state;
        // From a difference's parameter to the control that shows it.
        ControlBinding& binding;
        // Its compare button opens the menu; it has the preset library and the chosen output.
        VaxoTopBar& topBar;
        // What each output was last sent.
        ApplicationSettings& settings;
        // The bank (0..3) the controls show, and showing another.
        std::function<int()> bankShown;
        std::function<void (int bank)> showBank;
        // Closes what covers the controls (the overview) when comparing starts.
        std::function<void()> uncoverControls;
    };

    explicit CompareController (Editor editor);
    ~CompareController() override;

    // Adds the list and the outlines to the editor, hidden, above the children it holds now.
    void addTo (juce::Component& editor);

    // The outlines over the whole editor, the list over the faceplate between the inner columns,
    // clear of the controls and their marks; after the editor was laid out.
    void place (const EditorLayout& layout, juce::Rectangle<int> editorBounds);

    // What the compare button offers: the library's presets as the preset menu lists them, a
    // file, the last upload to the chosen output (off, saying why, when there is none), the
    // factory configuration, and leaving.
    juce::PopupMenu makeMenu();

    // Starts comparing with that configuration, or with another in place of the one compared
    // with. A file that cannot be loaded is refused as the editor's own import or open refuses
    // it, and changes nothing.
    void compareWithPreset (const PresetInfo& preset);
    void compareWithFile (const juce::File& file);
    void compareWithLastUpload();
    void compareWithFactoryConfiguration();

    // Removes every outline and the list. Nothing happens when not comparing.
    void leave();

    bool isComparing() const noexcept { return comparing; }

    // The outlines follow the bank the controls show now.
    void bankShown();

    // Asks for the file to compare with; an empty File when the user cancelled. The program shows
    // the operating system's dialog; tests answer in the user's place.
    std::function<juce::File()> chooseFile;

private:
    // A comparison in what the unit receives costs about half a millisecond; a bank operation
    // writes dozens of parameters. All the changes of one pass of the message loop are compared
    // once, after it.
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override { triggerAsyncUpdate(); }
    void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) override { triggerAsyncUpdate(); }
    void valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int) override { triggerAsyncUpdate(); }
    void valueTreeRedirected (juce::ValueTree&) override { triggerAsyncUpdate(); }
    void handleAsyncUpdate() override { compareAgain(); }

    void compareWithPresetFile (const juce::File& file, const juce::String& againstText);
    void start (const juce::ValueTree& configuration, configurationDiff::Terms terms, const juce::String& against);
    void compareAgain();
    void showMarks();

    // The menu item for the last upload to the chosen output, off with the reason when there is none.
    juce::PopupMenu::Item makeLastUploadItem();

    Editor editor;
    DifferenceMarks marks;
    DifferencesPanel panel;

    bool comparing = false;
    juce::ValueTree other;
    configurationDiff::Terms terms = configurationDiff::Terms::everyParameter;
    juce::String against;
    std::vector<configurationDiff::Difference> differences;

    JUCE_DECLARE_WEAK_REFERENCEABLE (CompareController)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CompareController)
};
