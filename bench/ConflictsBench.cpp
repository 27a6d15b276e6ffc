// The conflicts of a configuration are found again after every edit, so that the marks on the
// surface follow it; one frame is 16.7 ms and the search should take a small part of it. The
// comparison of two configurations runs when a compare is opened or its other side changes.
#include "device/ConfigurationDiff.h"
#include "model/Conflicts.h"
#include "model/ControllerState.h"
#include "model/Defaults.h"
#include "model/Identifiers.h"

#include <benchmark/benchmark.h>

namespace
{
// A model as the editor holds it, with conflicts in every bank so that none is skipped early.
struct Model
{
    explicit Model (bool asFromAFile)
    {
        defaults::addDefaultParameters (state);

        for (int bank = 0; bank < ids::numBanks; ++bank)
        {
            state.setParameter (ids::fader2_cc, (int) defaults::valueFor (ids::fader1_cc, bank), bank);
            state.setParameter (ids::button4_cc, (int) defaults::valueFor (ids::button1_cc, bank), bank);
        }

        // A preset file holds every value as text, which is read as the encoder reads it.
        if (asFromAFile)
            for (auto list : state.tree)
                for (auto node : list)
                    node.setProperty (ids::value, node[ids::value].toString(), nullptr);

        undoManager.clearUndoHistory();
    }

    juce::UndoManager undoManager;
    ControllerState state{ids::root, &undoManager};
};
} // namespace

// One edit through the model, as a slider makes it, and the conflicts found again.
static void editThenFindConflicts (benchmark::State& run)
{
    Model model (run.range (0) != 0);
    int value = 0;

    for (auto _ : run)
    {
        model.undoManager.beginNewTransaction();
        model.state.setParameter (ids::fader3_cc, (double) value, 1);
        benchmark::DoNotOptimize (conflicts::find (model.state.tree));
        value = (value + 1) % 120;
    }
}
BENCHMARK (editThenFindConflicts)
    ->ArgName ("fromFile")
    ->Arg (0)
    ->Arg (1)
    ->Unit (benchmark::kMicrosecond)
    ->Repetitions (10)
    ->ReportAggregatesOnly (true);

// The search alone.
static void findConflicts (benchmark::State& run)
{
    const Model model (run.range (0) != 0);

    for (auto _ : run)
        benchmark::DoNotOptimize (conflicts::find (model.state.tree));
}
BENCHMARK (findConflicts)
    ->ArgName ("fromFile")
    ->Arg (0)
    ->Arg (1)
    ->Unit (benchmark::kMicrosecond)
    ->Repetitions (10)
    ->ReportAggregatesOnly (true);

// Two configurations compared, in each terms.
static void compareConfigurations (benchmark::State& run)
{
    const Model first (false), second (true);
    const auto terms =
        run.range (0) != 0 ? configurationDiff::Terms::asTheUnitReceives : configurationDiff::Terms::everyParameter;

    for (auto _ : run)
        benchmark::DoNotOptimize (configurationDiff::compare (first.state.tree, second.state.tree, terms));
}
BENCHMARK (compareConfigurations)
    ->ArgName ("asTheUnitReceives")
    ->Arg (0)
    ->Arg (1)
    ->Unit (benchmark::kMicrosecond)
    ->Repetitions (5)
    ->ReportAggregatesOnly (true);
