// Preset library figures: listing a large library, loading a preset into a running editor's
// model, reading the factory preset and the slowest files the reader accepts, and refusing a huge
// file. bench/preset_listing_bench.sh puts the listing next to `find | sort -V` on the same folder
// tree.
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
#include <functional>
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

//==============================================================================
// The hardest files a preset may be: as close to the size limit as the reader still accepts,
// each stressing the reader in another way. Every maker gives the text for a target size in bytes.
using PresetMaker = std::function<juce::String (int targetBytes)>;

juce::String wrapInList (const juce::String& nodes) { return "<vaxo><ALIST>" + nodes + "</ALIST></vaxo>"; }

// One text value as long as the file allows, with no space to break it.
juce::String longText (int targetBytes)
{
    return wrapInList ("<A id=\"fader1_text\" value=\"" + juce::String::repeatedString ("x", targetBytes - 64) +
                       "\"/>");
}

// One value made only of character references, each standing for one character.
juce::String denseReferences (int targetBytes)
{
    return wrapInList ("<A id=\"fader1_text\" value=\"" +
                       juce::String::repeatedString ("&#9;", (targetBytes - 64) / 4) + "\"/>");
}

// As many parameter nodes as a preset may hold once completed, each with a long value.
constexpr int mostNodes = 860;

juce::String manyNodes (int targetBytes)
{
    constexpr int nodes = mostNodes;
    const auto value = juce::String::repeatedString ("v", targetBytes / nodes - 40);
    juce::MemoryOutputStream list;

    for (int i = 0; i < nodes; ++i)
        list << "<A id=\"p" << i << "\" value=\"" << value << "\"/>";

    return wrapInList (list.toString());
}

// As many attributes as a preset may hold once completed, nine to a node, values full of
// references.
juce::String manyAttributes (int targetBytes)
{
    constexpr int nodes = mostNodes, perNode = 9;
    const auto value = juce::String::repeatedString ("&lt;", (targetBytes / (nodes * perNode) - 8) / 4);
    juce::MemoryOutputStream list;

    for (int i = 0; i < nodes; ++i)
    {
        list << "<A";
        for (int a = 0; a < perNode; ++a)
            list << " a" << a << "=\"" << value << "\"";
        list << "/>";
    }

    return wrapInList (list.toString());
}

// Nodes nested as deep as the reader lets them, each holding a long value.
juce::String deepNesting (int targetBytes)
{
    constexpr int depth = 250;
    const auto value = juce::String::repeatedString ("&#233;", (targetBytes / depth - 24) / 6);
    juce::MemoryOutputStream text;
    text << "<vaxo>";

    for (int i = 0; i < depth; ++i)
        text << "<N value=\"" << value << "\">";
    for (int i = 0; i < depth; ++i)
        text << "</N>";

    return text.toString() + "</vaxo>";
}

bool loads (const juce::File& file)
{
    try
    {
        presetFile::load (file, ids::root);
        return true;
    }
    catch (const PresetException&)
    {
        return false;
    }
}

// The largest file of the maker's kind, at most the size limit, that loads.
juce::File largestAccepted (const juce::String& name, const PresetMaker& make)
{
    const auto file = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (name + ".preset");

    for (auto target = (int) presetFile::maxFileBytes; target > 1000; target -= target / 50)
    {
        const auto text = make (target);

        if (text.getNumBytesAsUTF8() > (size_t) presetFile::maxFileBytes)
            continue;

        file.replaceWithText (text, false, false, nullptr);

        if (loads (file))
            return file;
    }

    return {};
}

void loadWorstCase (benchmark::State& state, const char* name, const PresetMaker& make)
{
    const auto file = largestAccepted (name, make);

    if (file == juce::File())
    {
        state.SkipWithError ("no file of this kind loads");
        return;
    }

    for (auto _ : state)
        benchmark::DoNotOptimize (presetFile::load (file, ids::root));

    state.counters["bytes"] = (double) file.getSize();
}
} // namespace

juce::File factoryPresetFile()
{
    DefaultModel model;
    const auto file = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("Factory.preset");
    savePresetToFile (model.state.tree, file);
    return file;
}

// Reading alone: the file turned into a tree.
static void ReadFactoryPreset (benchmark::State& state)
{
    const auto file = factoryPresetFile();

    for (auto _ : state)
        benchmark::DoNotOptimize (presetFile::read (file));
}
BENCHMARK (ReadFactoryPreset)->Unit (benchmark::kMicrosecond)->Repetitions (repetitions)->ReportAggregatesOnly (true);

// The whole path a preset takes to the model: read, type checked, completed, and whatever else
// the loader does to accept it.
static void LoadFactoryPreset (benchmark::State& state)
{
    const auto file = factoryPresetFile();

    for (auto _ : state)
        benchmark::DoNotOptimize (presetFile::load (file, ids::root));
}
BENCHMARK (LoadFactoryPreset)->Unit (benchmark::kMicrosecond)->Repetitions (repetitions)->ReportAggregatesOnly (true);

BENCHMARK_CAPTURE (loadWorstCase, LongText, "long-text", longText)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (loadWorstCase, DenseReferences, "dense-references", denseReferences)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (loadWorstCase, ManyNodes, "many-nodes", manyNodes)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (loadWorstCase, ManyAttributes, "many-attributes", manyAttributes)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (loadWorstCase, DeepNesting, "deep-nesting", deepNesting)->Unit (benchmark::kMillisecond);

// A file the reader must refuse: one start tag holding as many distinct attributes as fit.
static void RefuseOneTagWithHundredThousandAttributes (benchmark::State& state)
{
    const auto file = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("tag.preset");
    juce::MemoryOutputStream text;
    text << "<vaxo";

    for (int i = 0; text.getDataSize() < (size_t) presetFile::maxFileBytes - 16; ++i)
        text << " a" << juce::String::toHexString (i) << "=\"\"";

    file.replaceWithText (text.toString() + "/>", false, false, nullptr);

    for (auto _ : state)
        if (loads (file))
            state.SkipWithError ("the file was accepted");

    state.counters["bytes"] = (double) file.getSize();
}
BENCHMARK (RefuseOneTagWithHundredThousandAttributes)->Unit (benchmark::kMillisecond);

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
