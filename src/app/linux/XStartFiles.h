#pragma once

// The X libraries open some of the user's files the first time a resource or a mouse pointer is
// asked for: the resource files (~/.Xdefaults and ~/.Xdefaults-HOST, or the file XENVIRONMENT
// names) and the pointer themes (~/.icons, ~/.local/share/icons, XCURSOR_PATH). They open them as
// they are, so a FIFO or a device there would hold the start for ever. These look first, and keep
// the libraries from any such file; what they pass over is named on standard error.
namespace xStartFiles
{
// Reads the resource files as the X library would, but only when they are regular files of a
// sane size, and hands the result to the display. Call once the display is open and before the
// first window or pointer is made; does nothing without an X display.
void readResourcesSafely();

// When a pointer theme holds something other than regular files where the pointer library reads,
// the pointer is drawn in the X server's own shapes instead of from the themes. Call before the
// first pointer is made.
void keepPointerThemesFromBlocking();
} // namespace xStartFiles
