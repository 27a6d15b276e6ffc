#pragma once

#include "Faceplate.h"
#include "NameField.h"
#include "UnitDisplayPreview.h"
#include "UnitMonitor.h"
#include "UploadButton.h"
#include "VaxoTopBar.h"
#include "device/MidiOutputs.h"
#include "model/BankOperations.h"
#include "model/ControllerState.h"
#include "presets/ApplicationSettings.h"
#include "presets/BackgroundWriter.h"
#include "presets/UploadHistory.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

// The editing surface: the faceplate drawing with the controls of the selected bank and of the
// global section laid over it, the bank buttons, UPLOAD and RESET, and the top bar.
//
// The controls keep no configuration of their own. An edit writes into the model; the model
// tells the editor, which copies the global section and the selected bank back into the
// controls without notification, so only user actions ever write the model.
//
// UPLOAD carries a mark while the chosen output has not received the configuration as it is now:
// the bytes it would send are compared with the bytes last handed to that output, which the
// settings keep across runs. Its tooltip says whether the unit has this configuration and since
// when. Every upload is also kept in the upload history, without making the upload wait.
class Vaxo final : public juce::Component,
                   public juce::ValueTree::Listener,
                   public juce::Slider::Listener,
                   public juce::Button::Listener,
                   public juce::TextEditor::Listener,
                   public juce::ApplicationCommandTarget,
                   private juce::Timer,
                   private juce::AsyncUpdater
{
public:
    // Everything the editor keeps beyond the configuration: the settings, and where uploads are
    // kept (none without a history or a writer). All must outlive the editor.
    struct Storage
    {
        ApplicationSettings& settings;
        const UploadHistory* history = nullptr;
        BackgroundWriter* writer = nullptr;
    };

    Vaxo (int deviceCode, ControllerState* state, MidiOutputs& midiOutputs, Storage storage);
    ~Vaxo() override;

    // Runs `proceed` at once when no unsaved change would be lost, else after asking whether to
    // save, discard or cancel (see PresetBar::askBeforeDiscarding).
    void askBeforeDiscarding (const juce::String& what, std::function<void()> proceed);

    // Brings UPLOAD's mark and tooltip up to date now rather than after this pass of the loop.
    void updateUnitMark();

    // Starts listening to the unit on these inputs (see UnitMonitor); until then the editor hears
    // nothing. The inputs must outlive the editor.
    void listenToUnit (MidiInputs& inputs);
    UnitMonitor* getUnitMonitor() const noexcept { return unitMonitor.get(); }

    // Shows bank 0..3 (A..D) in the bank-dependent controls, as its bank button does.
    void selectBank (int bank);

    // Undo and redo through the model's undo manager. When what they change lies in banks that are
    // not shown, the editor first shows the bank they change, so nothing changes out of sight.
    void undo();
    void redo();

    // Bank and strip operations, each one undo step; the editor then shows the bank they changed.
    // Copies go to the system clipboard as text, so that another editor can paste them; a paste
    // of a text that is not a copy of that kind is refused in a box and changes nothing.
    void copyBank (int bank);
    void pasteBank (int bank);
    void swapBanks (int bank, int otherBank);
    void resetBank (int bank);
    void copyStrip (bankOperations::Kind kind, int strip);
    void pasteStrip (bankOperations::Kind kind, int strip);

    // The menus a right-click on a bank button or on a caption (F1..F4, B1..B4) opens.
    juce::PopupMenu makeBankMenu (int bank);
    juce::PopupMenu makeStripMenu (bankOperations::Kind kind, int strip);

    // Whether the clipboard holds a bank, fader or button copied from an editor: Paste is offered
    // only then.
    static bool clipboardHolds (bankOperations::Kind kind);

    // The editor's commands, each with its keys. Keys pressed anywhere in the window reach them,
    // also when nothing has the keyboard focus.
    enum CommandIds
    {
        saveCommand = 0x7a0001,
        saveAsCommand,
        uploadCommand,
        showBankACommand,
        showBankBCommand,
        showBankCCommand,
        showBankDCommand,
        previousPresetCommand,
        nextPresetCommand,
        undoCommand,
        redoCommand
    };

    juce::ApplicationCommandManager& getCommandManager() noexcept { return commandManager; }

    // The first key of a command as the user reads it ("Ctrl + S"); empty when it has none.
    juce::String describeKey (juce::CommandID command) const;

    juce::ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }
    void getAllCommands (juce::Array<juce::CommandID>& commands) override;
    void getCommandInfo (juce::CommandID command, juce::ApplicationCommandInfo& result) override;
    bool perform (const InvocationInfo& info) override;

    void parentHierarchyChanged() override;

    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;

    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) override { triggerAsyncUpdate(); }
    void valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int) override { triggerAsyncUpdate(); }
    void valueTreeChildOrderChanged (juce::ValueTree&, int, int) override {}
    void valueTreeParentChanged (juce::ValueTree&) override {}
    void valueTreeRedirected (juce::ValueTree& tree) override;

    void sliderValueChanged (juce::Slider* slider) override;
    void buttonClicked (juce::Button* button) override;
    void textEditorReturnKeyPressed (juce::TextEditor& editor) override;
    void textEditorFocusLost (juce::TextEditor& editor) override;
    void textEditorEscapeKeyPressed (juce::TextEditor& editor) override;

    // Read by the configuration messages: its three low bytes open the first one.
    const int deviceCode;
    ControllerState* const state;

