// What the artwork and fonts cost where they are made: the faceplate once with the editor, the
// About window at each opening. The About window is a desktop window, so run it on a display:
//   xvfb-run -a build/bench/VisualsBench
#include "BinaryData.h"
#include "EmbeddedFonts.h"
#include "editor/AboutWindow.h"
#include "editor/Faceplate.h"

#include <benchmark/benchmark.h>

#include <dlfcn.h>

namespace
{
// A bare X server (Xvfb, no window manager) lacks the window-manager atoms, and JUCE then names a
// window property by atom 0, which ends the program. Creating them before the first window avoids
// that; the connection stays open so that the server keeps them. Xlib is loaded by hand, as JUCE
// loads it, to keep this program free of a link to it.
void internWindowManagerAtoms()
{
    using Display = void;
    auto* xlib = dlopen ("libX11.so.6", RTLD_NOW | RTLD_GLOBAL);
    if (xlib == nullptr)
        return;

    auto* openDisplay = reinterpret_cast<Display* (*) (const char*)> (dlsym (xlib, "XOpenDisplay"));
    auto* internAtom = reinterpret_cast<unsigned long (*) (Display*, const char*, int)> (dlsym (xlib, "XInternAtom"));
    auto* sync = reinterpret_cast<int (*) (Display*, int)> (dlsym (xlib, "XSync"));
    if (openDisplay == nullptr || internAtom == nullptr || sync == nullptr)
        return;

    static Display* const display = openDisplay (nullptr);
    if (display == nullptr)
        return;

    for (auto* name : {"WM_PROTOCOLS", "WM_DELETE_WINDOW", "WM_TAKE_FOCUS", "_NET_WM_PING", "WM_STATE",
                       "WM_CHANGE_STATE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN", "_NET_WM_WINDOW_TYPE"})
        internAtom (display, name, 0);

    sync (display, 0);
}

// Before main: JUCE reads the atoms when it first talks to the X server.
[[maybe_unused]] const bool windowManagerAtomsInterned = (internWindowManagerAtoms(), true);

void faceplateConstruction (benchmark::State& state)
{
    for (auto _ : state)
    {
        Faceplate faceplate;
        benchmark::DoNotOptimize (&faceplate);
    }
}
BENCHMARK (faceplateConstruction)->Unit (benchmark::kMicrosecond);

// Drawing at the size the editor gives the faceplate in an 800 x 600 window.
void faceplatePaint (benchmark::State& state)
{
    Faceplate faceplate;
    faceplate.setSize (229, 375);
    juce::Image image (juce::Image::ARGB, 229, 375, true);

    for (auto _ : state)
    {
        juce::Graphics g (image);
        faceplate.paintEntireComponent (g, true);
    }
}
BENCHMARK (faceplatePaint)->Unit (benchmark::kMicrosecond);

// Building and destroying one About window, fonts and drawings included, as each "about" press does.
void aboutWindowOpening (benchmark::State& state)
{
    juce::Component owner;
    owner.setBounds (32, 112, 800, 600);

    for (auto _ : state)
    {
        AboutWindow window ("About", "1.1.0", &owner);
        benchmark::DoNotOptimize (&window);
    }
}
BENCHMARK (aboutWindowOpening)->Unit (benchmark::kMicrosecond);

// The share of an opening that goes to making the two typefaces.
void aboutWindowTypefaces (benchmark::State& state)
{
#if VAXO_HAS_MONTSERRAT
    for (auto _ : state)
    {
        auto regular = juce::Typeface::createSystemTypefaceFor (BinaryData::MontserratRegular_ttf,
                                                                (size_t) BinaryData::MontserratRegular_ttfSize);
        auto light = juce::Typeface::createSystemTypefaceFor (BinaryData::MontserratLight_ttf,
                                                              (size_t) BinaryData::MontserratLight_ttfSize);
        benchmark::DoNotOptimize (regular.get());
        benchmark::DoNotOptimize (light.get());
    }
#else
    state.SkipWithError ("built without the Montserrat fonts");
#endif
}
BENCHMARK (aboutWindowTypefaces)->Unit (benchmark::kMicrosecond);
} // namespace
