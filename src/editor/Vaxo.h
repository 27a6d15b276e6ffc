#pragma once

#include "BankActions.h"
#include "CompareController.h"
#include "ConfigurationOverview.h"
#include "ConflictMarks.h"
#include "ControlBinding.h"
#include "EditorCommands.h"
#include "Faceplate.h"
#include "NameField.h"
#include "PrintSheetDialog.h"
#include "UndoRedo.h"
#include "UnitDisplayPreview.h"
#include "UnitMonitor.h"
#include "UploadButton.h"
#include "UploadStatus.h"
#include "VaxoTopBar.h"
#include "device/MidiOutputs.h"
#include "model/ControllerState.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

// The editing surface: the faceplate drawing with the controls of the selected bank and of the
// global section laid over it, the bank buttons, UPLOAD and RESET, and the top bar. It owns the
// controls and composes the parts that give them their jobs: where they stand (EditorLayout),
// which parameter each writes and shows (ControlBinding), the keyboard commands (EditorCommands),
// the bank and strip operations (BankActions), undo that shows the bank it changes (UndoRedo),
// UPLOAD's mark and tooltip (UploadStatus), comparing with another configuration
// (CompareController), and listening to the unit (UnitMonitor).
class Vaxo final : public juce::Component,
                   private juce::ValueTree::Listener,
                   private juce::Slider::Listener,
                   private juce::Button::Listener,
                   private juce::TextEditor::Listener
{
public:
    using Storage = UploadStatus::Storage;

    Vaxo (int deviceCode, ControllerState* state, MidiOutputs& midiOutputs, Storage storage);
    ~Vaxo() override;

    // Runs `proceed` at once when no unsaved change would be lost, else after asking whether to
    // save, discard or cancel (see PresetBar::askBeforeDiscarding).
    void askBeforeDiscarding (const juce::String& what, std::function<void()> proceed);

    // Starts listening to the unit on these inputs (see UnitMonitor); until then the editor hears
    // nothing. The inputs must outlive the editor.
    void listenToUnit (MidiInputs& inputs);

    // What UPLOAD and its key do: sends the configuration to the chosen output (see UploadStatus).
    void uploadConfiguration() { uploadStatus.upload(); }

    // Shows bank 0..3 (A..D) in the bank-dependent controls, as its bank button does.
    void selectBank (int bank);

    // "Print sheet…" of the preset menu.
    PrintSheetDialog& getPrintSheetDialog() noexcept { return printSheetDialog; }
    // "Compare with": its menu, the outlines and the list of differences.
    CompareController& getCompare() noexcept { return compare; }

    void parentHierarchyChanged() override;
    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;

    // Read by the configuration messages: its three low bytes open the first one.
    const int deviceCode;
    ControllerState* const state;

private:
    ApplicationSettings& settings;

    // The configuration as it was when the editor was built; RESET returns to it.
    juce::ValueTree defaultState;

public:
    // The controls, which the program's tests press and move as a user does.
    VaxoTopBar topBar;
    Faceplate faceplate;

    juce::Slider midiChannelSlider;
    juce::Slider screenBrightnessSlider;
    juce::Slider ledBrightnessSlider;

    const int noteMax = 127;
    const int ccMax = 119;
    const int value14BitMax = 16383;

    // 0..3: controller number of faders 1..4; 4..7: number of buttons 1..4.
    std::array<juce::Slider, 8> ccSliders;
    // Lower and upper value of faders 1..4.
    std::array<juce::Slider, 4> rangeSliders;

    juce::Label midiChannelLabel, bankLabel, defaultViewLabel, resolutionLabel, brightnessLabel;
    std::array<juce::Label, 8> controlLabels;
    std::array<juce::Label, 4> minLabels, maxLabels;

    UploadButton uploadButton;
    juce::TextButton resetButton;

    // 0..3: names of faders 1..4; 4..7: names of buttons B1..B4 (stored as button2_text..button5_text).
    std::array<NameField, 8> textEditors;

    std::array<juce::TextButton, 4> bankButtons;
    std::array<juce::TextButton, 2> viewButtons;       // "CC", "Name"
    std::array<juce::TextButton, 2> resolutionButtons; // "7-bit", "14-bit"

    // The bank (0..3) that the bank-dependent controls show.
    int selectedBank = 0;

private:
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    void valueTreeRedirected (juce::ValueTree& tree) override;

    void sliderValueChanged (juce::Slider* slider) override;
    void buttonClicked (juce::Button* button) override;
    void textEditorReturnKeyPressed (juce::TextEditor& editor) override;
    void textEditorFocusLost (juce::TextEditor& editor) override;
    void textEditorEscapeKeyPressed (juce::TextEditor& editor) override;

    void dressControls();
    void fitSectionCaptions();
    void refreshControls();
    // The conflict marks of the bank shown, from the model as it is now.
    void showConflicts();
    // Opens the overview over the controls, or closes it and gives the focus back to the editor.
    void showOverview (bool show);
    // What a press on a row of the overview does: shows the bank and puts the focus on the control.
    void focusControl (int bank, int control, bool onName);

    // Over the faceplate's display: what the unit's display shows for the bank on screen.
    UnitDisplayPreview displayPreview;
    juce::TooltipWindow tooltipWindow{this};

    ControlBinding binding;
    UploadStatus uploadStatus;
    UndoRedo undoRedo;
    BankActions bankActions;
    EditorCommands commands;

    ConflictMarks conflictMarks{ccSliders};
    // All banks on one screen, over the controls; hidden until asked for.
    ConfigurationOverview overview{*state};
    PrintSheetDialog printSheetDialog{*state, settings,
                                      [this] { return topBar.getPresetBar().getConfigurationName(); }};
    CompareController compare{{*state, binding, topBar, settings, [this] { return selectedBank; },
                               [this] (int bank) { selectBank (bank); }, [this] { showOverview (false); }}};

    // Over everything else, so that what the unit does shows on top; destroyed first.
    std::unique_ptr<UnitMonitor> unitMonitor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Vaxo)
};
