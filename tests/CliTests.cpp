// vaxo-cli run as a user runs it: the built program, spawned with arguments, judged by its
// output, its files and its exit status.
#include "app/MainComponent.h"
#include "cli/CommandLine.h"
#include "device/Upload.h"
#include "editor/Vaxo.h"
#include "model/Defaults.h"
#include "model/Identifiers.h"
#include "presets/PresetFile.h"
#include "presets/PresetFolders.h"
#include "storage/ApplicationSettings.h"
#include "storage/SyxFile.h"
#include "storage/UploadHistory.h"
#include "support/DefaultModel.h"
#include "support/RecordingMidiOutputs.h"
#include "support/TestHelpers.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <cstring>
#include <functional>
#include <set>
#include <sstream>
#include <utility>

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
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

// Declared here so posix_spawn can hand the child this process's environment, including variables
// a test sets just before a run, such as the loader's debug variables set before `runHere`.
extern char** environ;
#endif

namespace
{
#if JUCE_WINDOWS
// The built program's path on Windows. `SetUp` asserts that it exists, so a missing build stops
// each test at its start instead of in the middle of a run.
const juce::File cliProgram{VAXO_BINARY_DIR "/src/cli/vaxo-cli.exe"};

// Windows has no limit on the size of the files a process writes.
using FileSizeLimit = long long;
// Never read on Windows, where `runCli` takes no size limit; it only lets `Launch` keep the same
// fields on both platforms.
constexpr FileSizeLimit noFileSizeLimit = -1;
#else
// The program is started by its absolute path, so changing the child's working directory does not
// affect finding it.
const juce::File cliProgram{VAXO_BINARY_DIR "/src/cli/vaxo-cli"};

using FileSizeLimit = rlim_t;
// Set as the child's soft limit, this means the program may write files of any size.
constexpr FileSizeLimit noFileSizeLimit = RLIM_INFINITY;
#endif

// What one run leaves behind: the exit status, the bytes on standard output and the text on
// standard error. `status` stays -1 when the program could not be started at all, which no test
// expects.
struct Result
{
    int status = -1;
    // Kept as raw bytes because SysEx output is compared byte for byte and is not text.
    juce::MemoryBlock out;
    juce::String err;

