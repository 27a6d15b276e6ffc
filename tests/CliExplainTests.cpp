// vaxo-cli explain: what a unit holding a configuration sends, read back message by message.
#include "cli/CommandLine.h"
#include "device/ConfigurationMessages.h"
#include "model/Identifiers.h"
#include "presets/PresetFile.h"
#include "support/DefaultModel.h"
#include "support/RecordingMidiOutputs.h"

#include <gtest/gtest.h>

#include <sstream>

namespace
{
#if JUCE_WINDOWS
const juce::File cliProgram{VAXO_BINARY_DIR "/src/cli/vaxo-cli.exe"};
#else
const juce::File cliProgram{VAXO_BINARY_DIR "/src/cli/vaxo-cli"};
#endif

std::string rawBytes (const juce::String& hex)
{
    std::string bytes;
    for (const auto& token : juce::StringArray::fromTokens (hex, " ", {}))
        if (token.isNotEmpty())
            bytes.push_back ((char) token.getHexValue32());
    return bytes;
}

struct Explained
{
    int status;
    std::string out, err;
};

struct CliExplain : ::testing::Test
{
    void SetUp() override { folder.createDirectory(); }
    void TearDown() override { folder.deleteRecursively(); }

    Explained explain (const juce::StringArray& arguments, const std::string& input = {})
    {
        std::istringstream in (input);
        std::ostringstream out, err;
        RecordingMidiOutputs outputs;

        juce::StringArray all{"explain"};
        all.addArray (arguments);
        const auto status = commandLine::run (all, in, out, err, outputs);
        return {status, out.str(), err.str()};
    }

    juce::File path (const juce::String& name) const { return folder.getChildFile (name); }

    // A preset with 14-bit faders on channel 3, as the editor saves it.
    juce::File save14BitPreset()
    {
        testing_support::DefaultModel model;
        model.state.setParameter (ids::midi14BitToggle, true, ids::globalBank);
        model.state.setParameter (ids::channel_select, 3, ids::globalBank);
        auto file = path ("fine.preset");
        EXPECT_TRUE (savePresetToFile (model.state.tree, file));
        return file;
    }

    const juce::File folder{juce::File::createTempFile ("vaxo-explain")};
};
} // namespace

// Raw bytes as a port delivers them: running status, realtime bytes inside and between messages.
TEST_F (CliExplain, RawBytesFromStandardInputReadAsTheFactoryConfiguration)
{
    const auto result = explain ({"--defaults"}, rawBytes ("B0 11 40 11 F8 00 90 08 7F FE 08 00 B2 64 40 B2 16 40"));

    EXPECT_EQ (result.status, 0) << result.err;
    EXPECT_EQ (result.out, "bank A fader 2 = 64 (50 %)\n"
                           "bank A fader 2 = 0 (0 %)\n"
                           "bank C button 1 on\n"
                           "bank C button 1 off (note on, velocity 0)\n"
                           "CC 100 ch 3: not in this configuration\n"
                           "CC 22 ch 3: not in this configuration (bank B fader 3 sends it on channel 1)\n");
    EXPECT_EQ (result.err, "");
}

// The hex that amidi -d prints reads the same as the bytes themselves, from a file or from "-".
TEST_F (CliExplain, HexTextFromAFileOrStandardInputAndAPresetFile)
{
    const auto preset = save14BitPreset().getFullPathName();
    const std::string hex = "B2 01 40\nB2 21 08\n\n92 01 7F\n";
    const std::string expected = "bank A fader 2 = 8192 (50 %; MSB, no LSB yet)\n"
                                 "bank A fader 2 = 8200 (50 %; MSB then LSB)\n"
                                 "bank A button 2 on\n";

    path ("capture.txt").replaceWithText (hex);
    const auto fromFile = explain ({preset, path ("capture.txt").getFullPathName()});
    EXPECT_EQ (fromFile.status, 0) << fromFile.err;
    EXPECT_EQ (fromFile.out, expected);

    const auto fromStdin = explain ({preset, "-"}, hex);
    EXPECT_EQ (fromStdin.status, 0) << fromStdin.err;
    EXPECT_EQ (fromStdin.out, expected);

    // The upload history keeps .syx files; one names the configuration as well as a preset does.
    testing_support::DefaultModel model;
    model.state.setParameter (ids::midi14BitToggle, true, ids::globalBank);
    model.state.setParameter (ids::channel_select, 3, ids::globalBank);
    const auto syx = frameConfigurationMessages (buildConfigurationMessages (sysex::deviceCode, model.state));
    path ("upload.syx").replaceWithData (syx.getData(), syx.getSize());
    const auto fromSyx = explain ({path ("upload.syx").getFullPathName()}, hex);
    EXPECT_EQ (fromSyx.status, 0) << fromSyx.err;
    EXPECT_EQ (fromSyx.out, expected);
}

