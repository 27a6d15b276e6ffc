#include "app/MainComponent.h"
#include "device/ConfigurationDecoder.h"
#include "device/ConfigurationMessages.h"
#include "device/Upload.h"
#include "editor/Vaxo.h"
#include "storage/BackgroundWriter.h"
#include "storage/UploadHistory.h"
#include "support/DefaultModel.h"
#include "support/RecordingMidiOutputs.h"

#include <benchmark/benchmark.h>

namespace
{
// The factory configuration, as the program holds it after start-up.
using FactoryModel = testing_support::DefaultModel;

// What happens between two presses of UPLOAD, outside the measured time and alike in the variants
// with and without a history: the user takes a moment, in which the history's writer (when there
// is one) writes the previous upload. Without the pause a press without history would find the
// processor's caches as the previous press left them, and one with history as the writer left
// them, and the difference measured would be that of the pause, not of the history.
void betweenPresses (benchmark::State& bench, BackgroundWriter& writer, RecordingMidiOutputs& outputs)
{
    constexpr int userPauseMilliseconds = 30;

    bench.PauseTiming();
    const auto start = juce::Time::getMillisecondCounter();
    writer.waitUntilIdle();
    outputs.clearRecording();
    juce::Thread::sleep (juce::jmax (0, userPauseMilliseconds - (int) (juce::Time::getMillisecondCounter() - start)));
    bench.ResumeTiming();
}

struct TemporaryLibrary
{
    TemporaryLibrary() { folder.createDirectory(); }
    ~TemporaryLibrary() { folder.deleteRecursively(); }
    const juce::File folder = juce::File::createTempFile ("vaxo-bench-library");
};

// A whole press of UPLOAD: device list, open, the three messages built and handed to the output,
// close. Budget: 1% of the 60.8 ms its 190 bytes take on a 31,250-baud cable.
void uploadToRecordingOutput (benchmark::State& bench)
{
    FactoryModel model;
    RecordingMidiOutputs outputs;
    outputs.addDevice ("VAXO", "vaxo");

    for (auto _ : bench)
    {
        const auto result = uploadConfiguration (outputs, 0, sysex::deviceCode, model.state);
        benchmark::DoNotOptimize (result);
        outputs.clearRecording();
    }
}
BENCHMARK (uploadToRecordingOutput)->Unit (benchmark::kMicrosecond);

// The upload as the editor makes it (to the chosen output's identifier, keeping the bytes sent),
// with or without keeping it in the upload history. What is measured is what the press costs the
// user; the history's writing happens between presses.
void upload (benchmark::State& bench, bool keepHistory)
{
    FactoryModel model;
    RecordingMidiOutputs outputs;
    outputs.addDevice ("VAXO", "vaxo");
    TemporaryLibrary library;
    BackgroundWriter writer;
    const UploadHistory history (UploadHistory::folderIn (library.folder));

    for (auto _ : bench)
    {
        juce::MemoryBlock sent;
        const auto result = uploadConfigurationTo (outputs, "vaxo", sysex::deviceCode, model.state, &sent);
        benchmark::DoNotOptimize (result);

        if (keepHistory)
            history.keepInBackground (writer, std::move (sent), juce::Time::getCurrentTime(), "Init", {});

        betweenPresses (bench, writer, outputs);
    }
}

void uploadWithoutHistory (benchmark::State& bench) { upload (bench, false); }
void uploadWithHistory (benchmark::State& bench) { upload (bench, true); }
BENCHMARK (uploadWithoutHistory)->Unit (benchmark::kMicrosecond)->Iterations (200);
BENCHMARK (uploadWithHistory)->Unit (benchmark::kMicrosecond)->Iterations (200);

// The whole press of UPLOAD in the editor, the chosen unit's record and UPLOAD's mark included,
// with and without an upload history.
void pressUpload (benchmark::State& bench, bool keepHistory)
{
    RecordingMidiOutputs outputs;
    outputs.addDevice ("VAXO", "vaxo");
    TemporaryLibrary library;
    BackgroundWriter writer;
    ApplicationSettings settings (library.folder, &writer);
    const UploadHistory history (UploadHistory::folderIn (library.folder));
    FactoryModel model;

    Vaxo editor (sysex::deviceCode, &model.state, outputs,
                 {settings, keepHistory ? &history : nullptr, keepHistory ? &writer : nullptr});
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    editor.topBar.deviceCombo.setSelectedId (1, juce::sendNotificationSync);

    for (auto _ : bench)
    {
        editor.uploadConfiguration();
        betweenPresses (bench, writer, outputs);
    }
}

void pressUploadWithoutHistory (benchmark::State& bench) { pressUpload (bench, false); }
void pressUploadWithHistory (benchmark::State& bench) { pressUpload (bench, true); }
BENCHMARK (pressUploadWithoutHistory)->Unit (benchmark::kMicrosecond)->Iterations (200);
BENCHMARK (pressUploadWithHistory)->Unit (benchmark::kMicrosecond)->Iterations (200);

// Keeping one upload in the history, on the calling thread: the file written and made durable,
// the folder pruned to its newest entries. This runs on the writer's thread, after the upload.
void keepOneUpload (benchmark::State& bench)
{
    FactoryModel model;
    TemporaryLibrary library;
    const UploadHistory history (UploadHistory::folderIn (library.folder));
    const auto bytes = frameConfigurationMessages (buildConfigurationMessages (sysex::deviceCode, model.state));

    for (auto _ : bench)
        benchmark::DoNotOptimize (history.keep (bytes, juce::Time::getCurrentTime(), "Init"));
}
BENCHMARK (keepOneUpload)->Unit (benchmark::kMicrosecond)->Iterations (200);

// The encoder alone, for telling its share from the output's.
void buildMessages (benchmark::State& bench)
{
    FactoryModel model;

    for (auto _ : bench)
    {
        auto messages = buildConfigurationMessages (sysex::deviceCode, model.state);
        benchmark::DoNotOptimize (messages);
    }
}
BENCHMARK (buildMessages)->Unit (benchmark::kMicrosecond);

// Reading a configuration back from the bytes of a .syx file.
void decodeSyx (benchmark::State& bench)
{
    FactoryModel model;
    const auto bytes = frameConfigurationMessages (buildConfigurationMessages (sysex::deviceCode, model.state));

    for (auto _ : bench)
    {
        juce::ValueTree configuration;
        const auto result =
            decodeConfigurationMessages (bytes.getData(), bytes.getSize(), sysex::deviceCode, configuration);
        benchmark::DoNotOptimize (result);
    }
}
BENCHMARK (decodeSyx)->Unit (benchmark::kMicrosecond);
} // namespace