    // For commands whose standard output is text, such as `check`, `--help` and `--version`.
    juce::String outText() const { return out.toString(); }
};

// Where the program's standard output goes.
enum class Output
{
    file,       // a file the test reads afterwards
    closed,     // as with ">&-"
    fullDevice, // /dev/full
    brokenPipe, // a pipe whose reader has gone
    pipe        // a pipe the test reads once the program has ended
};

// The fields are filled by brace initialisation in their declared order (arguments, working
// directory, output, size limit, input), so `Launch{...}` calls depend on that order.
struct Launch
{
    juce::StringArray arguments;
    // Left empty, the child keeps this test program's working directory: on POSIX no chdir action
    // is added, and on Windows a null directory is passed.
    juce::File workingDirectory{};
    Output output = Output::file;
    // Only the POSIX `runCli` applies this, as the child's soft `RLIMIT_FSIZE`.
    FileSizeLimit fileSizeLimit = noFileSizeLimit;
    juce::File standardInput{}; // none: an empty input
};

#if JUCE_WINDOWS
// One argument quoted so that the C runtime's parser of the command line gives it back unchanged:
// backslashes count only before a quote, where they are doubled.
std::wstring quotedArgument (const juce::String& argument)
{
    // Worked examples: `a\b` becomes `"a\b"`; `say "hi"` becomes `"say \"hi\""`; `dir\` becomes
    // `"dir\\"`, so the closing quote is not escaped.
    std::wstring quoted = L"\"";
    // Backslashes are held back until the next character shows whether they stand before a quote.
    size_t backslashes = 0;

    for (const auto c : std::wstring (argument.toWideCharPointer()))
    {
        if (c == L'\\')
        {
            ++backslashes;
            continue;
        }

        // Before a quote, n pending backslashes become 2n+1, so the quote itself is escaped. For
        // example, `\"` becomes three backslashes and a quote. Before any other character they are
        // written unchanged.
        quoted.append (c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        quoted += c;
        backslashes = 0;
    }

    // Trailing backslashes are doubled because the closing quote follows them.
    quoted.append (2 * backslashes, L'\\');
    return quoted + L"\"";
}

// Standard output into a file; the other kinds of output are POSIX things, tested on Linux.
Result runCli (const Launch& launch)
{
    // Both temporary files are removed when these objects go out of scope, after their content has
    // been read.
    const juce::TemporaryFile outFile, errFile;
    // Only file output is possible here; a Windows test that asked for any other kind fails at
    // this line.
    EXPECT_EQ (launch.output, Output::file);

    // `bInheritHandle` is TRUE, so the three handles below can pass to the child. `CreateProcessW`
    // is also called with inheritance on.
    SECURITY_ATTRIBUTES inherited{sizeof (SECURITY_ATTRIBUTES), nullptr, TRUE};
    const auto createFile = [&] (const juce::File& file)
    {
        // `CREATE_ALWAYS` gives each run an empty file, even if the temporary name existed before.
        return CreateFileW (file.getFullPathName().toWideCharPointer(), GENERIC_WRITE, FILE_SHARE_READ, &inherited,
                            CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    };

    STARTUPINFOW startup{};
    startup.cb = sizeof (startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    // The `NUL` device is an empty input. With `OPEN_EXISTING`, a named input file must already
    // exist.
    startup.hStdInput = CreateFileW (
        launch.standardInput == juce::File() ? L"NUL" : launch.standardInput.getFullPathName().toWideCharPointer(),
        GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    startup.hStdOutput = createFile (outFile.getFile());
    startup.hStdError = createFile (errFile.getFile());

    // The program's own quoted path comes first, so the child's parser sees it as argv[0] and the
    // test's arguments as argv[1] onwards.
    auto commandLine = quotedArgument (cliProgram.getFullPathName());
    for (const auto& a : launch.arguments)
        commandLine += L" " + quotedArgument (a);

    const auto workingDirectory = launch.workingDirectory.getFullPathName();

    Result result;
    PROCESS_INFORMATION process{};
    // The command line is passed as a writable buffer because `CreateProcessW` may change it in
    // place. `CREATE_NO_WINDOW` keeps a console from appearing.
    if (CreateProcessW (cliProgram.getFullPathName().toWideCharPointer(), commandLine.data(), nullptr, nullptr, TRUE,
                        CREATE_NO_WINDOW, nullptr,
                        workingDirectory.isEmpty() ? nullptr : workingDirectory.toWideCharPointer(), &startup,
                        &process))
    {
        // There is no timeout, so a program that never ends holds up the test.
        WaitForSingleObject (process.hProcess, INFINITE);
        DWORD exitCode = 0;
        GetExitCodeProcess (process.hProcess, &exitCode);
        // If `CreateProcessW` failed, this block is skipped and `status` keeps -1.
        result.status = (int) exitCode;
        CloseHandle (process.hThread);
        CloseHandle (process.hProcess);
    }

    // The parent's copies of the handles are closed whether or not the start succeeded, so the
    // files are released before they are read.
    for (auto handle : {startup.hStdInput, startup.hStdOutput, startup.hStdError})
        CloseHandle (handle);

    outFile.getFile().loadFileAsData (result.out);
    result.err = errFile.getFile().loadFileAsString();
    return result;
}
#else
// Starts the program with posix_spawn. Standard input, standard output and standard error are set
// up by file actions in the child, the soft file size limit is set around the spawn, and the call
// waits for the child to end before collecting its output.
Result runCli (const Launch& launch)
{
    // `outFile` is made even when output goes elsewhere; it is read only when no pipe was used,
    // and then it was never written, so `out` stays empty.
    const juce::TemporaryFile outFile, errFile;
    const auto outPath = outFile.getFile().getFullPathName();

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    const auto inputPath =
        launch.standardInput == juce::File() ? juce::String ("/dev/null") : launch.standardInput.getFullPathName();
    // File actions run in the child, after fork and before exec, so descriptor 0 is replaced there
    // and never in this process.
    posix_spawn_file_actions_addopen (&actions, 0, inputPath.toRawUTF8(), O_RDONLY, 0);
    // Standard error always goes to a file, truncated at open, so `err` holds only this run's
    // messages.
    posix_spawn_file_actions_addopen (&actions, 2, errFile.getFile().getFullPathName().toRawUTF8(),
                                      O_WRONLY | O_CREAT | O_TRUNC, 0600);

    // A value of -1 marks an end that does not exist. After the spawn, the checks on `pipeEnds[1]`
    // and `pipeEnds[0]` use it to decide what to close and where to read from.
    int pipeEnds[2] = {-1, -1};
    switch (launch.output)
    {
    case Output::file:
        posix_spawn_file_actions_addopen (&actions, 1, outPath.toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        break;
    case Output::closed:
        // With descriptor 1 closed, the program's writes to standard output fail with `EBADF`,
        // reported as "Bad file descriptor".
        posix_spawn_file_actions_addclose (&actions, 1);
        break;
    case Output::fullDevice:
        // Each write to `/dev/full` fails with `ENOSPC`, the "No space left on device" case.
        posix_spawn_file_actions_addopen (&actions, 1, "/dev/full", O_WRONLY, 0);
        break;
    case Output::brokenPipe:
    case Output::pipe:
        // `O_CLOEXEC` keeps both ends out of the child; the dup2 below gives the child a copy on
        // descriptor 1 without that flag. For a broken pipe, this means no process anywhere still
        // holds the read end.
        EXPECT_EQ (::pipe2 (pipeEnds, O_CLOEXEC), 0);
        if (launch.output == Output::brokenPipe)
            ::close (std::exchange (pipeEnds[0], -1));
        // After this, the child writes into the pipe on its descriptor 1, whichever of the two
        // pipe kinds was asked for.
        posix_spawn_file_actions_adddup2 (&actions, pipeEnds[1], 1);
        break;
    }

    // A glibc extension: the child changes directory before exec, so relative names in the
    // arguments resolve against the test's folder while this process stays where it is.
    if (launch.workingDirectory != juce::File())
        posix_spawn_file_actions_addchdir_np (&actions, launch.workingDirectory.getFullPathName().toRawUTF8());

    // The program starts with the signals at their defaults, whatever this test program set.
    posix_spawnattr_t attributes;
    // Ignored signals stay ignored across exec, so without these attributes a test runner that
    // ignores `SIGPIPE` or `SIGXFSZ` would pass that on and hide how the program handles them.
    posix_spawnattr_init (&attributes);
    sigset_t defaults;
    sigemptyset (&defaults);
    sigaddset (&defaults, SIGPIPE);
    sigaddset (&defaults, SIGXFSZ);
    posix_spawnattr_setsigdefault (&attributes, &defaults);
    // Without this flag, posix_spawn does not apply the default set above.
    posix_spawnattr_setflags (&attributes, POSIX_SPAWN_SETSIGDEF);

    // These strings own the argument bytes. `argv` points into them only after the last
    // `push_back`, so no pointer is invalidated by growth, and `storage` lives until after the
    // spawn.
    std::vector<std::string> storage{cliProgram.getFullPathName().toStdString()};
    for (const auto& a : launch.arguments)
        storage.push_back (a.toStdString());
    std::vector<char*> argv;
    for (auto& s : storage)
        argv.push_back (s.data());
    // exec needs the argument list to end with a null pointer.
    argv.push_back (nullptr);

    // The child takes the limit with it; this program has it only while spawning.
    rlimit previous{};
    ::getrlimit (RLIMIT_FSIZE, &previous);
    // Only the soft limit changes; the hard limit stays as it was. With a limit of 100, a 190-byte
    // SysEx write stops after 100 bytes.
    rlimit limited = previous;
    limited.rlim_cur = launch.fileSizeLimit;
    ::setrlimit (RLIMIT_FSIZE, &limited);

    Result result;
    pid_t pid = 0;
    // `argv[0]` is an absolute path, so posix_spawn needs no PATH search. It returns an error
    // number, not -1, and `spawned` holds that number.
    const auto spawned = posix_spawn (&pid, argv[0], &actions, &attributes, argv.data(), environ);
    ::setrlimit (RLIMIT_FSIZE, &previous);

    // The parent's write end is closed so that reading ends at end of file once the child exits.
    // While this copy stayed open, the read loop would block for ever.
    if (pipeEnds[1] >= 0)
        ::close (pipeEnds[1]);

    if (spawned == 0)
    {
        int status = 0;
        // Waits with no timeout.
        waitpid (pid, &status, 0);
        // Death by a signal reads as 128 plus its number, as shells report it. Death by `SIGPIPE`
        // (13) would give 141, never the 1 that the failure tests expect.
        result.status = WIFEXITED (status) ? WEXITSTATUS (status) : 128 + WTERMSIG (status);
    }
    posix_spawn_file_actions_destroy (&actions);
    posix_spawnattr_destroy (&attributes);

    // What the program wrote fits in the pipe's buffer, so it did not have to wait for this.
    if (pipeEnds[0] >= 0)
    {
        // Reads until end of file (0) or an error (-1), appending each chunk of up to 4096 bytes.
        char buffer[4096];
        for (ssize_t n; (n = ::read (pipeEnds[0], buffer, sizeof (buffer))) > 0;)
            result.out.append (buffer, (size_t) n);
        ::close (pipeEnds[0]);
    }
    else
    {
        // Used for `file`, and also for `closed`, `fullDevice` and `brokenPipe`, where nothing
        // reaches `outFile` and `out` stays empty.
        outFile.getFile().loadFileAsData (result.out);
    }
    result.err = errFile.getFile().loadFileAsString();
    return result;
}
#endif

// Runs with the rest of `Launch` at its defaults: the inherited working directory, output to a
// file, no size limit and an empty input.
Result runCli (const juce::StringArray& arguments) { return runCli (Launch{arguments}); }

// Spaces between the hex pairs are skipped by the parser, so readable spaced strings can be used.
juce::MemoryBlock fromHex (const char* hex)
{
    juce::MemoryBlock block;
    block.loadFromHexString (hex);
    return block;
}

// The factory configuration as the unit receives it.
juce::MemoryBlock factoryWireBytes()
{
    // The expected bytes are built in pieces: a 6-byte header; 4 groups of 24 bytes (96); 2 bytes
    // between the first and second message; 16 repetitions of 5 bytes (80); and a closing 6 bytes.
    // 6 + 96 + 2 + 80 + 6 = 190, the size the tests assert.
    juce::String hex = "F0 01 01 00 01 00";
    for (int bank = 0; bank < 4; ++bank)
    {
        for (int n = 0; n < 4; ++n)
            hex << " " << juce::String::toHexString (4 * bank + n).paddedLeft ('0', 2);
        for (int n = 0; n < 4; ++n)
            hex << " " << juce::String::toHexString (16 + 4 * bank + n).paddedLeft ('0', 2);
        // Sixteen fixed bytes end each bank's group of 24.
        hex << " 7F 7F 7F 7F 7F 7F 7F 7F 00 00 00 00 00 00 00 00";
    }
    hex << " F7 F0";
    for (int i = 0; i < 16; ++i)
        hex << " 75 6E 73 65 74";
    // Ends the second message and adds a third of six bytes, framed by F0 and F7.
    hex << " F7 F0 00 7F 7F F7";
    return fromHex (hex.toRawUTF8());
}

// A missing or unreadable file gives an empty block, which then compares unequal to any expected
// bytes.
juce::MemoryBlock contentOf (const juce::File& file)
{
    juce::MemoryBlock content;
    file.loadFileAsData (content);
    return content;
}

#if !JUCE_WINDOWS
mode_t modeOf (const juce::File& file)
{
    // Zero-filled, so a failed `lstat` gives mode 0, which matches none of the `S_IS*` tests.
    // `lstat` describes a link itself, not its target, so `S_ISREG` is false for a symlink.
    struct stat info
    {
    };
    ::lstat (file.getFullPathName().toRawUTF8(), &info);
    return info.st_mode;
}

juce::String linkText (const juce::File& link)
{
    // `readlink` does not end the text with a null, so its returned length bounds the string. A
    // path that is not a link gives -1 and then an empty string.
    char text[4096];
    const auto length = ::readlink (link.getFullPathName().toRawUTF8(), text, sizeof (text));
    return length < 0 ? juce::String() : juce::String (text, (size_t) length);
}
#endif

// A preset holding only the given nodes, as a hand-edited file would.
juce::String presetWith (const juce::String& globalNodes, const juce::String& bankANodes = {})
{
    // Only the global list and bank A's list appear; the other banks' lists are left out entirely,
    // as the missing-section tests need.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<vaxo><GLIST>" + globalNodes + "</GLIST><ALIST>" + bankANodes +
           "</ALIST></vaxo>\n";
}

struct CliTest : ::testing::Test
{
    void SetUp() override
    {
        // A failed assertion in `SetUp` skips the test body, so a missing build gives one clear
        // message.
        ASSERT_TRUE (cliProgram.existsAsFile()) << "vaxo-cli is not built";
        // `createTempFile` only picks an unused name in the temporary folder; the folder itself is
        // made here.
        folder.createDirectory();
    }

    // Removes the folder and everything a run left in it, links and FIFOs included.
    void TearDown() override { folder.deleteRecursively(); }

    juce::File write (const juce::String& name, const juce::String& content)
    {
        auto file = folder.getChildFile (name);
        // The file's previous content is replaced in full, so writing the same name twice leaves
        // only the second text.
        file.replaceWithText (content);
        return file;
    }

    // The factory configuration, written as the editor writes presets.
    juce::File saveFactoryPreset (const juce::String& name)
    {
        // A fresh model per call, so changes a test makes elsewhere do not reach this file.
        testing_support::DefaultModel model;
        auto file = folder.getChildFile (name);
        // `EXPECT`, not `ASSERT`: a failed save is reported, and the test goes on to fail on the
        // missing file.
        EXPECT_TRUE (savePresetToFile (model.state.tree, file));
        return file;
    }

    // Every name in the folder, hidden ones too: a temporary file left behind shows up here.
    std::set<juce::String> names() const
    {
        // Read with `opendir`/`readdir` so that every entry is seen as the file system lists it;
        // "." and ".." are skipped.
        std::set<juce::String> result;
        if (auto* listing = ::opendir (folder.getFullPathName().toRawUTF8()))
        {
            while (const auto* entry = ::readdir (listing))
                if (std::strcmp (entry->d_name, ".") != 0 && std::strcmp (entry->d_name, "..") != 0)
                    result.insert (juce::String::fromUTF8 (entry->d_name));
            ::closedir (listing);
        }
        return result;
    }

    // Runs with the test's folder as the working directory, so names can be given as a user
    // types them.
    Result runHere (const juce::StringArray& arguments, Output output = Output::file,
                    FileSizeLimit fileSizeLimit = noFileSizeLimit)
    {
        // The folder becomes the child's working directory, so relative names such as "out.syx"
        // land in it.
        return runCli (Launch{arguments, folder, output, fileSizeLimit});
    }

    // gtest makes a new fixture for each test, so each test gets its own temporary folder name.
    const juce::File folder{juce::File::createTempFile ("vaxo-cli")};
};
} // namespace

#if !JUCE_WINDOWS
// A file name need not be UTF-8 on Linux, but JUCE can neither hold nor open such a name: the
// program says so instead of handing the bytes to JUCE's text conversion.
TEST_F (CliTest, AnArgumentThatIsNotUtf8TextIsAUsageError)
{
    // The shell's printf turns these octal escapes into raw bytes, so the bytes reach the program
    // without passing through `juce::String`.
    for (const auto* bytes : {"\\300", "\\377.preset", "a\\200b"})
    {
        SCOPED_TRACE (bytes);
        juce::ChildProcess process;
        // The word after the script becomes `$0`, so the program's path is passed without quoting
        // problems. `exec` replaces the shell, and `2>&1` puts the error message into the stream
        // that `ChildProcess` reads.
        ASSERT_TRUE (process.start (
            juce::StringArray{"/bin/sh", "-c", juce::String ("exec \"$0\" check \"$(printf '") + bytes + "')\" 2>&1",
                              cliProgram.getFullPathName()}));
        const auto output = process.readAllProcessOutput();
        // Ten seconds at most; a hang fails the test instead of stopping the run.
        ASSERT_TRUE (process.waitForProcessToFinish (10000));
        // `getExitCode` returns an unsigned value, hence `2u`.
        EXPECT_EQ (process.getExitCode(), 2u);
        EXPECT_EQ (output, "vaxo-cli: an argument is not UTF-8 text\n");
    }
}
#endif

// Each row gives the arguments, the exit status and the start of each stream. Usage mistakes end
// with status 2, and the general usage text follows the message when the row expects it.
TEST_F (CliTest, InformationAndUsage)
{
    struct Case
    {
        juce::StringArray arguments;
        int status;
        const char* onStdout;
        const char* onStderr;
    };

    // Rows are matched with `startsWith`, so only the opening of the usage text is pinned. After
    // "--", `--defaults` becomes a preset name and fails as a missing file with status 1, not as a
    // usage error.
    const Case cases[] = {
        {{"--version"}, 0, "1.1.0\n", ""},
        {{"--help"}, 0, "usage: vaxo-cli", ""},
        {{"-h"}, 0, "usage: vaxo-cli", ""},
        {{"help"}, 0, "usage: vaxo-cli", ""},
        {{}, 2, "", "vaxo-cli: no command given\n\nusage: vaxo-cli"},
        {{"play"}, 2, "", "vaxo-cli: unknown command 'play'\n\nusage: vaxo-cli"},
        {{"-vh"}, 2, "", "vaxo-cli: unknown option '-vh'\n\nusage: vaxo-cli"},
        {{"--version=2"}, 2, "", "vaxo-cli: unknown option '--version=2'\n\nusage: vaxo-cli"},
        {{"syx"}, 2, "", "vaxo-cli: syx takes one PRESET or --defaults\n\nusage: vaxo-cli"},
        {{"syx", "--defaults", "a.preset"}, 2, "", "vaxo-cli: syx takes one PRESET or --defaults\n"},
        {{"syx", "--defaults", "--defaults"}, 2, "", "vaxo-cli: syx: --defaults given twice\n"},
        {{"syx", "--defaults", "-o"}, 2, "", "vaxo-cli: syx: -o needs a FILE\n\nusage: vaxo-cli"},
        {{"syx", "--defaults", "-o", "a.syx", "-o", "b.syx"}, 2, "", "vaxo-cli: syx: -o given twice\n"},
        {{"syx", "-x", "--defaults"}, 2, "", "vaxo-cli: syx: unknown option '-x'\n\nusage: vaxo-cli"},
        {{"syx", "--", "--defaults"}, 1, "", "vaxo-cli: --defaults: no such file, nor a preset of that name"},
        {{"check"}, 2, "", "vaxo-cli: check needs at least one PRESET\n\nusage: vaxo-cli"},
        {{"check", "-x"}, 2, "", "vaxo-cli: check: unknown option '-x'\n\nusage: vaxo-cli"},
        {{"check", "a.preset", "--bogus"}, 2, "", "vaxo-cli: check: unknown option '--bogus'\n"},
        {{"check", "--"}, 2, "", "vaxo-cli: check needs at least one PRESET\n"},
        {{"send", "a.preset"}, 2, "", "vaxo-cli: send needs PRESET and --to OUTPUT\n\nusage: vaxo-cli"},
        {{"send", "a.preset", "--to"}, 2, "", "vaxo-cli: send: --to needs an OUTPUT\n"},
        {{"outputs", "extra"}, 2, "", "vaxo-cli: outputs takes no arguments\n\nusage: vaxo-cli"},
        {{"import"}, 2, "", "vaxo-cli: import takes one SYX file\n\nusage: vaxo-cli"},
        {{"import", "a.syx", "b.syx"}, 2, "", "vaxo-cli: import takes one SYX file\n"},
        {{"import", "a.syx", "-o"}, 2, "", "vaxo-cli: import: -o needs a FILE\n"},
        {{"import", "a.syx", "--defaults"}, 2, "", "vaxo-cli: import: unknown option '--defaults'\n"},
        {{"outputs", "-x"}, 2, "", "vaxo-cli: outputs: unknown option '-x'\n\nusage: vaxo-cli"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.arguments.joinIntoString (" "));
        const auto result = runHere (c.arguments);
        EXPECT_EQ (result.status, c.status);
        EXPECT_TRUE (result.outText().startsWith (c.onStdout)) << result.outText();
        EXPECT_TRUE (result.err.startsWith (c.onStderr)) << result.err;
        // A failed run must leave standard output empty, so nothing half-written reaches a pipe.
        if (c.status != 0)
        {
            EXPECT_TRUE (result.out.isEmpty());
        }
    }
}

// A file whose name starts with a dash is reached only through "--"; "-o -" still means standard
// output.
TEST_F (CliTest, DoubleDashEndsTheOptionsSoANameMayStartWithADash)
{
    // Saved under a name that would otherwise be read as an option.
    saveFactoryPreset ("-x.preset");

    const auto checked = runHere ({"check", "--", "-x.preset"});
    EXPECT_EQ (checked.status, 0) << checked.err;
    EXPECT_EQ (checked.outText(), "ok -x.preset\n");

    // The options come before "--", and after it the name is taken as it stands.
    const auto converted = runHere ({"syx", "-o", "-", "--", "-x.preset"});
    EXPECT_EQ (converted.status, 0) << converted.err;
    EXPECT_EQ (converted.out, factoryWireBytes());
}

// The built-in factory configuration must equal the hand-built bytes, whether written to standard
// output, by default or with "-o -", or to a named file.
TEST_F (CliTest, FactoryMessagesMatchTheWorkedExampleOnStdoutAndInAFile)
{
    const auto expected = factoryWireBytes();
    // Guards the expected bytes themselves: 190, as counted in `factoryWireBytes`.
    ASSERT_EQ (expected.getSize(), 190u);

    for (const auto& arguments :
         {juce::StringArray{"syx", "--defaults"}, juce::StringArray{"syx", "--defaults", "-o", "-"}})
    {
        const auto toStdout = runCli (arguments);
        EXPECT_EQ (toStdout.status, 0);
        EXPECT_EQ (toStdout.out, expected);
    }

    const auto target = folder.getChildFile ("factory.syx");
    // An absolute path with `runCli`, so the child's inherited working directory does not matter.
    const auto toFile = runCli ({"syx", "--defaults", "-o", target.getFullPathName()});
    EXPECT_EQ (toFile.status, 0);
    // When a file is named, standard output must stay empty.
    EXPECT_TRUE (toFile.out.isEmpty());
    EXPECT_EQ (contentOf (target), expected);
}

// A preset saved by the editor's own code in a library-like folder must turn into exactly the
// bytes the editor's upload sends.
TEST_F (CliTest, PresetFromTheLibrarySendsWhatTheEditorUploads)
{
    // Records every message sent, so the upload can be compared byte for byte.
    RecordingMidiOutputs recording;
    recording.addDevice ("Desk unit", "desk-1");

    MainComponent main (recording);
    auto& state = main.getControllerState();
    // Values away from the factory settings in the global section and in two banks, so a mismatch
    // in any of these places shows.
    state.setParameter (ids::midi14BitToggle, true, ids::globalBank);
    state.setParameter (ids::channel_select, 12.0, ids::globalBank);
    state.setParameter (ids::fader2_text, "Volume", 1);
    state.setParameter (ids::max3_msb, 64, 2);
    state.setParameter (ids::screen_brightness, 49.0, ids::globalBank);

    // A folder and a name containing a space, passed to the program as one argument.
    const auto preset = folder.getChildFile ("Library").getChildFile ("Live set.preset");
    preset.getParentDirectory().createDirectory();
    ASSERT_TRUE (savePresetToFile (state.tree, preset));

    // Output index 0 is the only device added. `UploadResult::sent` confirms that the recording
    // holds a full upload.
    ASSERT_EQ (uploadConfiguration (recording, 0, MainComponent::deviceCode, state), UploadResult::sent);
    juce::MemoryBlock uploaded;
    // All sent messages are joined into one block, the form that the .syx file holds.
    for (const auto& message : recording.getSentMessages())
        uploaded.append (message.bytes.data(), message.bytes.size());

    const auto target = folder.getChildFile ("live.syx");
    const auto result = runCli ({"syx", preset.getFullPathName(), "-o", target.getFullPathName()});
    ASSERT_EQ (result.status, 0) << result.err;

    const auto written = contentOf (target);
    // 190 bytes, like the factory messages, although the values differ.
    EXPECT_EQ (written.getSize(), 190u);
    EXPECT_EQ (written, uploaded);
}

//==============================================================================
// -o writes what the user named and destroys nothing: each kind of target in a folder of its
// own, judged by the exit status, the folder's content afterwards and what each path now is.
TEST_F (CliTest, EachKindOfOutputTargetIsWrittenFollowedOrRefused)
{
    // Each case, after a successful write, must hold exactly these bytes.
    const auto expected = factoryWireBytes();

    struct Case
    {
        const char* what;
        // Run after the folder is rebuilt and before the program starts, to put the case's target
        // in place.
        std::function<void (const juce::File&)> prepare;
        const char* target;
        int status;
        const char* onStderr;
        // Checks what each path holds once the run is over; it is given the run's result for the
        // standard output case.
        std::function<void (const juce::File&, const Result&)> afterwards;
        // The complete set of names expected in the folder afterwards, so any temporary file left
        // behind makes the case fail.
        std::set<juce::String> names;
    };

    // On POSIX the target must be a regular file, not a link, and hold the factory bytes. Because
    // `modeOf` uses `lstat`, a link in its place fails here.
    const auto holdsSysEx = [&] (const juce::File& file)
    {
#if JUCE_WINDOWS
        EXPECT_TRUE (file.existsAsFile()) << file.getFullPathName();
#else
        EXPECT_TRUE (S_ISREG (modeOf (file))) << file.getFullPathName();
#endif
        EXPECT_EQ (contentOf (file), expected) << file.getFullPathName();
    };

    // Successful cases expect an empty standard error. Refused ones expect status 1 and a message
    // that names the target as the user typed it.
    const Case cases[] = {
        {"a missing file",
         [] (const juce::File&) {},
         "out.syx",
         0,
         "",
         [&] (const juce::File& f, const Result&) { holdsSysEx (f.getChildFile ("out.syx")); },
         {"in.xml", "out.syx"}},

#if !JUCE_WINDOWS
        {"a regular file, whose permissions stay",
         [] (const juce::File& f)
         {
             // Mode 0640 is set before the run, so the check afterwards shows whether the program
             // kept the existing file's permissions.
             f.getChildFile ("out.syx").replaceWithText ("old");
             ::chmod (f.getChildFile ("out.syx").getFullPathName().toRawUTF8(), 0640);
         },
         "out.syx",
         0,
         "",
         [&] (const juce::File& f, const Result&)
         {
             holdsSysEx (f.getChildFile ("out.syx"));
             // Masked with 0777 so that only the permission bits are compared, not the file type.
             EXPECT_EQ (modeOf (f.getChildFile ("out.syx")) & 0777u, 0640u);
         },
         {"in.xml", "out.syx"}},

        {"a link to a regular file",
         [] (const juce::File& f)
         {
             // A relative link, so the program must resolve it against the link's folder to reach
             // `real.syx`.
             f.getChildFile ("real.syx").replaceWithText ("old");
             ::symlink ("real.syx", f.getChildFile ("link.syx").getFullPathName().toRawUTF8());
         },
         "link.syx",
         0,
         "",
         [&] (const juce::File& f, const Result&)
         {
             // The link must still be a link with the same text; the bytes must be in its target.
             EXPECT_EQ (linkText (f.getChildFile ("link.syx")), "real.syx");
             holdsSysEx (f.getChildFile ("real.syx"));
         },
         {"in.xml", "link.syx", "real.syx"}},

        {"a link to nothing",
         [] (const juce::File& f)
         { ::symlink ("made.syx", f.getChildFile ("dangling.syx").getFullPathName().toRawUTF8()); },
         "dangling.syx",
         0,
         "",
         [&] (const juce::File& f, const Result&)
         {
             // Writing through a dangling link creates the file it names, and the link stays as it
             // was.
             EXPECT_EQ (linkText (f.getChildFile ("dangling.syx")), "made.syx");
             holdsSysEx (f.getChildFile ("made.syx"));
         },
         {"in.xml", "dangling.syx", "made.syx"}},
#endif

        {"an empty folder",
         [] (const juce::File& f) { f.getChildFile ("folder").createDirectory(); },
         "folder",
         1,
         "vaxo-cli: could not write folder: Is a folder\n",
         [] (const juce::File& f, const Result&)
         { EXPECT_EQ (f.getChildFile ("folder").getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0); },
         {"in.xml", "folder"}},

        {"a folder that does not exist",
         [] (const juce::File&) {},
         "new/",
         1,
         "vaxo-cli: will not write new/: it names a folder\n",
         [] (const juce::File&, const Result&) {},
         {"in.xml"}},

        {"the input itself",
         [] (const juce::File&) {},
         "in.xml",
         1,
         "vaxo-cli: will not write in.xml: it is the preset being read\n",
         [] (const juce::File& f, const Result&)
         { EXPECT_TRUE (f.getChildFile ("in.xml").loadFileAsString().startsWith ("<?xml")); },
         {"in.xml"}},

#if !JUCE_WINDOWS
        {"the input under another name",
         [] (const juce::File& f)
         {
             ::link (f.getChildFile ("in.xml").getFullPathName().toRawUTF8(),
                     f.getChildFile ("same.syx").getFullPathName().toRawUTF8());
         },
         "same.syx",
         1,
         "vaxo-cli: will not write same.syx: it is the preset being read\n",
         [] (const juce::File& f, const Result&)
         { EXPECT_TRUE (f.getChildFile ("same.syx").loadFileAsString().startsWith ("<?xml")); },
         {"in.xml", "same.syx"}},
#endif

        {"a preset",
         [] (const juce::File& f) { f.getChildFile ("b.PRESET").replaceWithText ("keep me"); },
         "b.PRESET",
         1,
         "vaxo-cli: will not write b.PRESET: it is a preset file, and SysEx does not belong in one\n",
         [] (const juce::File& f, const Result&)
         { EXPECT_EQ (f.getChildFile ("b.PRESET").loadFileAsString(), "keep me"); },
         {"in.xml", "b.PRESET"}},

#if !JUCE_WINDOWS
        {"a link to a preset",
         [] (const juce::File& f)
         {
             // The `.syx` name is only a link to a preset, so the refusal has to look at the
             // link's target, not at the name typed.
             f.getChildFile ("b.preset").replaceWithText ("keep me");
             ::symlink ("b.preset", f.getChildFile ("b.syx").getFullPathName().toRawUTF8());
         },
         "b.syx",
         1,
         "vaxo-cli: will not write b.syx: it is a preset file",
         [] (const juce::File& f, const Result&)
         { EXPECT_EQ (f.getChildFile ("b.preset").loadFileAsString(), "keep me"); },
         {"in.xml", "b.preset", "b.syx"}},
#endif

        {"standard output",
         [] (const juce::File&) {},
         "-",
         0,
         "",
         [&] (const juce::File&, const Result& r) { EXPECT_EQ (r.out, expected); },
         {"in.xml"}},
    };

    // Each case starts from a fresh folder that holds only `in.xml`, a preset under a name without
    // the `.preset` extension.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        folder.deleteRecursively();
        folder.createDirectory();
        saveFactoryPreset ("in.xml");
        c.prepare (folder);

        // The same command for every case; only the `-o` target changes.
        const auto result = runHere ({"syx", "in.xml", "-o", c.target});

        EXPECT_EQ (result.status, c.status);
        EXPECT_TRUE (result.err.startsWith (c.onStderr)) << result.err;
        // Standard error is empty exactly when the run succeeds, so a successful write may print
        // no warning.
        EXPECT_EQ (result.err.isEmpty(), c.status == 0) << result.err;
        c.afterwards (folder, result);
        EXPECT_EQ (names(), c.names);
    }
}

// FIFOs, device files, file size limits, closed streams and broken pipes: POSIX things.
#if !JUCE_WINDOWS
TEST_F (CliTest, AFifoWithAReaderGetsTheMessagesAndStaysAFifo)
{
    // A FIFO target must be written through and must stay a FIFO. Without a reader, the run fails
    // at once and creates nothing.
    const auto fifo = folder.getChildFile ("port");
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);

    // The reader is there before the program starts; the pipe holds the bytes until read.
    const int reader = ::open (fifo.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK);
    // Opened without blocking, so the open returns before any writer exists. Once it is open, the
    // program's open for writing finds a reader.
    ASSERT_GE (reader, 0);

    const auto result = runHere ({"syx", "--defaults", "-o", "port"});

    // 512 bytes is more than the 190 expected, so a single read gets everything the pipe holds.
    juce::MemoryBlock received (512);
    const auto length = ::read (reader, received.getData(), received.getSize());
    ::close (reader);
    // A failed read returns -1 and is clamped to 0, which gives an empty block instead of an
    // enormous size.
    received.setSize ((size_t) juce::jmax ((ssize_t) 0, length));

    EXPECT_EQ (result.status, 0) << result.err;
    EXPECT_EQ (received, factoryWireBytes());
    // Still a FIFO: the program must not have replaced it with a regular file.
    EXPECT_TRUE (S_ISFIFO (modeOf (fifo)));

    // Standard output named as a file is the same pipe, written through, not replaced.
    const auto viaName = runHere ({"syx", "--defaults", "-o", "/dev/stdout"}, Output::pipe);
    EXPECT_EQ (viaName.status, 0) << viaName.err;
    EXPECT_EQ (viaName.out, factoryWireBytes());

    // Without a reader nothing waits for one.
    const auto unread = runHere ({"syx", "--defaults", "-o", "port"});
    EXPECT_EQ (unread.status, 1);
    EXPECT_EQ (unread.err, "vaxo-cli: could not write port: No program is reading from the FIFO\n");
    // Nothing may be created beside the FIFO after the refused write.
    EXPECT_EQ (names(), std::set<juce::String>{"port"});
}

TEST_F (CliTest, ACharacterDeviceIsWrittenThroughAndStaysADevice)
{
    // Without root, `mknod` for a character device fails, so the test is skipped instead of
    // failing.
    if (::geteuid() != 0)
        GTEST_SKIP() << "making a character device needs root; not tested here";

    // A device like /dev/null, made in the test's folder, so the real one is never at stake.
    const auto device = folder.getChildFile ("midi");
    ASSERT_EQ (::mknod (device.getFullPathName().toRawUTF8(), S_IFCHR | 0666, makedev (1, 3)), 0);

    // The target is written through as a device, not replaced by a file of the same name.
    const auto result = runHere ({"syx", "--defaults", "-o", "midi"});

    EXPECT_EQ (result.status, 0) << result.err;
    EXPECT_TRUE (S_ISCHR (modeOf (device)));
    // Only the device may be in the folder afterwards; no temporary file may be left beside it.
    EXPECT_EQ (names(), std::set<juce::String>{"midi"});
}

// A file size limit stands in for a full disk: the write stops after 100 bytes of 190.
TEST_F (CliTest, AFullDiskFailsAndLeavesTheOldFileAndNoPartialFile)
{
    // 100 bytes is less than the 190 the SysEx needs, so every write of it runs into the limit.
    const auto limit = (rlim_t) 100;
    write ("kept.syx", "old");

    // The target already exists: the failed write must leave its old content, "old", untouched.
    const auto overwriting = runHere ({"syx", "--defaults", "-o", "kept.syx"}, Output::file, limit);
    EXPECT_EQ (overwriting.status, 1);
    EXPECT_EQ (overwriting.err, "vaxo-cli: could not write kept.syx: File too large\n");
    EXPECT_EQ (folder.getChildFile ("kept.syx").loadFileAsString(), "old");

    // The target does not exist yet, and it must not be left behind half-written.
    const auto making = runHere ({"syx", "--defaults", "-o", "cut.syx"}, Output::file, limit);
    EXPECT_EQ (making.status, 1);
    EXPECT_EQ (making.err, "vaxo-cli: could not write cut.syx: File too large\n");

    // Only the file that was there before remains: neither `cut.syx` nor any temporary file.
    EXPECT_EQ (names(), std::set<juce::String>{"kept.syx"});
}

// Each way standard output can fail, for `syx`, `check` and `--version`, must end with status 1
// and one line naming the system's reason. For `diff` the status is 2 instead.
TEST_F (CliTest, AnOutputThatCannotBeWrittenEndsWithAnError)
{
    saveFactoryPreset ("good.preset");

    struct Case
    {
        const char* what;
        Output output;
        rlim_t limit;
        const char* reason;
    };

    // Each reason is the system's text for the error that the output kind causes: `EBADF`,
    // `ENOSPC`, `EPIPE` and `EFBIG`.
    const Case cases[] = {
        {"closed", Output::closed, RLIM_INFINITY, "Bad file descriptor"},
        {"a full device", Output::fullDevice, RLIM_INFINITY, "No space left on device"},
        {"a broken pipe", Output::brokenPipe, RLIM_INFINITY, "Broken pipe"},
        {"a file over the size limit", Output::file, 100, "File too large"},
    };

    for (const auto& c : cases)
    {
        for (const auto& arguments : {juce::StringArray{"syx", "--defaults"}, juce::StringArray{"check", "good.preset"},
                                      juce::StringArray{"--version"}})
        {
            // Only the SysEx is larger than the size limit.
            if (c.limit != RLIM_INFINITY && arguments[0] != "syx")
                continue;

            // The trace names both the kind of output and the command, so a failure points to its
            // pair.
            SCOPED_TRACE (c.what + (" / " + arguments.joinIntoString (" ")));
            const auto result = runHere (arguments, c.output, c.limit);
            EXPECT_EQ (result.status, 1);
            // A write failure must be reported as this one line, even though the program died of
            // no signal.
            EXPECT_EQ (result.err, juce::String ("vaxo-cli: could not write to standard output: ") + c.reason + "\n");
        }

        // For diff, 1 would say "they differ": a list that did not arrive is trouble.
        if (c.limit == RLIM_INFINITY)
        {
            // `other.preset` sets only the channel to 3, so it differs from `good.preset` and
            // `diff` has lines to write. The same file is written again on each pass.
            write ("other.preset", presetWith ("<GLOBAL id=\"channel_select\" value=\"3\"/>"));
            SCOPED_TRACE (c.what + juce::String (" / diff"));
            const auto result = runHere ({"diff", "good.preset", "other.preset"}, c.output);
            // Status 2, not 1, because for `diff` 1 means "they differ".
            EXPECT_EQ (result.status, 2);
            EXPECT_EQ (result.err, juce::String ("vaxo-cli: could not write to standard output: ") + c.reason + "\n");
        }
    }
}
#endif

//==============================================================================
TEST_F (CliTest, LoadErrorsNameTheFileAndTheReasonAfterTheEditorsMessage)
{
    // The editor's own message comes first; the program adds its reason after it.
    const juce::String unparsable = "Error while Loading XML: Could not parse preset: ";

    // A folder carrying a preset's name.
    folder.getChildFile ("folder.preset").createDirectory();
#if !JUCE_WINDOWS
    // A FIFO in place of a preset must be refused as "not a regular file".
    ASSERT_EQ (::mkfifo (folder.getChildFile ("fifo.preset").getFullPathName().toRawUTF8(), 0600), 0);
    ::symlink ("gone.preset", folder.getChildFile ("dangling.preset").getFullPathName().toRawUTF8());
#endif
    // 2 << 20 = 2,097,152 spaces, reported as "2.0 MB" against the 1.0 MB limit.
    write ("big.preset", juce::String::repeatedString (" ", 2 << 20));
    write ("empty.preset", "");
    write ("garbage.preset", "this is not a preset");
    // Well-formed XML with the wrong root element; it passes parsing and is refused by the
    // editor's preset check.
    write ("foreign.preset", "<?xml version=\"1.0\"?><other/>");

    struct Case
    {
        const char* name;
        juce::String error;
    };

    // The library folder under the tests' temporary home. A missing name is looked for there too,
    // and the message gives both paths.
    const auto library = juce::File (getUserPresetFolderPath ("vaxo"));
    const Case cases[] = {
        {"missing.preset", "no such file, nor a preset of that name in the library (looked for " +
                               folder.getChildFile ("missing.preset").getFullPathName() + " and " +
                               library.getChildFile ("missing.preset").getFullPathName() + ")"},
        {"folder.preset", unparsable + "it is a folder"},
#if !JUCE_WINDOWS
        {"fifo.preset", unparsable + "it is not a regular file"},
        {"dangling.preset", unparsable + "it is a link to a file that does not exist"},
#endif
        {"big.preset", unparsable + "it holds 2.0 MB, more than the 1.0 MB a preset may hold"},
        {"empty.preset", unparsable + "the file is empty"},
        {"garbage.preset", unparsable + "its content is not well-formed preset XML"},
        {"foreign.preset", "Error while Loading Preset: Preset seems to be malformed and cannot be loaded into "
                           "plugin: its root element is \"other\", not \"vaxo\""},
    };

    // Each broken file goes through `syx`, `check` and `send`, and each reports the same text.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each message starts with the name as typed, then the reason.
        const auto expected = juce::String (c.name) + ": " + c.error + "\n";

        const auto converted = runHere ({"syx", c.name});
        EXPECT_EQ (converted.status, 1);
        EXPECT_EQ (converted.err, "vaxo-cli: " + expected);
        EXPECT_TRUE (converted.out.isEmpty());

        const auto checked = runHere ({"check", c.name});
        EXPECT_EQ (checked.status, 1);
        // `check` reports on standard output, prefixed by "error ", instead of on standard error.
        EXPECT_EQ (checked.outText(), "error " + expected);

        // The output "0" is never looked up: the load error is expected, so the preset must fail
        // before any MIDI output is considered.
        const auto sent = runHere ({"send", c.name, "--to", "0"});
        EXPECT_EQ (sent.status, 1);
        EXPECT_EQ (sent.err, "vaxo-cli: " + expected);
    }
}

// `check` says "ok" only when each stored value would survive loading into the editor unchanged.
// It prints a warning line under the file's header otherwise, and its exit status stays 0 for
// warnings.
TEST_F (CliTest, CheckSaysOkOnlyForFilesWhoseValuesTheEditorKeepsAsStored)
{
    const auto good = saveFactoryPreset ("good.preset");
    const auto result = runHere ({"check", "good.preset"});
    EXPECT_EQ (result.status, 0);
    EXPECT_EQ (result.outText(), "ok good.preset\n");

    struct Case
    {
        const char* list;
        const char* parameter;
        const char* stored;
        const char* warning; // null: the file is ok
    };

    // Surrounding spaces and a trailing ".0" are accepted, while "+5" and "1e1" are not. For
    // brightness, 49 = 1 + 3×16 is one of the steps and 50 is not. "a&#9;b" is the XML reference
    // for a tab, shown escaped as "\t".
    const Case cases[] = {
        {"GLOBAL", "channel_select", "16", nullptr},
        {"GLOBAL", "channel_select", "16.0", nullptr},
        {"GLOBAL", "channel_select", " 7 ", nullptr},
        {"GLOBAL", "channel_select", "17", "\"17\" is outside the editor's range 0 to 16"},
        {"GLOBAL", "channel_select", "200", "\"200\" is outside the editor's range 0 to 16; sent clamped"},
        {"GLOBAL", "channel_select", "-1", "\"-1\" is outside the editor's range 0 to 16; sent clamped"},
        {"GLOBAL", "channel_select", "abc", "\"abc\" is not a number"},
        {"GLOBAL", "channel_select", "+5", "\"+5\" is not a number"},
        {"GLOBAL", "channel_select", "1e1", "\"1e1\" is not a number"},
        {"GLOBAL", "channel_select", "", "\"\" is not a number"},
        {"GLOBAL", "channel_select", "3.5", "\"3.5\" is not a whole number"},
        {"GLOBAL", "14bit_midi_toggle", "1", nullptr},
        {"GLOBAL", "14bit_midi_toggle", "true", "\"true\" is not a number"},
        {"GLOBAL", "screen_brightness", "49.0", nullptr},
        {"GLOBAL", "screen_brightness", "50", "\"50\" is not one of the editor's steps (1, 4, 7, ... 100)"},
        {"GLOBAL", "led_brightness", "50", nullptr},
        {"GLOBAL", "led_brightness", "0", "\"0\" is outside the editor's range 1 to 100"},
        {"A", "fader1_cc", "119", nullptr},
        {"A", "fader1_cc", "120", "\"120\" is outside the editor's range 0 to 119"},
        {"A", "fader1_cc_14b", "32", "\"32\" is outside the editor's range 0 to 31"},
        {"A", "max1_lsb", "127", nullptr},
        {"A", "button1_cc", "128", "\"128\" is outside the editor's range 0 to 127; sent clamped"},
        {"A", "fader1_text", "Hello", nullptr},
        {"A", "fader1_text", "Caf\xc3\xa9",
         "\"Caf\xc3\xa9\" has characters the unit's display cannot show, sent as '?'"},
        {"A", "button2_text", "Caf\xc3\xa9", nullptr},
        {"A", "button2_text", "a&#9;b", "\"a\\tb\" holds control characters"},
    };

    // All cases go to one `check` run, one file each, so a single process reports on every file in
    // order.
    juce::StringArray arguments{"check"};
    for (size_t i = 0; i < std::size (cases); ++i)
    {
        const auto& c = cases[i];
        // One node per file, for example `<GLOBAL id="channel_select" value="17"/>`.
        const auto node = juce::String ("<") + c.list + " id=\"" + c.parameter + "\" value=\"" + c.stored + "\"/>";
        const auto name = "case" + juce::String ((int) i) + ".preset";
        // Bank A nodes go into the bank A list; global ones go into the global list.
        write (name, juce::String (c.list) == "A" ? presetWith ({}, node) : presetWith (node));
        arguments.add (name);
    }

    const auto checked = runHere (arguments);
    // Status 0 although many files carry warnings, because warnings do not fail `check`.
    EXPECT_EQ (checked.status, 0) << checked.err;
    const auto lines = juce::StringArray::fromLines (checked.outText());

    for (size_t i = 0; i < std::size (cases); ++i)
    {
        const auto& c = cases[i];
        SCOPED_TRACE (juce::String (c.parameter) + " = " + c.stored);
        const auto name = "case" + juce::String ((int) i) + ".preset";
        // The header line is "ok NAME" or "warning NAME", depending on whether the case expects a
        // warning.
        const auto header = lines.indexOf (juce::String (c.warning == nullptr ? "ok " : "warning ") + name);
        ASSERT_GE (header, 0) << checked.outText();

        if (c.warning != nullptr)
        {
            const auto section = juce::String (c.list) == "A" ? "bank A " : "global ";
            // The warning detail must be on the line right after its file's header, indented by
            // two spaces and naming the section.
            EXPECT_EQ (lines[header + 1],
                       juce::String ("  warning ") + section + c.parameter + ": " + juce::String::fromUTF8 (c.warning));
        }
    }
}

// Two controls of a bank on one message are a warning, not an error: the exit status stays 0.
TEST_F (CliTest, CheckWarnsOfControlsThatSendTheSameMessage)
{
    // Fader 2 is set to CC 16, which fader 1 sends by default (16, as the missing-parameter test
    // shows), and button 4 is set to send note 2.
    write ("clash.preset", presetWith ({}, "<A id=\"fader2_cc\" value=\"16\"/><A id=\"button4_cc\" value=\"2\"/>"));
    // Only bank B's fader 1 is set, to CC 16, which bank A's fader 1 also sends. The file must
    // still be "ok", because clashes are counted within one bank.
    write ("across.preset", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<vaxo><BLIST><B id=\"fader1_cc\" "
                            "value=\"16\"/></BLIST></vaxo>\n");

    const auto result = runHere ({"check", "clash.preset", "across.preset"});
    EXPECT_EQ (result.status, 0) << result.err;

    const auto lines = juce::StringArray::fromLines (result.outText());
    const auto clash = lines.indexOf ("warning clash.preset");
    ASSERT_GE (clash, 0) << result.outText();
    // Each clash is named once, the lower-numbered control first.
    EXPECT_EQ (lines[clash + 1], "  warning bank A fader 1 and fader 2 both send CC 16");
    EXPECT_EQ (lines[clash + 2], "  warning bank A button 3 and button 4 both send note 2");
    EXPECT_TRUE (lines.contains ("ok across.preset")) << result.outText();
}

// A file the reader takes but the editor still refuses: its saved form, with every '>' written as
// "&gt;", would pass the size limit. check must give the editor's verdict, not a lighter one.
TEST_F (CliTest, CheckRefusesWhatTheEditorRefusesAfterReading)
{
    // 300,000 '>' characters, each saved as the 4 bytes "&gt;": 1,200,000 bytes, over the 1.0 MB
    // limit, although the file as written holds about 300 KB.
    const auto value = juce::String::repeatedString (">", 300000);
    write ("grows.preset", presetWith ({}, "<A id=\"fader1_text\" value=\"" + value + "\"/>"));

    // `syx` refuses the file; its message is the reference for what `check` must say.
    const auto converted = runHere ({"syx", "grows.preset"});
    ASSERT_EQ (converted.status, 1);
    ASSERT_TRUE (converted.err.startsWith ("vaxo-cli: grows.preset: ")) << converted.err;

    const auto checked = runHere ({"check", "grows.preset"});
    EXPECT_EQ (checked.status, 1);
    // `check` gives the same reason, with its "error " prefix instead of the program's name.
    EXPECT_EQ (checked.outText(), "error " + converted.err.fromFirstOccurrenceOf ("vaxo-cli: ", false, false));
}

// A preset with one global value and one bank A value must list each other global and bank A
// parameter with its factory value, and give a single line for each bank that is missing entirely.
TEST_F (CliTest, CheckSummarisesMissingSectionsAndListsSingleMissingParameters)
{
    write ("partial.preset",
           presetWith ("<GLOBAL id=\"channel_select\" value=\"3\"/>", "<A id=\"fader1_text\" value=\"Lead\"/>"));

    const auto result = runHere ({"check", "partial.preset"});
    EXPECT_EQ (result.status, 0);

    // Trimmed so that the final newline does not count as an empty last line.
    const auto lines = juce::StringArray::fromLines (result.outText().trimEnd());
    EXPECT_EQ (lines[0], "ok partial.preset");
    EXPECT_TRUE (lines.contains ("  missing global 14bit_midi_toggle: factory value 0 used"));
    EXPECT_TRUE (lines.contains ("  missing bank A fader1_cc: factory value 16 used"));
    EXPECT_TRUE (lines.contains ("  missing bank A button5_text: factory value unset used"));
    // Banks B, C and D have no list at all, so each gets one summary line instead of 36.
    for (const auto* bank : {"B", "C", "D"})
        EXPECT_TRUE (
            lines.contains (juce::String ("  missing bank ") + bank + ": all 36 parameters, factory values used"));

    // 4 of 5 global parameters and 35 of 36 in bank A are listed one by one; nothing else.
    EXPECT_EQ (lines.size(), 1 + 4 + 35 + 3);
    // The two parameters that are present must not be mentioned at all.
    EXPECT_FALSE (result.outText().contains ("channel_select"));
    EXPECT_FALSE (result.outText().contains ("fader1_text"));
}

// Text taken from a preset's values, from a file name or from a MIDI device's name is printed with
// escapes, so control characters never reach the terminal raw.
TEST_F (CliTest, WhatComesFromAFileOrDeviceIsPrintedEscaped)
{
    // Characters XML allows in a value, each of which a terminal would act on or break a line at:
    // tab, line feed, carriage return, CSI (U+009B), a line separator and a right-to-left override.
    write ("texts.preset", presetWith ({}, juce::String::fromUTF8 ("<A id=\"fader1_text\" value=\"a&#9;b&#10;c&#13;d"
                                                                   "\xc2\x9b"
                                                                   "31me\xe2\x80\xa8"
                                                                   "f\xe2\x80\xaeg\\h&quot;\"/>")));
#if JUCE_WINDOWS
    // Windows refuses control characters in file names; a right-to-left override it takes.
    const juce::String oddName = juce::String::fromUTF8 ("odd\xe2\x80\xaename.preset");
    // The right-to-left override in a name is shown as its code point.
    const juce::String oddNameShown{"odd\\u202ename.preset"};
#else
    // A line feed and an escape sequence in a file name, which Linux allows.
    const juce::String oddName{"odd\n\x1b[2Jname.preset"};
    const juce::String oddNameShown{"odd\\n\\x1b[2Jname.preset"};
#endif
    write (oddName, "not a preset");

    // Status 1 because the oddly named file is not a preset; the other file only warns.
    const auto result = runHere ({"check", "texts.preset", oddName});
    EXPECT_EQ (result.status, 1);

    const auto text = result.outText();
    const auto lines = juce::StringArray::fromLines (text.trimEnd());
    EXPECT_EQ (lines[0], "warning texts.preset");
    EXPECT_TRUE (lines[1].startsWith (
        "  warning bank A fader1_text: \"a\\tb\\nc\\rd\\x9b31me\\u2028f\\u202eg\\\\h\\\"\" holds control characters"))
        << lines[1];
    EXPECT_TRUE (lines.contains ("error " + oddNameShown +
                                 ": Error while Loading XML: Could not parse preset: its "
                                 "content is not well-formed preset XML"))
        << text;

    // Every character printed must be a line feed or printable: no C0 control, no DEL and no C1
    // control from 0x80 to 0x9f.
    for (auto p = text.getCharPointer(); !p.isEmpty(); ++p)
        EXPECT_TRUE (*p == '\n' || (*p >= 0x20 && *p != 0x7f && !(*p >= 0x80 && *p <= 0x9f))) << (int) *p;

    // Device names come from the MIDI system, so the same escaping must apply to what `outputs`
    // lists.
    RecordingMidiOutputs outputs;
    outputs.addDevice ("Unit\x1b]0;title\x07", "port\t1\n");
    std::ostringstream out, err;
    EXPECT_EQ (commandLine::run ({"outputs"}, out, err, outputs), 0);
    // One line per output: index, name and identifier, separated by tabs, with the names escaped.
    EXPECT_EQ (out.str(), "0\tUnit\\x1b]0;title\\x07\tport\\t1\\n\n");
}

//==============================================================================
TEST_F (CliTest, OutputsWithoutAnyOutputSaysSoInOneLineOnStandardError)
{
    // This machine has no MIDI system; the library's own complaints stay off the terminal.
    const auto result = runCli ({"outputs"});
    // Listing nothing is not a failure, so the status is 0 either way.
    EXPECT_EQ (result.status, 0);

    // Only checked where the machine really has no output; on a machine that has outputs, the list
    // goes to standard output instead.
    if (result.out.isEmpty())
    {
        EXPECT_TRUE (result.err.startsWith ("vaxo-cli: no MIDI outputs")) << result.err;
        EXPECT_TRUE (result.err.endsWith ("\n"));
        // Exactly one line: any message the MIDI library prints itself would add lines here.
        EXPECT_EQ (juce::StringArray::fromLines (result.err.trimEnd()).size(), 1) << result.err;
        EXPECT_FALSE (result.err.contains ("ALSA lib")) << result.err;
    }

    // With no devices at all, the in-process run must print the short message on standard error
    // and nothing on standard output.
    RecordingMidiOutputs none;
    std::ostringstream out, err;
    EXPECT_EQ (commandLine::run ({"outputs"}, out, err, none), 0);
    EXPECT_EQ (out.str(), "");
    EXPECT_EQ (err.str(), "vaxo-cli: no MIDI outputs found\n");
}

#if JUCE_LINUX
// The file commands neither load the MIDI system's library nor, without it, open the MIDI system;
// only outputs and send do. The dynamic loader lists what each run loads: the XML library every
// command uses shows that the list was kept, and outputs and send show that ALSA's library would
// be seen in it.
TEST_F (CliTest, OnlyOutputsAndSendLoadTheMidiSystem)
{
    // The file commands must not load the MIDI library; `outputs` and `send` must. The dynamic
    // loader's own log shows which is the case.
    const auto preset = saveFactoryPreset ("a.preset");
    // `a.syx` first holds the preset's text; the run on the next line replaces it with the
    // preset's SysEx, which the `import` case reads.
    write ("a.syx", contentOf (preset).toString());
    ASSERT_EQ (runHere ({"syx", "a.preset", "-o", "a.syx"}).status, 0);
    // Three bytes as hex text, for `explain` to read.
    write ("midi.hex", "B0 10 40\n");

    const auto librariesLoadedBy = [this] (const juce::StringArray& arguments)
    {
        // A fresh log folder per run, so one run's libraries are never counted for another.
        const auto logs = folder.getChildFile ("loader");
        logs.deleteRecursively();
        logs.createDirectory();

        ::setenv ("LD_DEBUG", "files", 1);
        ::setenv ("LD_DEBUG_OUTPUT", logs.getChildFile ("log").getFullPathName().toRawUTF8(), 1);
        // The loader variables are set in this process, and the child gets them through `environ`.
        // glibc writes each process's log to a file named after `LD_DEBUG_OUTPUT` with the process
        // id added, so all of the folder's files are read.
        const auto result = runHere (arguments);
        ::unsetenv ("LD_DEBUG");
        ::unsetenv ("LD_DEBUG_OUTPUT");

        juce::String loaded;
        for (const auto& log : logs.findChildFiles (juce::File::findFiles, false))
            loaded << log.loadFileAsString();
        return std::pair (result.status, loaded);
    };

    // Each case gives the arguments, the expected status and whether the MIDI library may appear
    // in the loader's log.
    const struct
    {
        juce::StringArray arguments;
        int status;
        bool loadsMidi;
    } cases[] = {
        {{"syx", "a.preset"}, 0, false},
        {{"syx", "--defaults", "-o", "b.syx"}, 0, false},
        {{"check", "a.preset"}, 0, false},
        {{"import", "a.syx", "-o", "b"}, 0, false},
        {{"explain", "a.preset", "midi.hex"}, 0, false},
        {{"--help"}, 0, false},
        {{"outputs"}, 0, true},
        {{"send", "a.preset", "--to", "No such synth"}, 1, true},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.arguments.joinIntoString (" "));
        const auto [status, loaded] = librariesLoadedBy (c.arguments);
        EXPECT_EQ (status, c.status);
        // Every command uses the XML library, so its absence would mean the log was not written at
        // all.
        EXPECT_TRUE (loaded.contains ("libxml2.so")) << loaded;
        // The MIDI library must appear for exactly the commands marked, and for no other.
        EXPECT_EQ (loaded.contains ("libasound.so"), c.loadsMidi) << loaded;
    }
}
#endif

// Without the output asked for, send says why in the words outputs uses: the MIDI system is not
// available (no ALSA sequencer here, or no permission to open it), or else there is no such output.
TEST_F (CliTest, SendToAnOutputThatDoesNotExist)
{
    // An unknown output name or number must fail with status 1 and a reason that matches what
    // `outputs` reports about the MIDI system.
    const auto preset = saveFactoryPreset ("a.preset");
    const auto listed = runCli ({"outputs"});
    // With `true` the searched text is kept, so this is the parenthetical tail from `outputs`, or
    // empty when the MIDI system is available.
    const auto unavailable =
        listed.err.fromFirstOccurrenceOf (" (the MIDI system is not available: ", true, false).trimEnd();

    // Neither a name nor an index that matches any output.
    for (const auto* output : {"No such synth", "57"})
    {
        SCOPED_TRACE (output);
        const auto result = runCli ({"send", preset.getFullPathName(), "--to", output});
        EXPECT_EQ (result.status, 1);
        // Without a reason from `outputs`, the message points to `vaxo-cli outputs` instead.
        EXPECT_EQ (result.err, juce::String ("vaxo-cli: no MIDI output named '") + output + "'" +
                                   (unavailable.isEmpty() ? juce::String (" (see vaxo-cli outputs)") : unavailable) +
                                   "\n");
        EXPECT_TRUE (result.out.isEmpty());
    }

    // In-process, with outputs that exist but none of that name.
    RecordingMidiOutputs outputs;
    // Outputs exist here, so only the name is at fault, and the hint to `outputs` is given.
    outputs.addDevice ("Desk unit", "desk");
    std::ostringstream out, err;
    EXPECT_EQ (commandLine::run ({"send", preset.getFullPathName(), "--to", "Stage unit"}, out, err, outputs), 1);
    EXPECT_EQ (err.str(), "vaxo-cli: no MIDI output named 'Stage unit' (see vaxo-cli outputs)\n");
}

// The send command's success paths need an output that exists; the recording one stands in for
// the system's, through the same seam the program uses.
TEST_F (CliTest, SendUploadsToTheOutputNamedOrNumbered)
{
    // An output named or given by its index receives the upload; one that refuses to open gives
    // status 1 and nothing sent.
    const auto preset = saveFactoryPreset ("a.preset");

    struct Case
    {
        const char* output;
        int status;
        const char* onStdout;
        const char* onStderr;
        const char* receivedBy;
    };

    // "1" is an index counted from 0, so it selects the second device added, "Stage unit".
    const Case cases[] = {
        {"Desk unit", 0, "sent 190 bytes to Desk unit\n", "", "desk"},
        {"1", 0, "sent 190 bytes to Stage unit\n", "", "stage"},
        {"Busy unit", 1, "", "vaxo-cli: the MIDI output 'Busy unit' could not be opened\n", nullptr},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.output);
        RecordingMidiOutputs outputs;
        outputs.addDevice ("Desk unit", "desk");
        outputs.addDevice ("Stage unit", "stage");
        outputs.addDevice ("Busy unit", "busy");
        // The recording outputs are told to refuse opening the "busy" device, which gives the
        // failure case.
        outputs.setRefusesToOpen ("busy");

        std::ostringstream out, err;
        const auto status = commandLine::run ({"send", preset.getFullPathName(), "--to", c.output}, out, err, outputs);

        EXPECT_EQ (status, c.status);
        EXPECT_EQ (out.str(), c.onStdout);
        EXPECT_EQ (err.str(), c.onStderr);
        if (c.receivedBy != nullptr)
        {
            // Three messages totalling 190 bytes, with the first addressed to the chosen device.
            // No output may still be open once the command returns.
            ASSERT_EQ (outputs.getSentMessages().size(), 3u);
            EXPECT_EQ (outputs.getSentMessages()[0].identifier, c.receivedBy);
            EXPECT_EQ (outputs.getSentBytes().size(), 190u);
            EXPECT_EQ (outputs.getOpenOutputCount(), 0);
        }
        else
        {
            // A failed open sends nothing at all.
            EXPECT_TRUE (outputs.getSentMessages().empty());
        }
    }
}

