// What the artwork and fonts cost where they are made: the faceplate once with the editor, the
// About window at each opening. The About window is a desktop window, so run it on a display:
//   xvfb-run -a build/bench/VisualsBench
#include "BinaryData.h"
#include "EmbeddedFonts.h"
#include "editor/AboutWindow.h"
#include "editor/Faceplate.h"

#include <benchmark/benchmark.h>

namespace
{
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