TEST_F (CliExplain, WrongUsageUnloadablePresetsAndUnreadableInput)
{
    struct Case
    {
        juce::StringArray arguments;
        std::string input;
        int status;
        const char* onStderr;
    };

    path ("bad.syx").replaceWithText ("not a syx");
    const auto missing = path ("missing.preset").getFullPathName();
    const auto badSyx = path ("bad.syx").getFullPathName();
    const auto folderName = folder.getFullPathName();

    const Case cases[] = {
        {{}, "", 2, "vaxo-cli: explain takes one PRESET (or --defaults) and at most one FILE\n\nusage: vaxo-cli"},
        {{"--defaults", "a", "b"}, "", 2, "vaxo-cli: explain takes one PRESET (or --defaults)"},
        {{"x.preset", "a", "b"}, "", 2, "vaxo-cli: explain takes one PRESET (or --defaults)"},
        {{"--defaults", "-x"}, "", 2, "vaxo-cli: explain: unknown option '-x'"},
        {{missing}, "", 1, "vaxo-cli: "},
        {{badSyx}, "", 1, "vaxo-cli: "},
        {{"--defaults", path ("nothing.bin").getFullPathName()}, "", 1, "vaxo-cli: could not read "},
        {{"--defaults", folderName}, "", 1, "vaxo-cli: "},
        {{"--defaults"}, "B0 11 40 zz", 1, "vaxo-cli: standard input: 'zz' is not a byte in hex"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.arguments.joinIntoString (" "));
        const auto result = explain (c.arguments, c.input);
        EXPECT_EQ (result.status, c.status);
        EXPECT_TRUE (juce::String (result.err).startsWith (c.onStderr)) << result.err;
    }
}

// The program itself, as a user runs it on a capture, and its help, which names the command.
TEST_F (CliExplain, TheProgramExplainsACaptureFile)
{
    ASSERT_TRUE (cliProgram.existsAsFile()) << "vaxo-cli is not built";
    const auto capture = rawBytes ("B0 10 7F 90 03 7F");
    path ("capture.mid").replaceWithData (capture.data(), capture.size());

    // Read once the program has ended: on Windows, JUCE stops reading when it finds the pipe empty
    // and then the program ended, losing whatever was written between the two looks. Both outputs
    // fit in the pipe's buffer, so the program never waits for the reader.
    const auto outputOf = [] (juce::ChildProcess& process)
    {
        EXPECT_TRUE (process.waitForProcessToFinish (60000)) << "vaxo-cli did not end";
        return process.readAllProcessOutput();
    };

    juce::ChildProcess process;
    ASSERT_TRUE (process.start (juce::StringArray{cliProgram.getFullPathName(), "explain", "--defaults",
                                                  path ("capture.mid").getFullPathName()},
                                juce::ChildProcess::wantStdOut));
    EXPECT_EQ (outputOf (process), "bank A fader 1 = 127 (100 %)\nbank A button 4 on\n");
    EXPECT_EQ (process.getExitCode(), 0u);

    juce::ChildProcess help;
    ASSERT_TRUE (help.start (juce::StringArray{cliProgram.getFullPathName(), "--help"}));
    EXPECT_TRUE (outputOf (help).contains ("explain PRESET [FILE]"));
}