// A failed conversion creates nothing and changes no existing file.
TEST_F (CliTest, AnUnloadablePresetWritesNothing)
{
    write ("broken.preset", "");
    write ("kept.syx", "old");

    // A target in a folder that does not exist fails with the system's reason.
    const auto toMissingFolder = runHere ({"syx", "--defaults", "-o", "no such folder/out.syx"});
    EXPECT_EQ (toMissingFolder.status, 1);
    EXPECT_EQ (toMissingFolder.err, "vaxo-cli: could not write no such folder/out.syx: No such file or directory\n");

    // A target that already exists keeps its old content when the new one cannot be made.
    EXPECT_EQ (runHere ({"syx", "broken.preset", "-o", "kept.syx"}).status, 1);
    EXPECT_EQ (folder.getChildFile ("kept.syx").loadFileAsString(), "old");
    // Nothing was added to the folder by either failure.
    EXPECT_EQ (names(), (std::set<juce::String>{"broken.preset", "kept.syx"}));
}

//==============================================================================
namespace
{
// The upload history of the user the tests run as (their temporary home).
juce::File historyFolder() { return UploadHistory::folderIn (getLibraryFolder ("vaxo")); }

// Joins the messages into one block, the form a .syx file holds.
juce::MemoryBlock bytesOf (const std::vector<RecordingMidiOutputs::SentMessage>& messages)
{
    juce::MemoryBlock bytes;
    for (const auto& message : messages)
        bytes.append (message.bytes.data(), message.bytes.size());
    return bytes;
}
} // namespace