private:
    MidiOutputs& midiOutputs;
    Storage storage;

    // The configuration as it was when the editor was built; RESET returns to it.
    juce::ValueTree defaultState;

public:
    // The children are public so that the program's tests can press and move them as a user does.
    VaxoTopBar topBar;
    Faceplate faceplate;
    // Over the faceplate's display: what the unit's display shows for the bank on screen.
    UnitDisplayPreview displayPreview;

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

    // How long UPLOAD shows the outcome of an upload before reading "UPLOAD" again.
    static constexpr int uploadFeedbackMilliseconds = 1500;

private:
    void refreshControls (ControllerState& source, int bankIndex);
    void applyResolution (bool is14Bit, int bankIndex);
    void describeFaderControllers (bool is14Bit, int bankIndex);
    void refreshRangeSlider (juce::Slider& slider, bool is14Bit, const juce::Identifier& maxMsb,
                             const juce::Identifier& minMsb, const juce::Identifier& maxLsb,
                             const juce::Identifier& minLsb, int bankIndex);
    void setCcPairSuffix (juce::Slider& slider, int n);
    void writeRange (int max, int min, bool is14Bit, const juce::Identifier& maxMsb, const juce::Identifier& minMsb,
                     const juce::Identifier& maxLsb, const juce::Identifier& minLsb, int bankIndex);
    void uploadConfiguration();

    bool readResolution();
    void timerCallback() override;
    void handleAsyncUpdate() override;
    // What the history and the upload's tooltip call the configuration now on screen.
    juce::String describeConfigurationSent();
    void keepInHistory (const juce::MemoryBlock& bytes, juce::Time time);
    void reportHistoryFailure (const juce::Result& failure);

    juce::TooltipWindow tooltipWindow{this};

    // Hands the keys of the editor's commands to the command manager. In a name field, the keys
    // of undo and redo stay with the field while it is being typed in, and Tab moves between the
    // name fields.
    class ShortcutKeys final : public juce::KeyListener
    {
    public:
        explicit ShortcutKeys (Vaxo& owner) : editor (owner) {}
        bool keyPressed (const juce::KeyPress& key, juce::Component* origin) override;

    private:
        Vaxo& editor;
    };

    void focusNextNameField (size_t from, bool forward);
    void dressTooltips();
    void refreshDisplayPreview();
    juce::String uploadKeyTip() const;
    void followBanksChangedByUndo (bool wasRedo);
    void paste (bankOperations::Kind kind, int bank, int strip, const juce::String& what);
    void performAsOneStep (const juce::String& name, int bank, const std::function<void()>& operation);
    void noteBankChangedByUndo (const juce::ValueTree& changed);

    juce::ApplicationCommandManager commandManager;
    ShortcutKeys shortcutKeys{*this};
    juce::Component::SafePointer<juce::Component> keyListenerHost;

    // The banks an undo or redo changed, in the order it changed them, until the editor shows one.
    juce::Array<int> banksChangedByUndo;

    // What the chosen output received last, read from the settings when the choice changes.
    juce::String deliveryOutputName;
    std::optional<ApplicationSettings::Delivery> lastDelivery;

    // What UPLOAD's tooltip was last written for.
    struct TooltipState
    {
        juce::String outputName, presetName;
        bool hasIt, connected;
        juce::Time deliveryTime;
        int day; // "14:03" becomes "16 Dec 14:03" when the day changes
    };
    std::optional<TooltipState> tooltipFor;
    bool historyFailureShown = false;

    // Over everything else, so that what the unit does shows on top; destroyed first.
    std::unique_ptr<UnitMonitor> unitMonitor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Vaxo)
};
