/*
 * Shows a preset error in a non-blocking alert titled by the failing step.
 */
#include "PresetException.h"

#include <juce_gui_basics/juce_gui_basics.h>

void PresetException::showErrorMessage() const
{
    static const juce::String titlePrefix{"Error while "};

    // what() holds the UTF-8 bytes the constructor stored, so they are decoded as UTF-8.
    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::NoIcon, titlePrefix + context,
                                            juce::String::fromUTF8 (what()));
}
