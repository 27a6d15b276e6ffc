#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The application's default look-and-feel: juce::LookAndFeel_V4 with its default colour scheme,
// drawing exactly as it does, with the regular and bold default sans-serif faces that every text
// of the editor uses taken from the program's resources (see src/ui/CMakeLists.txt) instead of
// the system's font folders. Any other face comes from JUCE as usual, and so does everything
// where the program was built without them.
class DefaultLookAndFeel : public juce::LookAndFeel_V4
{
public:
    DefaultLookAndFeel();

    juce::Typeface::Ptr getTypefaceForFont (const juce::Font&) override;

private:
    juce::Typeface::Ptr regular, bold;
};
