#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Where the main window opens: the place it was closed at, fitted to the screens there are now.
// A remembered place comes from the settings file and may hold anything: a monitor since
// unplugged, a size no screen has, numbers no window could take.
namespace windowPlace
{
struct Screen
{
    juce::Rectangle<int> userArea; // the part of the screen windows may take (no task bar or dock)
    bool isMain = false;
};

// The screens as the system lists them.
juce::Array<Screen> screensOf (const juce::Displays& displays);

// The place fitted into the user area of the screen it mostly lies on, or of the main screen when
// it lies on none: no larger than that area, yet never smaller than `minimumSize` (the area's
// top-left corner then holds it), and moved only as far as it must be to lie inside.
juce::Rectangle<int> fit (juce::Rectangle<int> place, const juce::Array<Screen>& screens, juce::Point<int> minimumSize);

// A window state as juce::ResizableWindow::getWindowStateAsString writes it ("fs" first for a
// full-screen window, then x, y, width and height, on Linux followed by "frame" and the frame's
// top, left, bottom and right), with its place fitted so that the window and its frame lie inside
// one screen. Numbers too large for a window are taken as far as they can reach. Empty when the
// text names no place.
juce::String fitState (const juce::String& state, const juce::Array<Screen>& screens, juce::Point<int> minimumSize);
} // namespace windowPlace
