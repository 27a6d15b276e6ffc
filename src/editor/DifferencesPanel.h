#pragma once

#include "device/ConfigurationDiff.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

// The list of what differs while the configuration is compared with another: what it is compared
// with, in which terms, one line per difference in the comparison's own words ("bank B fader 2
// controller (7-bit): 21 → 22"), and the way out. When nothing differs it says so instead of
// showing an empty list. The lines of the bank on screen and of the global section stand out; a
// press on a line of another bank asks to show that bank.
class DifferencesPanel final : public juce::Component, private juce::ListBoxModel
{
public:
    DifferencesPanel();
    ~DifferencesPanel() override;

    // `against` names the other side ("the preset \"Bass\""); `unitTerms` says whether what the
    // unit receives was compared rather than every parameter.
    void show (const juce::String& against, bool unitTerms, const std::vector<configurationDiff::Difference>& found,
               int bankShown);

    // The bank whose lines stand out.
    void setBankShown (int bank);

    // What the panel says, as the user reads it.
    juce::String getTitle() const { return title.getText(); }
    juce::String getSummary() const { return summary.getText(); }
    const juce::StringArray& getLines() const noexcept { return lines; }

    // "Leave compare" and Escape.
    std::function<void()> onLeave;
    // A press on a line: the bank of its difference (ids::globalBank for the global section).
    std::function<void (int bank)> onBankChosen;

    void paint (juce::Graphics& g) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress& key) override;

private:
    int getNumRows() override { return lines.size(); }
    void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected) override;
    void listBoxItemClicked (int row, const juce::MouseEvent&) override;
    juce::String getTooltipForRow (int row) override { return lines[row]; }

    // One line, fitted to the area, its arrows drawn.
    static void drawLine (juce::Graphics& g, const juce::String& text, const juce::Font& font,
                          juce::Rectangle<float> area);

    juce::Label title, summary;
    juce::ListBox list;
    juce::TextButton leaveButton;

    juce::StringArray lines;
    std::vector<int> banks;
    int bankShown = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DifferencesPanel)
};
