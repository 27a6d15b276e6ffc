#include "app/MainComponent.h"
#include "device/ConfigurationMessages.h"
#include "device/Upload.h"
#include "support/DefaultModel.h"
#include "support/RecordingMidiOutputs.h"

#include <benchmark/benchmark.h>

namespace
{
// The factory configuration, as the program holds it after start-up.
using FactoryModel = testing_support::DefaultModel;

// A whole press of UPLOAD: device list, open, the three messages built and handed to the output,
// close. Budget: 1% of the 60.8 ms its 190 bytes take on a 31,250-baud cable.
void uploadToRecordingOutput (benchmark::State& bench)
{
    FactoryModel model;
    RecordingMidiOutputs outputs;
    outputs.addDevice ("VAXO", "vaxo");

    for (auto _ : bench)
    {
        const auto result = uploadConfiguration (outputs, 0, MainComponent::deviceCode, model.state);
        benchmark::DoNotOptimize (result);
        outputs.clearRecording();
    }
}
BENCHMARK (uploadToRecordingOutput)->Unit (benchmark::kMicrosecond);

// The encoder alone, for telling its share from the output's.
void buildMessages (benchmark::State& bench)
{
    FactoryModel model;

    for (auto _ : bench)
    {
        auto messages = buildConfigurationMessages (MainComponent::deviceCode, model.state);
        benchmark::DoNotOptimize (messages);
    }
}
BENCHMARK (buildMessages)->Unit (benchmark::kMicrosecond);
} // namespace
