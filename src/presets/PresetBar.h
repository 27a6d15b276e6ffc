#pragma once

#include "PresetManagerListener.h"
#include "PresetManagerUI.h"
#include "model/ControllerState.h"
#include "ui/LeftLookAndFeel.h"
#include "ui/PresetDisplayLookAndFeel.h"
#include "ui/RightLookAndFeel.h"
#include "ui/SaveLookAndFeel.h"
#include "ui/UndoLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The strip with which the user works with presets: undo, previous, the preset display (whose
// pop-up is the preset menu), next and save.
class PresetBar : public juce::Component,
                  public juce::Button::Listener,
                  public juce::ComboBox::Listener,
                  public PresetManagerListener,
                  public juce::ValueTree::Listener
{
public:
    // Both must outlive the bar. Makes sure "Init.preset" exists; it is loaded once the message
    // loop runs.
    PresetBar (ControllerState* state, PresetManagerUI* manager);
    ~PresetBar() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    void buttonClicked (juce::Button*) override;
    void comboBoxChanged (juce::ComboBox*) override;

    void presetChanged (PresetInfo preset, int index) override;
    void presetListChanged (int numPresets, juce::PopupMenu menu) override;

    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override;
    void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) override;
    void valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int) override;
    void valueTreeChildOrderChanged (juce::ValueTree&, int, int) override;
    void valueTreeParentChanged (juce::ValueTree&) override;

    int getCurrentIndex() const noexcept { return currentIndex; }

private:
    ControllerState* controllerState;
    PresetManagerUI* presetManager;

    UndoLookAndFeel undoLookAndFeel;
    juce::DrawableButton undoButton{"undo", juce::DrawableButton::ImageFitted};
    LeftLookAndFeel leftLookAndFeel;
    juce::DrawableButton leftButton{"left", juce::DrawableButton::ImageFitted};
    RightLookAndFeel rightLookAndFeel;
    juce::DrawableButton rightButton{"right", juce::DrawableButton::ImageFitted};
    SaveLookAndFeel saveLookAndFeel;
    juce::DrawableButton saveButton{"save", juce::DrawableButton::ImageFitted};
    PresetDisplayLookAndFeel presetDisplayLookAndFeel;
    juce::ComboBox presetDisplay;

    // The list index the step buttons go on from: the preset last chosen or stepped to, even when
    // it failed to load, so that stepping walks past a broken file. -1 after the display reported
    // no selection.
    int currentIndex = 0;
    // The preset whose configuration the model holds; none while the factory configuration is there.
    PresetInfo loadedPreset;
    bool startingUp = false;
    std::unique_ptr<juce::PopupMenu> presetMenu;

    void stepTo (int index);
    void load (const PresetInfo& preset);
    void showLoadedPreset();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetBar)
};
