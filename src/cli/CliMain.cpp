#include "CommandLine.h"
#include "Console.h"
#include "device/MidiSystemNoise.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <streambuf>

#if !JUCE_WINDOWS
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace
{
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
} // namespace

int main (int argc, char* argv[])
{
    // SysEx is bytes: no line-end translation on the way in or out.
    console::useBinaryStandardStreams();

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

    midiSystemNoise::silence();

    const auto arguments = console::arguments (argc, argv);
    if (!arguments.has_value())
    {
        std::cerr << "vaxo-cli: an argument is not UTF-8 text\n";
        return commandLine::usageError;
    }

    StandardOutput buffer;
    std::ostream out (&buffer);
    auto status = commandLine::run (*arguments, std::cin, out, std::cerr, MidiOutputs::system());

    out.flush();
    if (std::fclose (stdout) != 0)
        buffer.noteFailure (errno);

    if (buffer.getError() != 0)
    {
        std::cerr << "vaxo-cli: could not write to standard output: " << std::strerror (buffer.getError()) << "\n";
        status = commandLine::failure;
    }

    return status;
}
