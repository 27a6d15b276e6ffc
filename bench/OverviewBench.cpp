#include "app/MainComponent.h"
#include "device/MidiOutputs.h"
#include "editor/ConfigurationOverview.h"
#include "editor/Vaxo.h"
#include "model/Identifiers.h"

#include <benchmark/benchmark.h>

namespace
{
class NoOutputs final : public MidiOutputs
{
public:
    juce::Array<juce::MidiDeviceInfo> getAvailableDevices() override { return {}; }
    std::unique_ptr<Output> openDevice (const juce::String&) override { return {}; }
};

struct TemporaryLibrary
{
    TemporaryLibrary() { folder.createDirectory(); }
    ~TemporaryLibrary() { folder.deleteRecursively(); }
    const juce::File folder = juce::File::createTempFile ("vaxo-bench-library");
};

// The editor at 800 x 600 with the overview open, as after start-up.
struct OpenOverview
{
    OpenOverview()
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
        dynamic_cast<juce::Button&> (*editor.topBar.findChildWithID ("overviewButton")).triggerClick();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
        overview = dynamic_cast<ConfigurationOverview*> (editor.findChildWithID ("overview"));
    }

    // A controller edit that changes a value and makes or ends a conflict in bank A.
    void edit()
    {
        main.getUndoManager().beginNewTransaction();
        flip = !flip;
        main.getControllerState().setParameter (ids::fader2_cc, flip ? 16 : 17, 0);
    }

    TemporaryLibrary library;
    NoOutputs outputs;
    MainComponent main{outputs, library.folder};
    Vaxo& editor = *main.getEditor();
    ConfigurationOverview* overview = nullptr;
    bool flip = false;
};

// The overview's own refresh: the model read into its rows, the conflicts found.
void overviewRefresh (benchmark::State& benchState)
{
    OpenOverview open;
    for (auto _ : benchState)
        open.overview->refresh();
}
BENCHMARK (overviewRefresh)->Unit (benchmark::kMicrosecond);

// The refresh after an edit as the user sees it: the edit with everything that follows it (the
// editor's controls and conflict marks, the overview's rows), then what the overview draws again:
// the two rows of the faders whose conflict comes and goes, and the list of conflicts below the
// banks.
void overviewRefreshAfterEdit (benchmark::State& benchState)
{
    OpenOverview open;
    auto& overview = *open.overview;
    juce::Image image (juce::Image::ARGB, overview.getWidth(), overview.getHeight(), true);

    constexpr size_t globalRows = 5;
    const auto changed = overview.getRowBounds (globalRows + 0).getUnion (overview.getRowBounds (globalRows + 1));
    const auto lastRow = overview.getRowBounds (overview.getRows().size() - 1);
    const auto below = overview.getLocalBounds().withTop (lastRow.getBottom());

    for (auto _ : benchState)
    {
        open.edit();
        juce::Graphics g (image);
        juce::RectangleList<int> dirty (changed);
        dirty.add (below);
        g.reduceClipRegion (dirty);
        overview.paintEntireComponent (g, false);
    }
}
BENCHMARK (overviewRefreshAfterEdit)->Unit (benchmark::kMicrosecond);

// The whole overview drawn, as after a load or a change of the global section.
void overviewDrawEverything (benchmark::State& benchState)
{
    OpenOverview open;
    juce::Image image (juce::Image::ARGB, open.overview->getWidth(), open.overview->getHeight(), true);

    for (auto _ : benchState)
    {
        juce::Graphics g (image);
        open.overview->paintEntireComponent (g, false);
    }
}
BENCHMARK (overviewDrawEverything)->Unit (benchmark::kMicrosecond);

// The same edit with the overview closed: what the overview adds to an edit when it is not shown,
// and what the conflict marks add to every edit.
void editWithOverviewClosed (benchmark::State& benchState)
{
    OpenOverview open;
    open.overview->setVisible (false);
    for (auto _ : benchState)
        open.edit();
}
BENCHMARK (editWithOverviewClosed)->Unit (benchmark::kMicrosecond);
} // namespace
