/*
 * Holds the text vaxo-cli prints for --help and the routine every command uses to report wrong
 * usage. That routine writes the problem after the program's name, then a blank line, then the
 * whole usage text. It returns the exit status for wrong usage, so a command can report and exit
 * in one statement. Everything it writes goes to the error stream, which leaves standard output
 * free for SysEx or preset data.
 */
#include "CommandLine.h"

namespace commandLine
{
// One literal joined from adjacent strings, each line ending in a newline, so printing it needs no
// newline added; its exit-status paragraph is the contract the commands keep, diff's different
// answers included.
const char* const usage = "usage: vaxo-cli COMMAND [ARGUMENTS]\n"
                          "\n"
                          "Commands:\n"
                          "  syx PRESET [-o FILE]       write the SysEx messages UPLOAD would send for PRESET\n"
                          "  syx --defaults [-o FILE]   the same for the factory configuration\n"
                          "  check PRESET...            check preset files as the editor loads them\n"
                          "  outputs                    list the MIDI outputs (position, name, identifier)\n"
                          "  send PRESET --to OUTPUT    upload PRESET to OUTPUT (its name or position)\n"
                          "  import SYX [-o FILE]       write the preset a .syx file holds\n"
                          "  explain PRESET [FILE]      say what the unit's MIDI means in PRESET's terms\n"
                          "  explain --defaults [FILE]  the same for the factory configuration\n"
                          "  diff A B                   list what differs from A to B (presets, .syx, --defaults)\n"
                          "  sheet PRESET -o FILE       draw a one-page sheet of PRESET for the desk (.pdf, .png)\n"
                          "  sheet --defaults -o FILE   the same for the factory configuration\n"
                          "  --help, -h, help           show this text (COMMAND --help: that command's)\n"
                          "  --version                  show the version\n"
                          "\n"
                          "PRESET is a preset file or, when there is no such file, the name of a preset in\n"
                          "the editor's library, with or without .preset (\"Club night\", \"Live/Club night\").\n"
                          "Without -o, or with -o -, the SysEx or the preset goes to standard output; import\n"
                          "adds .preset to the FILE it names. -- ends the options, so that the names after it\n"
                          "may start with a dash. Every upload is kept in the editor's upload history.\n"
                          "\n"
                          "explain reads MIDI from FILE, or from standard input without FILE or with a dash\n"
                          "(import reads SYX there when SYX is a dash): raw bytes (a capture file, a raw MIDI\n"
                          "port) or bytes written in hex, as amidi prints them. Running status is followed\n"
                          "and realtime bytes (clock, active sensing) are skipped. PRESET may also be a .syx\n"
                          "file, such as one from the upload history.\n"
                          "\n"
                          "diff compares every parameter of two presets, and what the unit receives when A or B\n"
                          "is a .syx file.\n"
                          "\n"
                          "sheet writes a PDF or, for a FILE ending in .png, a picture at 150 dpi, on A4 paper\n"
                          "or with --paper letter on Letter.\n"
                          "\n"
                          "Exit status: 0 on success; 1 when a file cannot be loaded or written or an output\n"
                          "cannot be used (the reason goes to standard error); 2 on wrong usage. diff alone\n"
                          "answers as diff(1) does: 0 equal, 1 they differ, 2 on wrong usage or a file that\n"
                          "cannot be loaded.\n"
                          "The manual page (man vaxo-cli) says more.\n";

// The problem is written as given, not escaped, so any argument text a caller puts into it must
// already be made safe for the terminal.
int usageFailure (std::ostream& err, const juce::String& problem)
{
    // The blank line sets the one-line problem apart from the usage that follows it.
    err << "vaxo-cli: " << problem << "\n\n" << usage;
    // Callers return this value directly as the command's exit status.
    return usageError;
}
} // namespace commandLine
