// Preset library figures: listing a large library, loading a preset into a running editor's
// model, and refusing a huge file. bench/preset_listing_bench.sh puts the listing next to
// `find | sort -V` on the same folder tree.
#include "model/ControllerState.h"
#include "model/Defaults.h"
#include "model/Identifiers.h"
#include "presets/PresetException.h"
#include "presets/PresetFile.h"
#include "presets/PresetFolders.h"
#include "presets/PresetManagerUI.h"
#include "support/DefaultModel.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <sys/stat.h>

namespace
{
constexpr int numFolders = 100;
constexpr int presetsPerFolder = 100;
constexpr int repetitions = 15;

// The configuration folder the library lives under: the one the listing script made, or one
// made here inside the temporary HOME.
juce::File libraryConfigFolder()
{
    if (auto* given = std::getenv ("VAXO_BENCH_CONFIG_HOME"); given != nullptr && *given != 0)
        return juce::File (given);

    const auto config = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("library-config");
    const auto presets = config.getChildFile ("MorrowHale/vaxo/Library/Presets");

    if (!presets.isDirectory())
        for (int f = 1; f <= numFolders; ++f)
            for (int p = 1; p <= presetsPerFolder; ++p)
                presets.getChildFile ("Folder " + juce::String (f))
                    .getChildFile ("Preset " + juce::String (p) + ".preset")
                    .create();

    return config;
}

using testing_support::DefaultModel;

// What the preset bar does with a new list: keeps a copy of the menu and gives it to its display.
struct MenuReceiver final : PresetManagerListener
{
    void presetChanged (PresetInfo, int) override {}
    void presetListChanged (int, juce::PopupMenu menu) override
    {
        kept = std::make_unique<juce::PopupMenu> (std::move (menu));
        *display.getRootMenu() = *kept;
    }

    std::unique_ptr<juce::PopupMenu> kept;
    juce::ComboBox display;
};

// What the editor does when the configuration is replaced: reads every parameter again.
struct EditorRefresh final : juce::ValueTree::Listener
{
    explicit EditorRefresh (ControllerState& stateToRead) : state (stateToRead) { state.tree.addListener (this); }
    ~EditorRefresh() override { state.tree.removeListener (this); }

    void valueTreeRedirected (juce::ValueTree&) override { refresh(); }
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override { refresh(); }

    void refresh()
    {
        defaults::forEachParameter ([this] (const juce::Identifier& parameter, int bank)
                                    { benchmark::DoNotOptimize (state.getParameter (parameter, bank)); });
    }

    ControllerState& state;
};

juce::File hugeJunkFile()
{
    constexpr juce::int64 hugeBytes = 100 * 1024 * 1024;
    const auto file = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("junk.preset");

    if (file.getSize() != hugeBytes)
    {
        juce::Random random (42);
        juce::MemoryBlock block (1 << 20);
        juce::FileOutputStream out (file);
        out.setPosition (0);
        out.truncate();

        for (juce::int64 written = 0; written < hugeBytes; written += (juce::int64) block.getSize())
        {
            random.fillBitsRandomly (block.getData(), block.getSize());
            out.write (block.getData(), block.getSize());
        }
    }

    return file;
}
} // namespace

static void ListLibraryIntoUserPresetsMenu (benchmark::State& state)
{
    setenv ("XDG_CONFIG_HOME", libraryConfigFolder().getFullPathName().toRawUTF8(), 1);
    PresetManagerUI manager ("vaxo");
    MenuReceiver receiver;
    manager.addListener (&receiver);

    for (auto _ : state)
        manager.refreshPresetList();

    state.counters["presets"] = manager.getNumPresets();
    unsetenv ("XDG_CONFIG_HOME");
}
BENCHMARK (ListLibraryIntoUserPresetsMenu)
    ->Unit (benchmark::kMillisecond)
    ->Repetitions (repetitions)
    ->ReportAggregatesOnly (true);

// The walk alone, without the records, the menu and its copies.
static void WalkLibraryFolders (benchmark::State& state)
{
    setenv ("XDG_CONFIG_HOME", libraryConfigFolder().getFullPathName().toRawUTF8(), 1);
    const juce::File folder (getUserPresetFolderPath ("vaxo"));
    int found = 0;

    for (auto _ : state)
        found = findPresetFilesBelow (folder).size();

    state.counters["presets"] = found;
    unsetenv ("XDG_CONFIG_HOME");
}
BENCHMARK (WalkLibraryFolders)->Unit (benchmark::kMillisecond)->Repetitions (repetitions)->ReportAggregatesOnly (true);

static void LoadDefaultPresetIntoRunningModel (benchmark::State& state)
{
    DefaultModel model;
    EditorRefresh editor (model.state);
    PresetManagerUI manager ("vaxo");
    const auto file = manager.getUserPresetFolder().getChildFile ("Default.preset");
    savePresetToFile (model.state.tree, file);
    const auto preset = manager.makePresetInfo (file);

    for (auto _ : state)
        manager.loadPreset (preset, model.state.tree);
}
BENCHMARK (LoadDefaultPresetIntoRunningModel)
    ->Unit (benchmark::kMicrosecond)
    ->Repetitions (repetitions)
    ->ReportAggregatesOnly (true);

static void RefuseHundredMegabyteJunkFile (benchmark::State& state)
{
    DefaultModel model;
    PresetManagerUI manager ("vaxo");
    const auto preset = manager.makePresetInfo (hugeJunkFile());
    int refusals = 0;

    for (auto _ : state)
    {
        try
        {
            manager.loadPreset (preset, model.state.tree);
        }
        catch (const PresetException&)
        {
            ++refusals;
        }
    }

    if (refusals != (int) state.iterations())
        state.SkipWithError ("the junk file was not refused");
}
BENCHMARK (RefuseHundredMegabyteJunkFile)
    ->Unit (benchmark::kMicrosecond)
    ->Repetitions (repetitions)
    ->ReportAggregatesOnly (true);

static void StatHundredMegabyteJunkFile (benchmark::State& state)
{
    const auto path = hugeJunkFile().getFullPathName();

    for (auto _ : state)
    {
        struct stat info;
        benchmark::DoNotOptimize (::stat (path.toRawUTF8(), &info));
    }
}
BENCHMARK (StatHundredMegabyteJunkFile)
    ->Unit (benchmark::kMicrosecond)
    ->Repetitions (repetitions)
    ->ReportAggregatesOnly (true);
