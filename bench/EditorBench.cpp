#include "app/MainComponent.h"
#include "device/MidiOutputs.h"
#include "editor/Vaxo.h"

#include <benchmark/benchmark.h>

namespace
{
class NoOutputs final : public MidiOutputs
{
public:
    juce::Array<juce::MidiDeviceInfo> getAvailableDevices() override { return {}; }
    std::unique_ptr<Output> openDevice (const juce::String&) override { return {}; }
};

// One step of dragging a fader's range at 14-bit resolution. The two ranges alternate so that
// every step changes all four parts (both MSBs and both LSBs): four writes, each refreshing the
// global section and the selected bank before the next one.
void rangeDragStep14Bit (benchmark::State& benchState)
{
    NoOutputs outputs;
    MainComponent main (outputs);
    auto& editor = *main.getEditor();
    auto& undoManager = main.getUndoManager();

    editor.resolutionButtons[1].setToggleState (true, juce::sendNotification);
    auto& slider = editor.rangeSliders[0];

    bool flip = false;
    for (auto _ : benchState)
    {
        // A drag is one gesture begun by a mouse press; without a new transaction now and then the
        // undo history would grow without bound over millions of steps.
        undoManager.beginNewTransaction();
        flip = !flip;
        if (flip)
            slider.setMinAndMaxValues (300, 9000, juce::sendNotificationSync);
        else
            slider.setMinAndMaxValues (200, 8200, juce::sendNotificationSync);
    }
}
BENCHMARK (rangeDragStep14Bit)->Unit (benchmark::kMicrosecond);

// A click on a bank button that is not selected: the previous one switches off, the new one on,
// and its bank is copied into the controls.
void bankSwitch (benchmark::State& benchState)
{
    NoOutputs outputs;
    MainComponent main (outputs);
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
