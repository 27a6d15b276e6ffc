#include "CommandLine.h"

// Whether this program holds the MIDI part (everywhere but in Linux's vaxo-cli and vaxo-cli-sheet,
// see the build).
#if !defined(VAXO_CLI_HOLDS_MIDI) || VAXO_CLI_HOLDS_MIDI
#define VAXO_CLI_RUNS_MIDI_HERE 1
#include "device/MidiSystemNoise.h"
#else
#define VAXO_CLI_RUNS_MIDI_HERE 0
#endif

// Whether this program holds the sheet's drawing (everywhere but in Linux's vaxo-cli and
// vaxo-cli-midi, see the build).
#if !defined(VAXO_CLI_HOLDS_SHEET) || VAXO_CLI_HOLDS_SHEET
#define VAXO_CLI_DRAWS_SHEETS_HERE 1
#include "cli/commands/Command.h"
#include "sheet/Sheet.h"
#else
#define VAXO_CLI_DRAWS_SHEETS_HERE 0
#endif

#if !VAXO_CLI_RUNS_MIDI_HERE || !VAXO_CLI_DRAWS_SHEETS_HERE
#include <filesystem>
#include <system_error>
#endif

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>
#include <streambuf>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#if JUCE_WINDOWS
#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#include <windows.h>

#include <shellapi.h>
#else
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace
{
// The arguments after the program's name. On Windows they are taken from the wide command line,
// since argv holds them in the ANSI code page, which cannot spell every file name.
// Elsewhere an argument that is not UTF-8 text is refused (nothing returned): JUCE's conversion of
// such bytes writes past its buffer, and a file of that name could not be opened through JUCE.
std::optional<juce::StringArray> unicodeArguments (int argc, char* argv[])
{
    juce::StringArray result;

#if JUCE_WINDOWS
    juce::ignoreUnused (argc, argv);
    int count = 0;

    if (auto** wide = CommandLineToArgvW (GetCommandLineW(), &count))
    {
        for (int i = 1; i < count; ++i)
            result.add (juce::String (wide[i]));

        LocalFree (wide);
    }
#else
    for (int i = 1; i < argc; ++i)
    {
        if (!juce::CharPointer_UTF8::isValidString (argv[i], (int) std::strlen (argv[i])))
            return std::nullopt;

        result.add (juce::String::fromUTF8 (argv[i]));
    }
#endif

    return result;
}

// On Windows, puts standard input, output and error into binary mode (text mode would turn every
// 0x0A of a SysEx message into 0x0D 0x0A on the way out, and on the way in end the input at a
// byte 0x1A, an ordinary controller value, and drop the 0x0D of every 0x0D 0x0A) and a console
// into UTF-8. Elsewhere there is nothing to do.
void useBinaryStandardStreams()
{
#if JUCE_WINDOWS
    _setmode (_fileno (stdin), _O_BINARY);
    _setmode (_fileno (stdout), _O_BINARY);
    _setmode (_fileno (stderr), _O_BINARY);
    SetConsoleOutputCP (CP_UTF8);
#endif
}

// Standard output through stdio, remembering the system's reason for the first write that
// failed (a closed stream, a full device, a reader that went away).
class StandardOutput final : public std::streambuf
{
public:
    int getError() const noexcept { return error; }

    void noteFailure (int errorNumber)
    {
        if (error == 0)
            error = errorNumber != 0 ? errorNumber : EIO;
    }

protected:
    int_type overflow (int_type c) override
    {
        if (traits_type::eq_int_type (c, traits_type::eof()))
            return traits_type::not_eof (c);

        const auto character = traits_type::to_char_type (c);
        return put (&character, 1) ? c : traits_type::eof();
    }

    std::streamsize xsputn (const char* text, std::streamsize count) override
    {
        return put (text, (size_t) count) ? count : 0;
    }

    int sync() override
    {
        if (error == 0 && std::fflush (stdout) != 0)
            noteFailure (errno);

        return error == 0 ? 0 : -1;
    }

private:
    bool put (const char* text, size_t count)
    {
        if (error == 0 && std::fwrite (text, 1, count, stdout) != count)
            noteFailure (errno);

        return error == 0;
    }

    int error = 0;
};

#if !JUCE_WINDOWS
// A standard stream that was closed (">&-") gets a placeholder opened for reading only: writing
// to it fails as writing to the closed stream would, and no file opened later can take its
// number and receive what was meant for the terminal.
void holdClosedStandardStreams()
{
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd)
    {
        if (::fcntl (fd, F_GETFD) != -1 || errno != EBADF)
            continue;

        const int placeholder = ::open ("/dev/null", O_RDONLY | O_CLOEXEC);

        if (placeholder >= 0 && placeholder != fd)
        {
            ::dup2 (placeholder, fd);
            ::close (placeholder);
        }
    }
}
#endif

