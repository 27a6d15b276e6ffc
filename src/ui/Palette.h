#pragma once

#include <juce_graphics/juce_graphics.h>

// The colours of the surface, in one place: light greys on black, the white and black of the
// unit's own print, and the few colours that tell the user something.
namespace palette
{
// Everything drawn on the surface: texts, thumbs, outlines, the face of a toggle that is on.
inline const juce::Colour background{0xff000000};
inline const juce::Colour foreground{0xfff2f2f7};
// The text of a toggle button that is on, on the foreground.
inline const juce::Colour toggleOnText{0xff1c1c1e};

// As printed on the unit and in the About window.
inline const juce::Colour white{0xffffffff};
inline const juce::Colour black{0xff000000};

// What the unit is doing now, and what did not answer as configured.
inline const juce::Colour activity{0xffffb340};
// A control of the unit that answered as configured.
inline const juce::Colour confirmed{0xff30d158};
// UPLOAD's mark: the one accent among the controls.
inline const juce::Colour uploadMark{0xffff9f0a};
// A control whose value differs from the configuration it is compared with.
inline const juce::Colour difference{0xff64d2ff};

// The unit's display and the preview of it.
inline const juce::Colour unitDisplay{0xfffffcfc};
inline const juce::Colour unitDisplayCaption{0xff6e6e73};
// A character the unit cannot show.
inline const juce::Colour replacedCharacter{0xffd0312d};
} // namespace palette