// A successful `send` records the upload in the history, with its file's name and bytes. A history
// that cannot be written gives only a warning.
TEST_F (CliTest, EverySendIsKeptInTheUploadHistory)
{
    // Starts from an empty history, so the single entry found afterwards must be this send's.
    historyFolder().deleteRecursively();
    const auto preset = saveFactoryPreset ("Live set.preset");
    RecordingMidiOutputs outputs;
    outputs.addDevice ("VAXO", "vaxo");

    std::ostringstream out, err;
    ASSERT_EQ (commandLine::run ({"send", preset.getFullPathName(), "--to", "VAXO"}, out, err, outputs), 0);
    EXPECT_EQ (err.str(), "");

    // Asks for up to 10, so extra entries would show as a size above 1.
    const auto kept = UploadHistory (historyFolder()).getRecent (10);
    ASSERT_EQ (kept.size(), 1);
    // The entry is named after the preset's file, without its extension.
    EXPECT_EQ (kept[0].presetName, "Live set");
    EXPECT_EQ (kept[0].file.getSize(), 190);
    juce::MemoryBlock content;
    ASSERT_TRUE (syxFile::read (kept[0].file, content).wasOk());
    // The history file must hold the very bytes that went to the output.
    EXPECT_EQ (content, bytesOf (outputs.getSentMessages()));

    // A history that cannot be written is a warning; the upload itself worked.
    historyFolder().deleteRecursively();
    // A plain file where the history folder should be, so the history cannot be created.
    historyFolder().replaceWithText ("in the way");
    std::ostringstream out2, err2;
    EXPECT_EQ (commandLine::run ({"send", preset.getFullPathName(), "--to", "VAXO"}, out2, err2, outputs), 0);
    // The upload is reported as sent although the history failed.
    EXPECT_EQ (out2.str(), "sent 190 bytes to VAXO\n");
    EXPECT_TRUE (juce::String (err2.str()).startsWith ("vaxo-cli: warning: the upload is not kept in the history: "))
        << err2.str();
    // Removes the blocking file, so later tests can create the history folder.
    historyFolder().deleteFile();
}

