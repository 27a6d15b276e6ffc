#pragma once

namespace testing_support
{
// On an X server without a window manager (a bare Xvfb) the window-manager atoms do not exist
// until a client creates them, and JUCE then sets a window property named by atom 0, which the
// server rejects by ending the program. Call this before the first desktop window is made; it
// keeps its own connection open so that the server cannot reset and forget the atoms.
void internWindowManagerAtoms();
} // namespace testing_support
