#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The application's default look-and-feel: juce::LookAndFeel_V4 with its default colour scheme,
// drawing exactly as it does, with every text of the editor in the regular and bold default
// sans-serif faces taken from the program's resources (see src/ui/CMakeLists.txt), and the
// system's font folders never read. Where the program was built without those faces, JUCE chooses
// faces as usual.
//
// The texts of buttons and combo boxes grow with their heights, as JUCE's do, but never beyond
// what their boxes' widths hold: in a tall window a short button would otherwise squash or cut
// its text.
class DefaultLookAndFeel : public juce::LookAndFeel_V4
{
public:
    DefaultLookAndFeel();

    juce::Typeface::Ptr getTypefaceForFont (const juce::Font&) override;
    juce::Font getTextButtonFont (juce::TextButton& button, int buttonHeight) override;
    juce::Font getComboBoxFont (juce::ComboBox& box) override;

    // `font`, made smaller as far as needed for `text` to fit `width`, but not below
    // `smallestHeight`; the font as it is when the text already fits.
    static juce::Font shrunkToFit (const juce::Font& font, const juce::String& text, float width, float smallestHeight);

private:
    juce::Typeface::Ptr regular, bold;
};