// `import` writes the same preset to standard output and to a file, and that preset sends back the
// very bytes of the .syx it came from.
TEST_F (CliTest, ImportWritesThePresetASyxFileHolds)
{
    // A .syx of a configuration the editor could upload: channel 9, 14-bit, a fader name.
    testing_support::DefaultModel model;
    // Non-factory values in the global section and in one bank, so the round trip is tested on
    // more than the defaults.
    model.state.setParameter (ids::channel_select, 9, ids::globalBank);
    model.state.setParameter (ids::midi14BitToggle, true, ids::globalBank);
    model.state.setParameter (ids::fader2_text, "Bass", 1);
    // The same building and framing the editor uses for an upload.
    const auto wire = frameConfigurationMessages (buildConfigurationMessages (sysex::deviceCode, model.state));
    const auto syx = folder.getChildFile ("unit.syx");
    syx.replaceWithData (wire.getData(), wire.getSize());

    const auto toStdout = runHere ({"import", "unit.syx"});
    ASSERT_EQ (toStdout.status, 0) << toStdout.err;
    EXPECT_TRUE (toStdout.err.isEmpty());

    const auto toFile = runHere ({"import", "unit.syx", "-o", "unit.preset"});
    ASSERT_EQ (toFile.status, 0) << toFile.err;
    EXPECT_TRUE (toFile.out.isEmpty());
    const auto preset = folder.getChildFile ("unit.preset");
    juce::MemoryBlock written;
    preset.loadFileAsData (written);
    // The file and standard output must carry identical bytes.
    EXPECT_EQ (written, toStdout.out);

    // The preset loads in the editor and sends the very bytes the .syx file holds.
    const auto loaded = presetFile::load (preset, ids::root);
    // The loaded preset must rebuild the original bytes exactly.
    EXPECT_EQ (frameConfigurationMessages (buildConfigurationMessages (sysex::deviceCode, loaded)), wire);
    const auto resent = runHere ({"syx", "unit.preset"});
    EXPECT_EQ (resent.out, wire);
}