#if !VAXO_CLI_RUNS_MIDI_HERE || !VAXO_CLI_DRAWS_SHEETS_HERE
// The program that holds what this one leaves out for the command: vaxo-cli-midi for the commands
// that reach the MIDI system, vaxo-cli-sheet for the one that draws sheets; none when this
// program runs it.
const char* helperFor (int argc, char* argv[])
{
    if (argc < 2)
        return nullptr;

    if (!VAXO_CLI_RUNS_MIDI_HERE && (std::strcmp (argv[1], "outputs") == 0 || std::strcmp (argv[1], "send") == 0))
        return "vaxo-cli-midi";

    if (!VAXO_CLI_DRAWS_SHEETS_HERE && std::strcmp (argv[1], "sheet") == 0)
        return "vaxo-cli-sheet";

    return nullptr;
}

// Hands the command to the helper program: beside this program in a build folder, in the folder
// of helper programs once installed. Returns only when it cannot be run.
int runHelperProgram (const char* helper, char* argv[])
{
    std::error_code error;
    const auto folder = std::filesystem::read_symlink ("/proc/self/exe", error).parent_path();
    std::string tried;

    for (const auto& program : {folder / helper, folder / VAXO_CLI_HELPER_FOLDER / helper})
    {
        ::execv (program.c_str(), argv);

        if (errno != ENOENT)
        {
            std::cerr << "vaxo-cli: could not run " << program.string() << ": " << std::strerror (errno) << "\n";
            return commandLine::failure;
        }

        tried += (tried.empty() ? "" : ", ") + program.lexically_normal().string();
    }

    std::cerr << "vaxo-cli: the " << (std::strcmp (helper, "vaxo-cli-midi") == 0 ? "MIDI" : "sheet")
              << " part of vaxo-cli is missing (" << tried << ")\n";
    return commandLine::failure;
}
#endif

#if !VAXO_CLI_RUNS_MIDI_HERE
// What the file commands are given where an output list is asked for: they never ask.
class NoMidiOutputs final : public MidiOutputs
{
public:
    juce::Array<juce::MidiDeviceInfo> getAvailableDevices() override { return {}; }
    std::unique_ptr<Output> openDevice (const juce::String&) override { return {}; }
};
#endif
} // namespace

int main (int argc, char* argv[])
{
#if defined(__GLIBC__)
    // A run is short and reads at most a megabyte: the copies a large preset passes through reuse
    // the memory freed before them, instead of each mapping fresh pages that the system must clear.
    mallopt (M_MMAP_THRESHOLD, 16 << 20);
    mallopt (M_TRIM_THRESHOLD, 64 << 20);
#endif

#if !VAXO_CLI_RUNS_MIDI_HERE || !VAXO_CLI_DRAWS_SHEETS_HERE
    if (const auto* helper = helperFor (argc, argv))
        return runHelperProgram (helper, argv);
#endif

#if VAXO_CLI_DRAWS_SHEETS_HERE
    commandLine::holdSheetWriter (sheet::writer());
#endif

    // SysEx is bytes: no line-end translation on the way in or out.
    useBinaryStandardStreams();

    // Standard input read through a buffer of its own rather than a character at a time through
    // stdio: explain then knows how much has arrived without waiting (and shows what it read
    // before it waits), and a capture is read in large pieces. Standard output goes through stdio
    // (below) and std::cerr is unbuffered, so nothing written changes order.
    std::ios::sync_with_stdio (false);

#if !JUCE_WINDOWS
    holdClosedStandardStreams();

    // A reader that went away, or a file size limit reached, makes the write fail (EPIPE, EFBIG)
    // and is reported below, instead of ending the program without a word.
    std::signal (SIGPIPE, SIG_IGN);
    std::signal (SIGXFSZ, SIG_IGN);
#endif

#if VAXO_CLI_RUNS_MIDI_HERE
    midiSystemNoise::silence();
    auto& outputs = MidiOutputs::system();
#else
    NoMidiOutputs outputs;
#endif

    const auto arguments = unicodeArguments (argc, argv);
    if (!arguments.has_value())
    {
        std::cerr << "vaxo-cli: an argument is not UTF-8 text\n";
        return commandLine::usageError;
    }

    StandardOutput buffer;
    std::ostream out (&buffer);
    auto status = commandLine::run (*arguments, std::cin, out, std::cerr, outputs);

    out.flush();
    if (std::fclose (stdout) != 0)
        buffer.noteFailure (errno);

    if (buffer.getError() != 0)
    {
        std::cerr << "vaxo-cli: could not write to standard output: " << std::strerror (buffer.getError()) << "\n";
        // A status that already says something went wrong stays: diff's 2 is its trouble, where 1
        // would say "they differ".
        if (status == commandLine::success)
            status = commandLine::failure;
    }

    return status;
}
