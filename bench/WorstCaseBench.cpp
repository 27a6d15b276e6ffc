// The slowest preset files the loader accepts (tests/support/WorstCasePresets.h), each loaded into
// the running editor at 800 x 600 and drawn once: the time from the start of the load until the
// first picture of the whole surface is ready. Before each load the editor goes back to the
// factory configuration, so that every load changes every control it touches.
//
//   xvfb-run -a build/bench/WorstCaseBench --benchmark_filter=loadAndDraw
//
// loadWorstCaseFromMemory times the loader alone on the same files.
#include "app/MainComponent.h"
#include "device/MidiOutputs.h"
#include "editor/Vaxo.h"
#include "model/Identifiers.h"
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

const testing_support::WorstCasePreset& worstCase (int index)
{
    static const auto cases = testing_support::worstCasePresets();
    return cases.at ((size_t) index);
}

void loadAndDrawWorstCase (benchmark::State& state)
{
    const auto& worstCase = ::worstCase ((int) state.range (0));
    state.SetLabel (worstCase.name);
    state.counters["KiB"] = (double) worstCase.xml.size() / 1024.0;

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

// The loader's share: the file's bytes, already in memory, checked, turned into a tree, completed,
// and its saved form checked.
void loadWorstCaseFromMemory (benchmark::State& state)
{
    const auto& worstCase = ::worstCase ((int) state.range (0));
    state.SetLabel (worstCase.name);

    for (auto _ : state)
        benchmark::DoNotOptimize (presetFile::load (worstCase.xml.data(), worstCase.xml.size(), ids::root));
}
BENCHMARK (loadWorstCaseFromMemory)
    ->DenseRange (0, testing_support::worstCasePresetCount - 1)
    ->Unit (benchmark::kMillisecond)
    ->Iterations (3)
    ->Repetitions (3)
    ->ReportAggregatesOnly (true);
} // namespace