// What the unit received is kept as it is, but each value the editor's controls do not offer is
// named on standard error, one line each, and the import still succeeds.
TEST_F (CliTest, ImportNamesEachValueBeyondItsControl)
{
    // Values that the editor's controls cannot show must be kept as received, with one warning
    // line each on standard error.
    testing_support::DefaultModel model;
    // 127 lies outside the channel control's range of 0 to 16.
    model.state.setParameter (ids::channel_select, 127, ids::globalBank);
    // 120 is one past fader 2's range of 0 to 119; bank index 3 is named "bank D" in the warning.
    model.state.setParameter (ids::fader2_cc, 120, 3);
    auto wire = frameConfigurationMessages (buildConfigurationMessages (sysex::deviceCode, model.state));
    static_cast<juce::uint8*> (wire.getData())[wire.getSize() - 3] = 0; // display brightness
    const auto syx = folder.getChildFile ("unit.syx");
    syx.replaceWithData (wire.getData(), wire.getSize());

    const auto imported = runHere ({"import", "unit.syx", "-o", "unit.preset"});
    EXPECT_EQ (imported.status, 0);
    const auto prefix = juce::String ("vaxo-cli: warning: unit.syx: ");
    const auto dash = juce::String::fromUTF8 ("\xe2\x80\x93");
    // One line per value, in this order: channel, display brightness, then the bank D control.
    // Each line carries the file's name after the prefix.
    EXPECT_EQ (imported.err, prefix + "127 is outside 0" + dash + "16 of MIDI CH\n" + prefix +
                                 "-1.62 is outside 1, 4, 7 " + juce::String::fromUTF8 ("\xe2\x80\xa6") +
                                 " 100 of display brightness\n" + prefix + "120 is outside 0" + dash +
                                 "119 of F2 CC (7-bit) in bank D\n");

    const auto loaded = presetFile::load (folder.getChildFile ("unit.preset"), ids::root);
    // Despite the warnings, the preset still rebuilds the exact bytes received.
    EXPECT_EQ (frameConfigurationMessages (buildConfigurationMessages (sysex::deviceCode, loaded)), wire);
}

