#include "app/MainComponent.h"
#include "device/MidiOutputs.h"
#include "editor/Vaxo.h"
#include "support/RecordingMidiOutputs.h"

#include <benchmark/benchmark.h>

namespace
{
class NoOutputs final : public MidiOutputs
{
public:
    juce::Array<juce::MidiDeviceInfo> getAvailableDevices() override { return {}; }
    std::unique_ptr<Output> openDevice (const juce::String&) override { return {}; }
};

// A library folder of the benchmark's own, so that no remembered output or history is involved
// unless a benchmark sets it up.
struct TemporaryLibrary
{
    TemporaryLibrary() { folder.createDirectory(); }
    ~TemporaryLibrary() { folder.deleteRecursively(); }
    const juce::File folder = juce::File::createTempFile ("vaxo-bench-library");
};

// One pass of the message loop, as between two mouse moves: what the last step posted (the marks'
// updates) is handled, and nothing waits for a timer.
void handlePostedMessages()
{
    auto handled = false;
    juce::MessageManager::callAsync ([&handled] { handled = true; });
    while (!handled)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (0);
}

// Moves fader 1's range between two settings that differ in all four parts (both MSBs and both
// LSBs): four writes, each refreshing the global section and the selected bank before the next.
struct RangeDrag
{
    explicit RangeDrag (Vaxo& editorToUse) : editor (editorToUse)
    {
        // As after start-up: the start-up preset read, the start-up messages handled.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
        editor.resolutionButtons[1].setToggleState (true, juce::sendNotification);
    }

    void step (juce::UndoManager& undoManager)
    {
        // A drag is one gesture begun by a mouse press; without a new transaction now and then the
        // undo history would grow without bound over millions of steps.
        undoManager.beginNewTransaction();
        flip = !flip;
        if (flip)
            editor.rangeSliders[0].setMinAndMaxValues (300, 9000, juce::sendNotificationSync);
        else
            editor.rangeSliders[0].setMinAndMaxValues (200, 8200, juce::sendNotificationSync);
    }

    Vaxo& editor;
    bool flip = false;
};

// One step of dragging a fader's range at 14-bit resolution, without the marks: the two marks'
// comparisons, which the message loop would run once the step is over, do not run.
void rangeDragStep14Bit (benchmark::State& benchState)
{
    TemporaryLibrary library;
    NoOutputs outputs;
    MainComponent main (outputs, library.folder);
    RangeDrag drag (*main.getEditor());

    for (auto _ : benchState)
        drag.step (main.getUndoManager());
}
BENCHMARK (rangeDragStep14Bit)->Unit (benchmark::kMicrosecond);

// The same step with both marks live, brought up to date once per step as one pass of the message
// loop per mouse move would: the display's comparison of every value with the preset file, and
// UPLOAD's encoding of the configuration compared with the bytes the chosen unit received.
void rangeDragStep14BitWithMarks (benchmark::State& benchState)
{
    TemporaryLibrary library;
    RecordingMidiOutputs outputs;
    outputs.addDevice ("VAXO", "vaxo");
    MainComponent main (outputs, library.folder);
    auto& editor = *main.getEditor();
    RangeDrag drag (editor);

    // A unit chosen that has received a configuration: the comparison goes over every byte.
    editor.topBar.deviceCombo.setSelectedId (1, juce::sendNotificationSync);
    editor.uploadButton.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    outputs.clearRecording();

    auto& presetBar = editor.topBar.getPresetBar();

    for (auto _ : benchState)
    {
        drag.step (main.getUndoManager());
        handlePostedMessages();
        benchmark::DoNotOptimize (presetBar.hasUnsavedChanges());
    }
}
BENCHMARK (rangeDragStep14BitWithMarks)->Unit (benchmark::kMicrosecond);

// A click on a bank button that is not selected: the previous one switches off, the new one on,
// and its bank is copied into the controls.
void bankSwitch (benchmark::State& benchState)
{
    TemporaryLibrary library;
    NoOutputs outputs;
    MainComponent main (outputs, library.folder);
    auto& editor = *main.getEditor();

    size_t bank = 0;
    for (auto _ : benchState)
    {
        bank = (bank + 1) % editor.bankButtons.size();
        editor.bankButtons[bank].setToggleState (true, juce::sendNotification);
    }
}
BENCHMARK (bankSwitch)->Unit (benchmark::kMicrosecond);
} // namespace
