#pragma once

#include <juce_core/juce_core.h>

#include <array>

// Every name the settings tree uses. The rest of the program names parameters only through these
// constants, so a typo becomes a compile error instead of a silently missing parameter.
namespace ids
{
// Tree structure
inline const juce::Identifier root{"vaxo"};
inline const juce::Identifier id{"id"};
inline const juce::Identifier value{"value"};

inline const juce::Identifier aList{"ALIST"};
inline const juce::Identifier bList{"BLIST"};
inline const juce::Identifier cList{"CLIST"};
inline const juce::Identifier dList{"DLIST"};
inline const juce::Identifier gList{"GLIST"};

inline const juce::Identifier aNode{"A"};
inline const juce::Identifier bNode{"B"};
inline const juce::Identifier cNode{"C"};
inline const juce::Identifier dNode{"D"};
inline const juce::Identifier globalNode{"GLOBAL"};

// Bank index 0..3 are banks A..D, 4 is the global section.
inline constexpr int numBanks = 4;
inline constexpr int globalBank = 4;
inline const std::array<juce::Identifier, 5> listTypes{aList, bList, cList, dList, gList};
inline const std::array<juce::Identifier, 5> nodeTypes{aNode, bNode, cNode, dNode, globalNode};

// Sent as a property-change notification on the root after a preset has replaced the tree; never stored.
inline const juce::Identifier hostSetStateRequest{"HOST_SETSTATE_REQUEST"};

// Global parameters
inline const juce::Identifier channel_select{"channel_select"};
inline const juce::Identifier midi14BitToggle{"14bit_midi_toggle"};
inline const juce::Identifier default_view{"default_view"};
inline const juce::Identifier screen_brightness{"screen_brightness"};
inline const juce::Identifier led_brightness{"led_brightness"};

// Per-bank parameters
inline const juce::Identifier fader1_cc{"fader1_cc"};
inline const juce::Identifier fader2_cc{"fader2_cc"};
inline const juce::Identifier fader3_cc{"fader3_cc"};
inline const juce::Identifier fader4_cc{"fader4_cc"};

inline const juce::Identifier fader1_cc_14b{"fader1_cc_14b"};
inline const juce::Identifier fader2_cc_14b{"fader2_cc_14b"};
inline const juce::Identifier fader3_cc_14b{"fader3_cc_14b"};
inline const juce::Identifier fader4_cc_14b{"fader4_cc_14b"};

inline const juce::Identifier max1_msb{"max1_msb"};
inline const juce::Identifier max2_msb{"max2_msb"};
inline const juce::Identifier max3_msb{"max3_msb"};
inline const juce::Identifier max4_msb{"max4_msb"};

inline const juce::Identifier min1_msb{"min1_msb"};
inline const juce::Identifier min2_msb{"min2_msb"};
inline const juce::Identifier min3_msb{"min3_msb"};
inline const juce::Identifier min4_msb{"min4_msb"};

inline const juce::Identifier max1_lsb{"max1_lsb"};
inline const juce::Identifier max2_lsb{"max2_lsb"};
inline const juce::Identifier max3_lsb{"max3_lsb"};
inline const juce::Identifier max4_lsb{"max4_lsb"};

inline const juce::Identifier min1_lsb{"min1_lsb"};
inline const juce::Identifier min2_lsb{"min2_lsb"};
inline const juce::Identifier min3_lsb{"min3_lsb"};
inline const juce::Identifier min4_lsb{"min4_lsb"};

inline const juce::Identifier button1_cc{"button1_cc"};
inline const juce::Identifier button2_cc{"button2_cc"};
inline const juce::Identifier button3_cc{"button3_cc"};
inline const juce::Identifier button4_cc{"button4_cc"};

inline const juce::Identifier fader1_text{"fader1_text"};
inline const juce::Identifier fader2_text{"fader2_text"};
inline const juce::Identifier fader3_text{"fader3_text"};
inline const juce::Identifier fader4_text{"fader4_text"};

inline const juce::Identifier button2_text{"button2_text"};
inline const juce::Identifier button3_text{"button3_text"};
inline const juce::Identifier button4_text{"button4_text"};
inline const juce::Identifier button5_text{"button5_text"};

// Declared for completeness of the button text family; the unit has no field for them and no
// editor writes them.
inline const juce::Identifier button1_text{"button1_text"};
inline const juce::Identifier button6_text{"button6_text"};

// Per-fader and per-button groups, indexed by fader or button number minus one.
inline const std::array<juce::Identifier, 4> faderCc{fader1_cc, fader2_cc, fader3_cc, fader4_cc};
inline const std::array<juce::Identifier, 4> faderCc14b{fader1_cc_14b, fader2_cc_14b, fader3_cc_14b, fader4_cc_14b};
inline const std::array<juce::Identifier, 4> maxMsb{max1_msb, max2_msb, max3_msb, max4_msb};
inline const std::array<juce::Identifier, 4> minMsb{min1_msb, min2_msb, min3_msb, min4_msb};
inline const std::array<juce::Identifier, 4> maxLsb{max1_lsb, max2_lsb, max3_lsb, max4_lsb};
inline const std::array<juce::Identifier, 4> minLsb{min1_lsb, min2_lsb, min3_lsb, min4_lsb};
inline const std::array<juce::Identifier, 4> buttonCc{button1_cc, button2_cc, button3_cc, button4_cc};
inline const std::array<juce::Identifier, 4> faderText{fader1_text, fader2_text, fader3_text, fader4_text};

// The eight text fields of a bank in editor order: fader names, then button names.
inline const std::array<juce::Identifier, 8> textIds{fader1_text,  fader2_text,  fader3_text,  fader4_text,
                                                     button2_text, button3_text, button4_text, button5_text};

inline const std::array<juce::Identifier, 5> globalIds{channel_select, midi14BitToggle, default_view, screen_brightness,
                                                       led_brightness};
} // namespace ids
