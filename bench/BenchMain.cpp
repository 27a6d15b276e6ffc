/*
 * Runs the registered benchmarks inside a JUCE GUI session, with HOME pointed at a fresh temporary
 * folder that is deleted after the run.
 */
#include "support/Display.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>

int main (int argc, char** argv)
{
    // Benchmarks touch preset folders: keep them away from the user's real library.
    const auto home = juce::File::createTempFile ("vaxo-bench-home");
    home.createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    // Cleared so that configuration folders which follow the XDG convention fall back to paths
    // under the temporary HOME.
    unsetenv ("XDG_CONFIG_HOME");

    benchmark::Initialize (&argc, argv);
    testing_support::prepareDisplay();
    {
        // Scoped so that JUCE shuts down before the benchmark library and before the temporary
        // folder is deleted.
        const juce::ScopedJuceInitialiser_GUI juce;
        benchmark::RunSpecifiedBenchmarks();
    }
    benchmark::Shutdown();
    home.deleteRecursively();
    return 0;
}
