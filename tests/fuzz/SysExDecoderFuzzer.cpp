// libFuzzer target for the .syx reader: any bytes are either refused with a reason or decoded into
// a configuration that encodes back to exactly those bytes.
#include "device/ConfigurationDecoder.h"
#include "model/ControllerState.h"
#include "model/Identifiers.h"

#include <cstdlib>
#include <cstring>

namespace
{
constexpr int deviceCode = 0x010100;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    juce::ValueTree configuration;
    if (decodeConfigurationMessages (data, size, deviceCode, configuration).failed())
    {
        if (configuration.isValid())
            std::abort(); // a refusal must leave the configuration alone
        return 0;
    }

    ControllerState state (ids::root, nullptr);
    state.tree = configuration;

    std::vector<uint8_t> encoded;
    for (const auto& payload : buildConfigurationMessages (deviceCode, state))
    {
        encoded.push_back (0xf0);
        encoded.insert (encoded.end(), payload.begin(), payload.end());
        encoded.push_back (0xf7);
    }

    if (encoded.size() != size || std::memcmp (encoded.data(), data, size) != 0)
        std::abort();

    return 0;
}
