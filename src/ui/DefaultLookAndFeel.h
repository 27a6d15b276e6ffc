#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The application's default look-and-feel: juce::LookAndFeel_V4 with its default colour scheme,
// drawing exactly as it does, with every text of the editor in the regular and bold default
// sans-serif faces taken from the program's resources (see src/ui/CMakeLists.txt), and the
// system's font folders never read. Where the program was built without those faces, JUCE chooses
// faces as usual.
class DefaultLookAndFeel : public juce::LookAndFeel_V4
{
public:
    DefaultLookAndFeel();

    juce::Typeface::Ptr getTypefaceForFont (const juce::Font&) override;

private:
    juce::Typeface::Ptr regular, bold;
};
