// vaxo-cli run as a user runs it: the built program, spawned with arguments, judged by its
// output, its files and its exit status.
#include "app/MainComponent.h"
#include "cli/CommandLine.h"
#include "device/RecordingMidiOutputs.h"
#include "device/Upload.h"
#include "editor/Vaxo.h"
#include "model/Defaults.h"
#include "model/Identifiers.h"
#include "presets/PresetFile.h"
#include "support/DefaultModel.h"
#include "support/TestHelpers.h"

#include <gtest/gtest.h>

#include <sstream>

#if JUCE_WINDOWS
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <string>
#else
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;
#endif

namespace
{
#if JUCE_WINDOWS
const juce::File cliProgram{VAXO_BINARY_DIR "/src/cli/vaxo-cli.exe"};
#else
const juce::File cliProgram { VAXO_BINARY_DIR "/src/cli/vaxo-cli" };
#endif

struct Result
{
    int status = -1;
    juce::MemoryBlock out;
    juce::String err;

    juce::String outText() const { return out.toString(); }
};

#if JUCE_WINDOWS
// One argument quoted so that the C runtime's parser of the command line gives it back unchanged:
// backslashes count only before a quote, where they are doubled.
std::wstring quotedArgument (const juce::String& argument)
{
    std::wstring quoted = L"\"";
    size_t backslashes = 0;

    for (const auto c : std::wstring (argument.toWideCharPointer()))
    {
        if (c == L'\\')
        {
            ++backslashes;
            continue;
        }

        quoted.append (c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        quoted += c;
        backslashes = 0;
    }

    quoted.append (2 * backslashes, L'\\');
    return quoted + L"\"";
}

Result runCli (const juce::StringArray& arguments)
{
    const juce::TemporaryFile outFile, errFile;

    SECURITY_ATTRIBUTES inherited{sizeof (SECURITY_ATTRIBUTES), nullptr, TRUE};
    const auto createFile = [&] (const juce::File& file)
    {
        return CreateFileW (file.getFullPathName().toWideCharPointer(), GENERIC_WRITE, FILE_SHARE_READ, &inherited,
                            CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    };

    STARTUPINFOW startup{};
    startup.cb = sizeof (startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = CreateFileW (L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    startup.hStdOutput = createFile (outFile.getFile());
    startup.hStdError = createFile (errFile.getFile());

    auto commandLine = quotedArgument (cliProgram.getFullPathName());
    for (const auto& a : arguments)
        commandLine += L" " + quotedArgument (a);

    Result result;
    PROCESS_INFORMATION process{};
    if (CreateProcessW (cliProgram.getFullPathName().toWideCharPointer(), commandLine.data(), nullptr, nullptr, TRUE,
                        CREATE_NO_WINDOW, nullptr, nullptr, &startup, &process))
    {
        WaitForSingleObject (process.hProcess, INFINITE);
        DWORD exitCode = 0;
        GetExitCodeProcess (process.hProcess, &exitCode);
        result.status = (int) exitCode;
        CloseHandle (process.hThread);
        CloseHandle (process.hProcess);
    }

    for (auto handle : {startup.hStdInput, startup.hStdOutput, startup.hStdError})
        CloseHandle (handle);

    outFile.getFile().loadFileAsData (result.out);
    result.err = errFile.getFile().loadFileAsString();
    return result;
}
#else
Result runCli (const juce::StringArray& arguments)
{
    const juce::TemporaryFile outFile, errFile;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_addopen (&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen (&actions, 1, outFile.getFile().getFullPathName().toRawUTF8(),
                                      O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen (&actions, 2, errFile.getFile().getFullPathName().toRawUTF8(),
                                      O_WRONLY | O_CREAT | O_TRUNC, 0600);

    std::vector<std::string> storage { cliProgram.getFullPathName().toStdString() };
    for (const auto& a : arguments)
        storage.push_back (a.toStdString());
    std::vector<char*> argv;
    for (auto& s : storage)
        argv.push_back (s.data());
    argv.push_back (nullptr);

    Result result;
    pid_t pid = 0;
    if (posix_spawn (&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0)
    {
        int status = 0;
        waitpid (pid, &status, 0);
        result.status = WIFEXITED (status) ? WEXITSTATUS (status) : 128 + WTERMSIG (status);
    }
    posix_spawn_file_actions_destroy (&actions);

    outFile.getFile().loadFileAsData (result.out);
    result.err = errFile.getFile().loadFileAsString();
    return result;
}
#endif

juce::MemoryBlock fromHex (const char* hex)
{
    juce::MemoryBlock block;
    block.loadFromHexString (hex);
    return block;
}

// The factory configuration as the unit receives it.
juce::MemoryBlock factoryWireBytes()
{
    juce::String hex = "F0 01 01 00 01 00";
    for (int bank = 0; bank < 4; ++bank)
    {
        for (int n = 0; n < 4; ++n)
            hex << " " << juce::String::toHexString (4 * bank + n).paddedLeft ('0', 2);
        for (int n = 0; n < 4; ++n)
            hex << " " << juce::String::toHexString (16 + 4 * bank + n).paddedLeft ('0', 2);
        hex << " 7F 7F 7F 7F 7F 7F 7F 7F 00 00 00 00 00 00 00 00";
    }
    hex << " F7 F0";
    for (int i = 0; i < 16; ++i)
        hex << " 75 6E 73 65 74";
    hex << " F7 F0 00 7F 7F F7";
    return fromHex (hex.toRawUTF8());
}

struct CliTest : ::testing::Test
{
    void SetUp() override
    {
        ASSERT_TRUE (cliProgram.existsAsFile()) << "vaxo-cli is not built";
        folder.createDirectory();
    }

    void TearDown() override { folder.deleteRecursively(); }

    juce::File write (const juce::String& name, const juce::String& content)
    {
        auto file = folder.getChildFile (name);
        file.replaceWithText (content);
        return file;
    }

    // The factory configuration, written as the editor writes presets.
    juce::File saveFactoryPreset (const juce::String& name)
    {
        testing_support::DefaultModel model;
        auto file = folder.getChildFile (name);
        EXPECT_TRUE (savePresetToFile (model.state.tree, file));
        return file;
    }

    const juce::File folder { juce::File::createTempFile ("vaxo-cli") };
};
} // namespace

TEST_F (CliTest, InformationAndUsage)
{
    struct Case
    {
        juce::StringArray arguments;
        int status;
        const char* onStdout;
        const char* onStderr;
    };

    const Case cases[] = {
        { { "--version" }, 0, "1.1.0\n", "" },
        { { "--help" }, 0, "usage: vaxo-cli", "" },
        { {}, 2, "", "usage: vaxo-cli" },
        { { "play" }, 2, "", "unknown command" },
        { { "syx" }, 2, "", "usage: vaxo-cli" },
        { { "syx", "--defaults", "a.preset" }, 2, "", "usage: vaxo-cli" },
        { { "syx", "--defaults", "-o" }, 2, "", "usage: vaxo-cli" },
        { { "check" }, 2, "", "usage: vaxo-cli" },
        { { "send", "a.preset" }, 2, "", "usage: vaxo-cli" },
        { { "outputs", "extra" }, 2, "", "usage: vaxo-cli" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.arguments.joinIntoString (" "));
        const auto result = runCli (c.arguments);
        EXPECT_EQ (result.status, c.status);
        EXPECT_TRUE (result.outText().startsWith (c.onStdout) || result.outText().contains (c.onStdout))
            << result.outText();
        EXPECT_TRUE (result.err.contains (c.onStderr)) << result.err;
        if (c.status == 2)
        {
            EXPECT_TRUE (result.out.isEmpty());
        }
    }
}

TEST_F (CliTest, FactoryMessagesMatchTheWorkedExampleOnStdoutAndInAFile)
{
    const auto expected = factoryWireBytes();
    ASSERT_EQ (expected.getSize(), 190u);

    const auto toStdout = runCli ({ "syx", "--defaults" });
    EXPECT_EQ (toStdout.status, 0);
    EXPECT_EQ (toStdout.out, expected);

    const auto target = folder.getChildFile ("factory.syx");
    const auto toFile = runCli ({ "syx", "--defaults", "-o", target.getFullPathName() });
    EXPECT_EQ (toFile.status, 0);
    EXPECT_TRUE (toFile.out.isEmpty());
    juce::MemoryBlock written;
    target.loadFileAsData (written);
    EXPECT_EQ (written, expected);
}

TEST_F (CliTest, PresetFromTheLibrarySendsWhatTheEditorUploads)
{
    RecordingMidiOutputs recording;
    recording.addDevice ("Desk unit", "desk-1");

    MainComponent main (recording);
    auto& state = main.getControllerState();
    state.setParameter (ids::midi14BitToggle, true, ids::globalBank);
    state.setParameter (ids::channel_select, 12.0, ids::globalBank);
    state.setParameter (ids::fader2_text, "Volume", 1);
    state.setParameter (ids::max3_msb, 64, 2);
    state.setParameter (ids::screen_brightness, 49.0, ids::globalBank);

    const auto preset = folder.getChildFile ("Library").getChildFile ("Live set.preset");
    preset.getParentDirectory().createDirectory();
    ASSERT_TRUE (savePresetToFile (state.tree, preset));

    ASSERT_EQ (uploadConfiguration (recording, 0, MainComponent::deviceCode, state), UploadResult::sent);
    juce::MemoryBlock uploaded;
    for (const auto& message : recording.getSentMessages())
        uploaded.append (message.bytes.data(), message.bytes.size());

    const auto target = folder.getChildFile ("live.syx");
    const auto result = runCli ({ "syx", preset.getFullPathName(), "-o", target.getFullPathName() });
    ASSERT_EQ (result.status, 0) << result.err;

    juce::MemoryBlock written;
    target.loadFileAsData (written);
    EXPECT_EQ (written.getSize(), 190u);
    EXPECT_EQ (written, uploaded);
}

TEST_F (CliTest, CheckReportsEachFileAndWhatItLacksOrCannotSend)
{
    const auto good = saveFactoryPreset ("good.preset");

    const auto broken = write ("broken.preset", "this is not a preset");
    const auto foreign = write ("foreign.preset", "<?xml version=\"1.0\"?><other/>");
    const auto partial = write ("partial.preset", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                                  "<vaxo><GLIST><GLOBAL id=\"channel_select\" value=\"300\"/></GLIST>"
                                                  "<ALIST><A id=\"fader1_text\" value=\"Caf\xc3\xa9\"/></ALIST></vaxo>");

    const auto result = runCli ({ "check", good.getFullPathName(), broken.getFullPathName(),
                                  foreign.getFullPathName(), partial.getFullPathName() });
    EXPECT_EQ (result.status, 1);

    const auto lines = juce::StringArray::fromLines (result.outText().trimEnd());
    EXPECT_EQ (lines[0], "ok " + good.getFullPathName());
    EXPECT_EQ (lines[1], "error " + broken.getFullPathName() + ": Error while Loading XML: Could not parse preset");
    EXPECT_TRUE (lines[2].startsWith ("error " + foreign.getFullPathName() + ": Error while "));
    EXPECT_TRUE (lines[2].endsWith ("Preset seems to be malformed and cannot be loaded into plugin"));
    EXPECT_EQ (lines[3], "ok " + partial.getFullPathName());

    const auto partialReport = lines.joinIntoString ("\n").fromFirstOccurrenceOf ("ok " + partial.getFullPathName(),
                                                                                  false, false);
    EXPECT_TRUE (partialReport.contains ("missing global 14bit_midi_toggle: factory value 0 used")) << partialReport;
    EXPECT_TRUE (partialReport.contains ("missing bank D button5_text: factory value unset used"));
    EXPECT_FALSE (partialReport.contains ("missing global channel_select"));
    EXPECT_TRUE (partialReport.contains ("out of range global channel_select: \"300\" sent clamped"));
    EXPECT_TRUE (partialReport.contains ("not sendable bank A fader1_text"));

    EXPECT_EQ (runCli ({ "check", good.getFullPathName() }).status, 0);
}

TEST_F (CliTest, UnloadablePresetsAndUnwritableTargetsFailCleanly)
{
    const auto broken = write ("broken.preset", "");

    const auto fromBroken = runCli ({ "syx", broken.getFullPathName() });
    EXPECT_EQ (fromBroken.status, 1);
    EXPECT_EQ (fromBroken.err.trimEnd(), "Error while Loading XML: Could not parse preset");
    EXPECT_TRUE (fromBroken.out.isEmpty());

    const auto missingFolder = folder.getChildFile ("no such folder").getChildFile ("out.syx");
    const auto toMissing = runCli ({ "syx", "--defaults", "-o", missingFolder.getFullPathName() });
    EXPECT_EQ (toMissing.status, 1);
    EXPECT_FALSE (missingFolder.getParentDirectory().exists());

    // A target that already exists keeps its old content when the new one cannot be made.
    const auto kept = write ("kept.syx", "old");
    EXPECT_EQ (runCli ({ "syx", broken.getFullPathName(), "-o", kept.getFullPathName() }).status, 1);
    EXPECT_EQ (kept.loadFileAsString(), "old");
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles, "*"), 2);
}

TEST_F (CliTest, SendToAnOutputThatDoesNotExist)
{
    const auto preset = saveFactoryPreset ("a.preset");

    for (const auto* output : { "No such synth", "57" })
    {
        SCOPED_TRACE (output);
        const auto result = runCli ({ "send", preset.getFullPathName(), "--to", output });
        EXPECT_EQ (result.status, 1);
        EXPECT_TRUE (result.err.contains ("no MIDI output named")) << result.err;
        EXPECT_TRUE (result.out.isEmpty());
    }

    const auto outputs = runCli ({ "outputs" });
    EXPECT_EQ (outputs.status, 0);
}

// The send command's success paths need an output that exists; the recording one stands in for
// the system's, through the same seam the program uses.
TEST_F (CliTest, SendUploadsToTheOutputNamedOrNumbered)
{
    const auto preset = saveFactoryPreset ("a.preset");

    struct Case
    {
        const char* output;
        int status;
        const char* onStdout;
        const char* onStderr;
        const char* receivedBy;
    };

    const Case cases[] = {
        { "Desk unit", 0, "sent 190 bytes to Desk unit\n", "", "desk" },
        { "1", 0, "sent 190 bytes to Stage unit\n", "", "stage" },
        { "Busy unit", 1, "", "could not be opened", nullptr },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.output);
        RecordingMidiOutputs outputs;
        outputs.addDevice ("Desk unit", "desk");
        outputs.addDevice ("Stage unit", "stage");
        outputs.addDevice ("Busy unit", "busy");
        outputs.setRefusesToOpen ("busy");

        std::ostringstream out, err;
        const auto status = commandLine::run ({ "send", preset.getFullPathName(), "--to", c.output }, out, err, outputs);

        EXPECT_EQ (status, c.status);
        EXPECT_EQ (out.str(), c.onStdout);
        EXPECT_TRUE (juce::String (err.str()).contains (c.onStderr)) << err.str();
        if (c.receivedBy != nullptr)
        {
            ASSERT_EQ (outputs.getSentMessages().size(), 3u);
            EXPECT_EQ (outputs.getSentMessages()[0].identifier, c.receivedBy);
            EXPECT_EQ (outputs.getSentBytes().size(), 190u);
            EXPECT_EQ (outputs.getOpenOutputCount(), 0);
        }
        else
        {
            EXPECT_TRUE (outputs.getSentMessages().empty());
        }
    }
}