// Input that is not a configuration, and targets that would overwrite a .syx or the input itself,
// are refused with status 1, and nothing is written.
TEST_F (CliTest, ImportRefusesWhatIsNoConfigurationAndWritesNothing)
{
    const auto wire = factoryWireBytes();
    // Deleting, creating and then appending leaves a zero-byte file even for an empty block, so
    // `empty.syx` exists with no content.
    const auto writeSyx = [this] (const juce::String& name, const juce::MemoryBlock& bytes)
    {
        auto file = folder.getChildFile (name);
        file.deleteFile();
        file.create();
        file.appendData (bytes.getData(), bytes.getSize());
    };

    auto wrongCode = wire;
    // Byte 1 of the first message is changed, which the expected message reports as a wrong device
    // code.
    static_cast<juce::uint8*> (wrongCode.getData())[1] = 0x05;
    auto longer = wire;
    const juce::uint8 extra = 0x01;
    // One byte more than the three messages hold.
    longer.append (&extra, 1);

    writeSyx ("good.syx", wire);
    writeSyx ("wrong code.syx", wrongCode);
    writeSyx ("longer.syx", longer);
    writeSyx ("empty.syx", {});

    const struct
    {
        juce::StringArray arguments;
        const char* onStderr;
    } cases[] = {
        {{"import", "wrong code.syx", "-o", "out.preset"}, "vaxo-cli: wrong code.syx: wrong device code 05 01 00"},
        {{"import", "longer.syx", "-o", "out.preset"}, "vaxo-cli: longer.syx: 1 byte follows the third message\n"},
        {{"import", "empty.syx", "-o", "out.preset"}, "vaxo-cli: empty.syx: the file ends after 0 of the 3 messages\n"},
        {{"import", "missing.syx", "-o", "out.preset"}, "vaxo-cli: missing.syx: not a readable file"},
        {{"import", "good.syx", "-o", "kept.syx"},
         "vaxo-cli: will not write kept.syx: it is a .syx file's name, and a preset does not belong in one\n"},
        {{"import", "good.syx", "-o", "good.syx"},
         "vaxo-cli: will not write good.syx: it is a .syx file's name, and a preset does not belong in one\n"},
        {{"import", "good.syx", "-o", "good.SYX"},
         "vaxo-cli: will not write good.SYX: it is a .syx file's name, and a preset does not belong in one\n"},
        {{"import", "good.syx", "-o", "presets/"}, "vaxo-cli: will not write presets/: it names a folder\n"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.arguments.joinIntoString (" "));
        const auto result = runHere (c.arguments);
        EXPECT_EQ (result.status, 1);
        EXPECT_TRUE (result.err.startsWith (c.onStderr)) << result.err;
        EXPECT_TRUE (result.out.isEmpty());
        // Neither possible target may exist after a refusal.
        EXPECT_FALSE (folder.getChildFile ("out.preset").exists());
        EXPECT_FALSE (folder.getChildFile ("kept.syx").exists());
    }

    // The input itself, under a name that is no .syx.
    writeSyx ("unit.preset", wire);
    // The input has a `.preset` name, so only the same-file check can refuse this target.
    const auto overInput = runHere ({"import", "unit.preset", "-o", "unit.preset"});
    EXPECT_EQ (overInput.status, 1);
    EXPECT_EQ (overInput.err, "vaxo-cli: will not write unit.preset: it is the .syx file being read\n");
    // The input still holds its SysEx, unchanged.
    EXPECT_EQ (contentOf (folder.getChildFile ("unit.preset")), wire);
}

//==============================================================================
namespace
{
// The user's preset library of the tests' temporary home, emptied.
juce::File freshLibrary()
{
    // Emptied and made again, so earlier tests' presets in the library do not affect name lookups.
    const auto library = juce::File (getUserPresetFolderPath ("vaxo"));
    library.deleteRecursively();
    EXPECT_TRUE (library.createDirectory());
    return library;
}

// A preset of the factory configuration on another channel, told apart by its SysEx.
juce::File saveOnChannel (const juce::File& file, int channel)
{
    // Each channel yields different SysEx, so the bytes written show which file was used.
    testing_support::DefaultModel model;
    model.state.setParameter (ids::channel_select, channel, ids::globalBank);
    // Creates the file's folder first, so presets can be saved into library subfolders.
    EXPECT_TRUE (file.getParentDirectory().createDirectory());
    EXPECT_TRUE (savePresetToFile (model.state.tree, file));
    return file;
}

// The bytes that a preset saved by `saveOnChannel` with the same channel must produce.
juce::MemoryBlock wireBytesOn (int channel)
{
    testing_support::DefaultModel model;
    model.state.setParameter (ids::channel_select, channel, ids::globalBank);
    return frameConfigurationMessages (buildConfigurationMessages (sysex::deviceCode, model.state));
}
} // namespace

