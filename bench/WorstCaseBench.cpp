// The slowest preset files the loader accepts (tests/support/WorstCasePresets.h), each loaded into
// the running editor at 800 x 600 and drawn once: the time from the start of the load until the
// first picture of the whole surface is ready. Before each load the editor goes back to the
// factory configuration, so that every load changes every control it touches.
//
//   xvfb-run -a build/bench/WorstCaseBench
#include "app/MainComponent.h"
#include "device/MidiOutputs.h"
#include "editor/Vaxo.h"
#include "presets/PresetManagerUI.h"
#include "support/WorstCasePresets.h"

#include <benchmark/benchmark.h>

namespace
{
class NoOutputs final : public MidiOutputs
{
public:
    juce::Array<juce::MidiDeviceInfo> getAvailableDevices() override { return {}; }
    std::unique_ptr<Output> openDevice (const juce::String&) override { return {}; }
};

void loadAndDrawWorstCase (benchmark::State& state)
{
    const auto worstCase = testing_support::worstCasePresets()[(size_t) state.range (0)];
    state.SetLabel (worstCase.name);

    const auto file =
        juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("worst", ".preset");
    file.replaceWithData (worstCase.xml.data(), worstCase.xml.size());

    NoOutputs outputs;
    MainComponent main (outputs);
    auto& tree = main.getControllerState().tree;
    const auto factory = tree.createCopy();
    PresetManagerUI manager ("vaxo");
    const auto preset = manager.makePresetInfo (file);

    for (auto _ : state)
    {
        state.PauseTiming();
        tree = factory.createCopy();
        benchmark::DoNotOptimize (main.createComponentSnapshot (main.getLocalBounds()));
        state.ResumeTiming();

        manager.loadPreset (preset, tree);
        benchmark::DoNotOptimize (main.createComponentSnapshot (main.getLocalBounds()));
    }

    file.deleteFile();
}
BENCHMARK (loadAndDrawWorstCase)
    ->DenseRange (0, testing_support::worstCasePresetCount - 1)
    ->Unit (benchmark::kMillisecond)
    ->Iterations (3)
    ->Repetitions (3)
    ->ReportAggregatesOnly (true);

// The reader's share: the file's bytes, already in memory, checked and turned into a tree.
void parseWorstCase (benchmark::State& state)
{
    const auto worstCase = testing_support::worstCasePresets()[(size_t) state.range (0)];
    state.SetLabel (worstCase.name);

    for (auto _ : state)
        benchmark::DoNotOptimize (presetFile::parse (worstCase.xml.data(), worstCase.xml.size()));
}
BENCHMARK (parseWorstCase)
    ->DenseRange (0, testing_support::worstCasePresetCount - 1)
    ->Unit (benchmark::kMillisecond)
    ->Iterations (3)
    ->Repetitions (3)
    ->ReportAggregatesOnly (true);
} // namespace
