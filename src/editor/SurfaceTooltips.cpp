/*
 * Sets the hover texts of the editor's surface controls in one pass, reading the controls as
 * members of the editor and the shortcut keys from the command set. Each text that names a
 * shortcut gets it from describeKey, so the text follows whatever key the command is bound to.
 * Sliders get their texts through valueMarks::setTooltip, the other controls through their own
 * setTooltip.
 */
#include "SurfaceTooltips.h"

#include "SurfaceNames.h"
#include "ValueMarks.h"
#include "Vaxo.h"

void surfaceTooltips::dress (Vaxo& editor, const EditorCommands& commands)
{
    // Appends the command's key in parentheses, e.g. "Shows bank A in the controls below (key)".
    const auto withKey = [&commands] (const juce::String& text, juce::CommandID command)
    { return text + " (" + commands.describeKey (command) + ")"; };

    // Bank i pairs with command showBankACommand + i, so the four bank commands must be numbered
    // one after another from A. Bank names are indexed by i, so there must be no more than four
    // bank buttons; i = 2 gives "Shows bank C…".
    for (size_t i = 0; i < editor.bankButtons.size(); ++i)
        editor.bankButtons[i].setTooltip (
            withKey (juce::String ("Shows bank ") + surfaceNames::banks[i] + " in the controls below",
                     EditorCommands::showBankACommand + (int) i) +
            ". Right-click to copy, paste, swap or reset the bank");

    // Strip n covers fader F(n+1) and button B(n+1): sliders and name fields hold the faders at
    // 0..3 and the buttons at 4..7, hence n + 4.
    for (size_t n = 0; n < 4; ++n)
    {
        // Both are the one-based strip number; for n = 0 both are "1".
        const auto fader = juce::String (n + 1), button = juce::String (n + 1);

        valueMarks::setTooltip (editor.ccSliders[n + 4], "The note number button B" + button + " sends: 0 to 127");
        valueMarks::setTooltip (editor.rangeSliders[n], "The lowest and highest value fader F" + fader +
                                                            " sends: 0 to 127 at 7-bit, 0 to 16383 at 14-bit");
        editor.textEditors[n].setTooltip (
            "The name of fader F" + fader +
            " on the unit's display, which shows its first 5 characters; characters "
            "other than printable ASCII show as \"?\". Tab moves to the next name, Escape "
            "takes back what was typed");
        editor.textEditors[n + 4].setTooltip ("A name for button B" + button +
                                              ", kept in the preset for you; it is never sent to the unit");
    }

    // Labels 0..3 are the faders F1..F4 and the rest are buttons, named from surfaceNames::strips,
    // so there can be at most eight labels.
    for (size_t i = 0; i < editor.controlLabels.size(); ++i)
        editor.controlLabels[i].setTooltip (
            juce::String (i < 4 ? "Fader " : "Button ") + surfaceNames::strips[i] +
            (i < 4 ? ": its controller numbers, range and name" : ": its number and name") +
            ". Right-click to copy it, or paste a copy into it, in the bank shown");

    editor.topBar.setOverviewTooltip ("All four banks and the global section on one screen, with the conflicts (" +
                                      commands.describeKey (EditorCommands::overviewCommand) + "). Escape closes it");

    valueMarks::setTooltip (editor.midiChannelSlider,
                            "The MIDI channel the unit sends on: 1 to 16. 0 names no channel: the "
                            "unit keeps its own, and the editor hears the unit on any channel");
    valueMarks::setTooltip (editor.screenBrightnessSlider,
                            "The brightness of the unit's display: 1 to 100 %, in steps of 3");
    valueMarks::setTooltip (editor.ledBrightnessSlider, "The brightness of the unit's button LEDs: 1 to 100 %");
    editor.resolutionButtons[0].setTooltip ("The faders send 7-bit controllers: values 0 to 127");
    editor.resolutionButtons[1].setTooltip ("The faders send 14-bit controller pairs: values 0 to 16383");
    editor.viewButtons[0].setTooltip ("The unit's display starts by showing the faders' controller numbers");
    editor.viewButtons[1].setTooltip ("The unit's display starts by showing the faders' names");
    editor.resetButton.setTooltip (
        "Returns every bank and the global section to the factory configuration; asks first, "
        "and cannot be undone");

    // The five keys are handed over in this order: undo, previous preset, next preset, save, save
    // as.
    editor.topBar.getPresetBar().describeShortcuts ({commands.describeKey (EditorCommands::undoCommand),
                                                     commands.describeKey (EditorCommands::previousPresetCommand),
                                                     commands.describeKey (EditorCommands::nextPresetCommand),
                                                     commands.describeKey (EditorCommands::saveCommand),
                                                     commands.describeKey (EditorCommands::saveAsCommand)});
}