// PRESET is a path, or else the name of a preset in the user's library: with or without
// ".preset", with its folders before it, and never leading out of the library.
TEST_F (CliTest, APresetIsAPathOrANameInTheLibrary)
{
    // Lookup order and bounds for preset names: a path in the working folder, then the library,
    // with or without the extension and through subfolders. '..' may never leave the library.
    const auto library = freshLibrary();
    const auto clubNight = saveOnChannel (library.getChildFile ("Club night.preset"), 2);
    const auto liveClubNight = saveOnChannel (library.getChildFile ("Live").getChildFile ("Club night.preset"), 3);
    const auto loud = saveOnChannel (library.getChildFile ("Loud.PRESET"), 4);
    // The notice on standard error naming the library file that was used.
    const auto using_ = [] (const juce::String& name, const juce::File& file)
    { return "vaxo-cli: " + name + ": using " + file.getFullPathName() + " from the preset library\n"; };

    struct Case
    {
        juce::String argument;
        int status;
        int channel; // of the preset used; 0 when none
        juce::String err;
    };

    // Each case gives the channel of the file expected, or 0 when nothing is found. A repeated
    // slash and a leading "./" still reach `Live/Club night.preset`.
    const Case cases[] = {
        {"Club night", 0, 2, using_ ("Club night", clubNight)},
        {"Club night.preset", 0, 2, using_ ("Club night.preset", clubNight)},
        {"Live/Club night", 0, 3, using_ ("Live/Club night", liveClubNight)},
        {"Live/Club night.preset", 0, 3, using_ ("Live/Club night.preset", liveClubNight)},
        {"./Live//Club night", 0, 3, using_ ("./Live//Club night", liveClubNight)},
        // Where names ignore letter case (Windows), "Loud.preset" is that very file and is named so.
        {"Loud", 0, 4,
         using_ ("Loud",
                 library.getChildFile ("Loud.preset").existsAsFile() ? library.getChildFile ("Loud.preset") : loud)},
        {"Here", 0, 5, ""}, // a path wins over a name of the library
        {"Nowhere", 1, 0,
         "vaxo-cli: Nowhere: no such file, nor a preset of that name in the library (looked for " +
             folder.getChildFile ("Nowhere").getFullPathName() + " and " +
             library.getChildFile ("Nowhere.preset").getFullPathName() + ")\n"},
        {"Live/Nowhere.preset", 1, 0,
         "vaxo-cli: Live/Nowhere.preset: no such file, nor a preset of that name in the library (looked for " +
             folder.getChildFile ("Live/Nowhere.preset").getFullPathName() + " and " +
             library.getChildFile ("Live").getChildFile ("Nowhere.preset").getFullPathName() + ")\n"},
        {"../Club night", 1, 0,
         "vaxo-cli: ../Club night: no such file, and no preset name of the library either: '..' would lead out of "
         "it\n"},
        {"Live/../../Club night", 1, 0,
         "vaxo-cli: Live/../../Club night: no such file, and no preset name of the library either: '..' would lead "
         "out of it\n"},
    };

    // A preset of the same name as one of the library's, in the working folder.
    saveOnChannel (folder.getChildFile ("Here"), 5);
    // The library's file of the same name, channel 6, which must not be chosen.
    saveOnChannel (library.getChildFile ("Here.preset"), 6);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.argument);
        // Standard error must equal the notice or the error exactly, with nothing else.
        const auto converted = runHere ({"syx", c.argument});
        EXPECT_EQ (converted.status, c.status);
        EXPECT_EQ (converted.err, c.err);
        if (c.channel != 0)
        {
            EXPECT_EQ (converted.out, wireBytesOn (c.channel));
        }

        // check says the same on standard output, each file on its line.
        const auto checked = runHere ({"check", c.argument});
        EXPECT_EQ (checked.status, c.status);
        if (c.status == 0)
        {
            // `check` names the argument as typed and prints the same notice on standard error.
            EXPECT_EQ (checked.outText(), "ok " + c.argument + "\n");
            EXPECT_EQ (checked.err, c.err);
        }
        else
        {
            // On failure, `check` prints the same reason on standard output, after "error " in
            // place of the program's name.
            EXPECT_EQ (checked.outText(), "error " + c.err.fromFirstOccurrenceOf ("vaxo-cli: ", false, false));
        }
    }

    // explain and send find it the same way; send names the upload after the file it used.
    std::ostringstream out, err;
    RecordingMidiOutputs outputs;
    outputs.addDevice ("VAXO", "vaxo");
    // Standard MIDI: B1 is a control change on channel 2, here controller 16 with value 127.
    std::istringstream in ("B1 10 7F\n");
    // The overload with an input stream gives `explain` this text as its standard input.
    EXPECT_EQ (commandLine::run ({"explain", "Live/Club night"}, in, out, err, outputs), 0);
    EXPECT_EQ (out.str(), "CC 16 ch 2: not in this configuration (bank A fader 1 sends it on channel 3)\n");
    EXPECT_EQ (err.str(), using_ ("Live/Club night", liveClubNight));

    // Cleared so that the one entry read back is this send's.
    historyFolder().deleteRecursively();
    std::ostringstream sendOut, sendErr;
    EXPECT_EQ (commandLine::run ({"send", "Club night", "--to", "VAXO"}, sendOut, sendErr, outputs), 0);
    EXPECT_EQ (sendErr.str(), using_ ("Club night", clubNight));
    const auto kept = UploadHistory (historyFolder()).getRecent (1);
    ASSERT_EQ (kept.size(), 1);
    // The history entry takes its name from the library file that was found.
    EXPECT_EQ (kept[0].presetName, "Club night");

    library.deleteRecursively();
}

// import -o NAME writes NAME.preset unless NAME ends in .preset, is standard output or is a FIFO
// or a device, always where NAME points.
TEST_F (CliTest, ImportAddsTheExtensionToTheNameItWrites)
{
    // `import -o NAME` adds `.preset` unless the name already ends in it, whatever its case, or
    // names standard output or a device.
    const auto wire = wireBytesOn (9);
    folder.getChildFile ("unit.syx").replaceWithData (wire.getData(), wire.getSize());
    folder.getChildFile ("sub").createDirectory();
    // The preset that `import` prints is the reference for each written file.
    const auto expected = runHere ({"import", "unit.syx"}).out;
    ASSERT_FALSE (expected.isEmpty());

    struct Case
    {
        const char* name;
        const char* written; // the file that gets the preset; null for standard output
    };

    // A name ending in another extension keeps it and gets `.preset` added, so "unit.bin" becomes
    // "unit.bin.preset".
    const Case cases[] = {
        {"unit", "unit.preset"},         {"unit.preset", "unit.preset"},  {"Unit.PRESET", "Unit.PRESET"},
        {"sub/unit", "sub/unit.preset"}, {"unit.bin", "unit.bin.preset"}, {"-", nullptr},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto before = names();
        const auto result = runHere ({"import", "unit.syx", "-o", c.name});
        EXPECT_EQ (result.status, 0) << result.err;
        EXPECT_EQ (result.err, "");

        if (c.written == nullptr)
        {
            EXPECT_EQ (result.out, expected);
            // Writing to standard output creates no file.
            EXPECT_EQ (names(), before);
            continue;
        }

        EXPECT_TRUE (result.out.isEmpty());
        const auto file = folder.getChildFile (c.written);
        EXPECT_EQ (contentOf (file), expected);
        // When `.preset` is added, no file may also exist under the bare name.
        EXPECT_FALSE (juce::String (c.name) != c.written && folder.getChildFile (c.name).existsAsFile());
        // Removed so that the next case, which may write the same file, starts without it.
        file.deleteFile();
    }

#if !JUCE_WINDOWS
    // A device keeps its name: nothing is made beside it.
    const auto toDevice = runHere ({"import", "unit.syx", "-o", "/dev/null"});
    // Writing to `/dev/null` works, and no `/dev/null.preset` appears beside it.
    EXPECT_EQ (toDevice.status, 0) << toDevice.err;
    EXPECT_FALSE (juce::File ("/dev/null.preset").exists());
#endif
}

// "import -" reads the .syx from standard input, as explain reads its MIDI there.
TEST_F (CliTest, ImportReadsStandardInput)
{
    // `import -` reads standard input and gives the same preset as reading a file. An empty or
    // oversized input is refused with its own message.
    const auto wire = wireBytesOn (9);
    folder.getChildFile ("unit.syx").replaceWithData (wire.getData(), wire.getSize());
    const auto fromFile = runHere ({"import", "unit.syx"});
    ASSERT_EQ (fromFile.status, 0) << fromFile.err;

    RecordingMidiOutputs outputs;
    // Runs in-process with string streams, so the input can be any bytes, including nulls.
    const auto importFrom = [&] (const std::string& input, std::string& out, std::string& err)
    {
        std::istringstream in (input);
        std::ostringstream o, e;
        const auto status = commandLine::run ({"import", "-"}, in, o, e, outputs);
        out = o.str();
        err = e.str();
        return status;
    };

    std::string out, err;
    // Built from pointer and size, so zero bytes in the SysEx stay in the string.
    EXPECT_EQ (importFrom ({static_cast<const char*> (wire.getData()), wire.getSize()}, out, err), 0) << err;
    EXPECT_EQ (juce::MemoryBlock (out.data(), out.size()), fromFile.out);
    EXPECT_EQ (err, "");

    // An empty input is read as a file that ends before its first message.
    EXPECT_EQ (importFrom ("", out, err), 1);
    EXPECT_EQ (err, "vaxo-cli: standard input: the file ends after 0 of the 3 messages\n");

    // One byte over the maximum gives the size message, not a parse error.
    EXPECT_EQ (importFrom (std::string (syxFile::maxFileBytes + 1, '\x01'), out, err), 1);
    EXPECT_EQ (err, "vaxo-cli: standard input: holds more than the " + std::to_string (syxFile::maxFileBytes) +
                        " bytes a .syx file of a configuration may hold\n");
    EXPECT_EQ (out, "");
}

// COMMAND --help (or -h) prints that command's usage on standard output and succeeds, whatever
// else is given; after "--" it is a name like any other.
TEST_F (CliTest, EachCommandShowsItsUsageWhenAskedForHelp)
{
    // "--help" and "-h" show that command's usage with status 0, whatever other arguments stand
    // around them. As the value of `-o` or after "--", they are names.
    struct Case
    {
        juce::StringArray arguments;
        const char* usage;
    };

    // A command's usage appears even after other arguments or before an unknown option.
    const Case cases[] = {
        {{"syx", "--help"}, "usage: vaxo-cli syx PRESET [-o FILE]\n       vaxo-cli syx --defaults [-o FILE]\n"},
        {{"syx", "--defaults", "-h"}, "usage: vaxo-cli syx PRESET [-o FILE]\n"},
        {{"check", "--help"}, "usage: vaxo-cli check PRESET...\n"},
        {{"outputs", "--help"}, "usage: vaxo-cli outputs\n"},
        {{"send", "a.preset", "--help"}, "usage: vaxo-cli send PRESET --to OUTPUT\n"},
        {{"import", "-h"}, "usage: vaxo-cli import SYX [-o FILE]\n"},
        {{"explain", "--help", "--bogus"}, "usage: vaxo-cli explain PRESET [FILE]\n"},
        {{"diff", "a.preset", "--help"}, "usage: vaxo-cli diff A B\n"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.arguments.joinIntoString (" "));
        const auto result = runHere (c.arguments);
        EXPECT_EQ (result.status, 0);
        EXPECT_TRUE (result.outText().startsWith (c.usage)) << result.outText();
        EXPECT_EQ (result.err, "");
    }

    // As an option's value or after "--", it is a file name.
    const auto asValue = runHere ({"syx", "--defaults", "-o", "-h"});
    // As the value of `-o`, "-h" names a file, which gets the factory bytes.
    EXPECT_EQ (asValue.status, 0) << asValue.err;
    EXPECT_EQ (contentOf (folder.getChildFile ("-h")), factoryWireBytes());

    // After "--", "--help" is a preset name that does not exist, so status 1.
    const auto asName = runHere ({"check", "--", "--help"});
    EXPECT_EQ (asName.status, 1);
    EXPECT_TRUE (asName.outText().startsWith ("error --help: no such file")) << asName.outText();
}

// Standard input carries bytes as they are: a controller value 26 (0x1A) does not end it and a
// value 10 after a 13 (0x0D 0x0A) stays two bytes, for explain and for import alike.
TEST_F (CliTest, StandardInputIsReadAsBytes)
{
    // Bytes that text-mode reading would alter must reach `explain` and `import` unchanged.
    const auto capture = folder.getChildFile ("capture.bin");
    // Standard MIDI: controller 13 with value 10, controller 16 with value 26, then note 3 on with
    // velocity 127, all on channel 1. 26 of 127 is about 20 %, as the expected text says.
    const auto bytes = fromHex ("B0 0D 0A B0 10 1A 90 03 7F");
    capture.replaceWithData (bytes.getData(), bytes.getSize());

    // The capture file becomes the program's standard input through a `Launch` with its last field
    // set.
    const auto explained = runCli (Launch{{"explain", "--defaults"}, folder, Output::file, noFileSizeLimit, capture});
    EXPECT_EQ (explained.status, 0) << explained.err;
    EXPECT_EQ (explained.outText(), "bank D button 2 on (as CC 13 = 10, not as a note)\n"
                                    "bank A fader 1 = 26 (20 %)\n"
                                    "bank A button 4 on\n");
    EXPECT_EQ (explained.err, "");

    // The factory configuration's messages hold 0x0A, 0x0D and 0x1A among their controller numbers.
    const auto syx = folder.getChildFile ("factory.syx");
    // These bytes hold 0x0A, 0x0D and 0x1A, built by the loops in `factoryWireBytes`.
    const auto wire = factoryWireBytes();
    syx.replaceWithData (wire.getData(), wire.getSize());
    const auto imported = runCli (Launch{{"import", "-"}, folder, Output::file, noFileSizeLimit, syx});
    EXPECT_EQ (imported.status, 0) << imported.err;
    // Reading through standard input must give the same preset as reading the file by name.
    EXPECT_EQ (imported.out, runHere ({"import", "factory.syx"}).out);
}
