// The cost of one edit: a changed value written through ControllerState while one listener, like
// the editor, re-reads the whole bank and the global section.
#include "model/ControllerState.h"
#include "model/Defaults.h"
#include "model/Identifiers.h"

#include <benchmark/benchmark.h>

namespace
{
struct BankReader final : juce::ValueTree::Listener
{
    explicit BankReader (ControllerState& s) : state (s) {}

    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override
    {
        defaults::forEachParameter (
            [this] (const juce::Identifier& parameter, int bank)
            {
                if (bank == 0 || bank == ids::globalBank)
                    benchmark::DoNotOptimize (state.getParameter (parameter, bank));
            });
    }

    ControllerState& state;
};
} // namespace

static void setParameterWithBankListener (benchmark::State& run)
{
    juce::UndoManager undoManager;
    ControllerState state (ids::root, &undoManager);
    defaults::addDefaultParameters (state);
    BankReader reader (state);
    state.tree.addListener (&reader);

    int value = 0;
    for (auto _ : run)
    {
        undoManager.beginNewTransaction();
        state.setParameter (ids::fader1_cc, value, 0);
        value = (value + 1) % 120;
    }

    state.tree.removeListener (&reader);
}
BENCHMARK (setParameterWithBankListener)->Repetitions (10)->ReportAggregatesOnly (true);
