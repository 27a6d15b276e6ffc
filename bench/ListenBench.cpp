// Listening to the unit: how soon a message from the unit becomes a repaint request, and whether
// the editor keeps up with a flood. The unit is played through the scripted input, whose thread
// stands in for a MIDI device's; the editor is shown in a window when there is a display, so that
// its paints take their share of the message thread as they would on screen.
#include "app/MainComponent.h"
#include "editor/Vaxo.h"
#include "support/RecordingMidiOutputs.h"
#include "support/ScriptedMidiInputs.h"
#include "support/UserActions.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace
{
const juce::String unitName{"VAXO MIDI 1"};

struct TemporaryLibrary
{
    TemporaryLibrary() { folder.createDirectory(); }
    ~TemporaryLibrary() { folder.deleteRecursively(); }
    const juce::File folder = juce::File::createTempFile ("vaxo-bench-library");
};

double now() { return juce::Time::getMillisecondCounterHiRes(); }

// The editor with the unit's output chosen, listening on the unit's input.
struct ListeningEditor
{
    ListeningEditor()
    {
        outputs.addDevice (unitName, "out");
        inputs.addDevice (unitName, "in");
        editor.topBar.setPollInterval (0);
        monitor.inputChooser.setPollInterval (0);
        editor.topBar.pollOutputs();
        editor.topBar.deviceCombo.setSelectedId (1, juce::sendNotificationSync);
        monitor.inputChooser.updateInput();

        if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr)
        {
            main.setVisible (true);
            main.addToDesktop (0);
        }

        juce::MessageManager::getInstance()->runDispatchLoopUntil (200);
    }

    ~ListeningEditor()
    {
        inputs.waitUntilPlayed();
        if (main.isOnDesktop())
            main.removeFromDesktop();
    }

    TemporaryLibrary library;
    RecordingMidiOutputs outputs;
    ScriptedMidiInputs inputs;
    MainComponent main{outputs, library.folder, inputs};
    Vaxo& editor = *main.getEditor();
    UnitMonitor& monitor = *testing_support::findUnitMonitor (editor);
};

double median (std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort (values.begin(), values.end());
    return values[values.size() / 2];
}

// A fader moved by hand, one message every 20 ms (slower than the surface's frames, so none waits
// for the next frame): the time from handing a message to the input callback to the repaint request.
void callbackToRepaintRequest (benchmark::State& state)
{
    ListeningEditor listening;
    constexpr int messages = 250;
    constexpr double gapMilliseconds = 20.0;

    std::atomic<double> handedOver{0.0};
    std::vector<double> latencies;
    latencies.reserve (messages);
    listening.monitor.onFrame = [&] { latencies.push_back (now() - handedOver.load()); };

    for (auto _ : state)
    {
        std::atomic<bool> done{false};
        std::thread device (
            [&]
            {
                for (int i = 0; i < messages; ++i)
                {
                    const auto due = now() + gapMilliseconds;
                    while (now() < due)
                        std::this_thread::sleep_for (std::chrono::microseconds (200));

                    const auto message = juce::MidiMessage::controllerEvent (1, 16, i % 128);
                    handedOver = now();
                    listening.inputs.deliverHere ("in", message);
                }
                done = true;
            });

        while (!done)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
        device.join();
    }

    listening.monitor.onFrame = nullptr;
    auto sorted = latencies;
    std::sort (sorted.begin(), sorted.end());
    state.counters["messages"] = (double) messages;
    state.counters["frames"] = (double) latencies.size();
    state.counters["median_ms"] = median (latencies);
    state.counters["p90_ms"] = sorted.empty() ? 0.0 : sorted[sorted.size() * 9 / 10];
    state.counters["max_ms"] = sorted.empty() ? 0.0 : sorted.back();
}

// 10,000 controller messages a second for 5 s, all four faders at once: whether the message thread
// keeps up (the queue between the threads stays short and nothing is dropped), and how many
// times a second the surface is brought up to date.
void floodOfTenThousandPerSecond (benchmark::State& state)
{
    ListeningEditor listening;
    constexpr int perSecond = 10000;
    constexpr int seconds = 5;

    std::vector<juce::MidiMessage> flood;
    for (int i = 0; i < perSecond * seconds; ++i)
        flood.push_back (juce::MidiMessage::controllerEvent (1, 16 + i % 4, (i / 4) % 128));

    auto& listener = listening.monitor.getListener();
    std::vector<double> frameTimes;
    listening.monitor.onFrame = [&] { frameTimes.push_back (now()); };
    int maxWaiting = 0;
    double start = 0.0, end = 0.0;

    for (auto _ : state)
    {
        start = now();
        listening.inputs.play ("in", flood, 1.0 / perSecond);

        while (listening.inputs.isPlaying())
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
            maxWaiting = std::max (maxWaiting, listener.getWaitingCount());
        }

        end = now();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    }

    listening.monitor.onFrame = nullptr;

    // The most frames in any one second of the run.
    int mostInASecond = 0;
    for (size_t i = 0, j = 0; i < frameTimes.size(); ++i)
    {
        while (frameTimes[i] - frameTimes[j] >= 1000.0)
            ++j;
        mostInASecond = std::max (mostInASecond, (int) (i - j + 1));
    }

    const auto elapsedSeconds = (end - start) / 1000.0;
    state.counters["sent"] = (double) flood.size();
    state.counters["sent_per_s"] = (double) flood.size() / elapsedSeconds;
    state.counters["read"] = (double) listener.getReadCount();
    state.counters["dropped"] = (double) listener.getDroppedCount();
    state.counters["max_waiting"] = (double) maxWaiting;
    state.counters["frames_per_s"] = (double) frameTimes.size() / elapsedSeconds;
    state.counters["most_frames_in_1s"] = (double) mostInASecond;
}
} // namespace

BENCHMARK (callbackToRepaintRequest)->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK (floodOfTenThousandPerSecond)->Iterations (1)->Unit (benchmark::kMillisecond);
