// vaxo-cli explain: what a unit holding a configuration sends, read back message by message.
#include "cli/CommandLine.h"
#include "device/ConfigurationMessages.h"
#include "device/MidiByteStream.h"
#include "model/Identifiers.h"
#include "presets/PresetFile.h"
#include "support/DefaultModel.h"
#include "support/RecordingMidiOutputs.h"

#include <gtest/gtest.h>

#include <sstream>
#include <streambuf>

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

    // A preset with 14-bit faders on the channel, as the editor saves it.
    juce::File save14BitPreset (int channel = 3)
    {
        testing_support::DefaultModel model;
        model.state.setParameter (ids::midi14BitToggle, true, ids::globalBank);
        model.state.setParameter (ids::channel_select, channel, ids::globalBank);
        auto file = path ("fine" + juce::String (channel) + ".preset");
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
        {{"--defaults"},
         "B0 11 40 zz",
         1,
         "vaxo-cli: standard input: nothing to explain: its 11 data bytes and no status byte (80 to FF) to say "
         "what they are; read as raw MIDI since it is no hex text: 'zz' (near byte 10) is not a byte in hex\n"},
        {{"--defaults"}, "B0 1 40\n", 1, "vaxo-cli: standard input: '1' is not a byte in hex (near byte 5)\n"},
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

// Every line the input gives, in order, whatever arrives whole or not: a 14-bit pair in each order,
// messages cut short by the next status byte or by the end of the input, SysEx of every length.
TEST_F (CliExplain, EachMessageAndEachPieceOfOneIsNamed)
{
    const auto fourteenBit = save14BitPreset (1).getFullPathName();

    struct Case
    {
        const char* what;
        bool is14Bit;
        const char* bytes;
        std::string expected;
    };

    const Case cases[] = {
        {"an MSB, then LSBs that each complete it", true, "B0 00 40 B0 20 00 B0 20 10",
         "bank A fader 1 = 8192 (50 %; MSB, no LSB yet)\n"
         "bank A fader 1 = 8192 (50 %; MSB then LSB)\n"
         "bank A fader 1 = 8208 (50 %; MSB then LSB)\n"},
        {"LSB first, pair after pair", true, "B0 20 08 00 40 20 10 00 41",
         "bank A fader 1 = 8 (0 %; LSB, no MSB yet)\n"
         "bank A fader 1 = 8200 (50 %; LSB then MSB)\n"
         "bank A fader 1 = 8208 (50 %; LSB, no MSB yet)\n"
         "bank A fader 1 = 8336 (51 %; LSB then MSB)\n"},
        {"a controller without its value at the end", false, "B0 10", "B0 10: incomplete controller message\n"},
        {"a status byte alone at the end", false, "B0 10 7F 90",
         "bank A fader 1 = 127 (100 %)\n"
         "90: incomplete note on message\n"},
        {"running status, cut off at the end", false, "B0 10 7F 10",
         "bank A fader 1 = 127 (100 %)\n10 (running status B0): incomplete controller message\n"},
        {"running status that ends with its message is no unfinished message", false, "B0 10 7F 10 00",
         "bank A fader 1 = 127 (100 %)\nbank A fader 1 = 0 (0 %)\n"},
        {"a message cut short by the next one", false, "B0 10 90 03 7F",
         "B0 10: incomplete controller message, cut short by the next status byte\nbank A button 4 on\n"},
        {"a system common message cut off", false, "F2 01", "F2 01: incomplete song position message\n"},
        {"a whole SysEx message", false, "F0 7E 01 F7", "SysEx (4 bytes): not from a control\n"},
        {"a SysEx message's first byte alone", false, "F0",
         "SysEx (1 byte so far): not finished at the end of the input\n"},
        {"a SysEx message cut short by a controller", false, "F0 01 B0 10 7F",
         "SysEx (2 bytes so far): not finished before the next status byte\nbank A fader 1 = 127 (100 %)\n"},
        {"a lone end of SysEx", false, "F7 B0 10 7F",
         "system message F7: not from a control\n"
         "bank A fader 1 = 127 (100 %)\n"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto result = explain ({c.is14Bit ? fourteenBit : juce::String ("--defaults")}, rawBytes (c.bytes));
        EXPECT_EQ (result.status, 0) << result.err;
        EXPECT_EQ (result.out, c.expected);
        EXPECT_EQ (result.err, "");
    }
}

namespace
{
// An input that can be read only once, as a pipe, a port or a terminal gives it: it cannot seek,
// and it gives its text one piece at a time, saying before each piece what had been written by
// then.
class OneWayInput final : public std::streambuf
{
public:
    OneWayInput (std::vector<std::string> piecesToGive, const std::ostringstream& outputToWatch)
        : pieces (std::move (piecesToGive)), output (outputToWatch)
    {
    }

    // What had been written when each piece was asked for.
    std::vector<std::string> writtenBeforePiece;

protected:
    int_type underflow() override
    {
        if (next == pieces.size())
            return traits_type::eof();

        writtenBeforePiece.push_back (output.str());
        current = pieces[next++];
        setg (current.data(), current.data(), current.data() + current.size());
        return traits_type::to_int_type (current[0]);
    }

private:
    std::vector<std::string> pieces;
    const std::ostringstream& output;
    std::string current;
    size_t next = 0;
};

std::string withByteOrderMark (const std::string& text) { return "\xef\xbb\xbf" + text; }
} // namespace

// Hex text is only pairs of hex digits, separators and line ends; any other input is raw MIDI, and
// where the whole input can be read first, the whole input decides.
TEST_F (CliExplain, TheWholeInputDecidesBetweenRawBytesAndHexText)
{
    const std::string fader = "bank A fader 1 = 127 (100 %)\n";

    struct Case
    {
        const char* what;
        std::string input;
        int status;
        std::string out;
        std::string err;
    };

    const Case cases[] = {
        {"hex text", "B0 10 7F\n", 0, fader, ""},
        {"hex text after a byte-order mark, with CR LF", withByteOrderMark ("b0 10 7f\r\n"), 0, fader, ""},
        {"hex text with commas and tabs", "B0,10,7F\t90 03 7F", 0, fader + "bank A button 4 on\n", ""},
        {"raw bytes that start mid-message with what looks like hex text", rawBytes ("31 30 0A B0 10 7F"), 0, fader,
         ""},
        {"raw bytes that start mid-message", rawBytes ("40 0A 10 7F B0 10 7F"), 0, fader, ""},
        {"raw bytes", rawBytes ("B0 10 7F"), 0, fader, ""},
        {"a byte-order mark that begins no text", rawBytes ("EF BB B0 10 7F"), 0,
         "EF: incomplete pitch bend message, cut short by the next status byte\n"
         "BB: incomplete controller message, cut short by the next status byte\n" +
             fader,
         ""},
        {"nothing", "", 1, "", "vaxo-cli: standard input: nothing to explain: the input is empty\n"},
        {"line ends only", "\n \r\n", 1, "",
         "vaxo-cli: standard input: nothing to explain: the hex text holds no bytes\n"},
        {"a byte-order mark alone", withByteOrderMark (""), 1, "",
         "vaxo-cli: standard input: nothing to explain: the hex text holds no bytes\n"},
        {"raw data bytes only", rawBytes ("10 40"), 1, "",
         "vaxo-cli: standard input: nothing to explain: its 2 data bytes and no status byte (80 to FF) to say "
         "what they are\n"},
        {"one raw data byte", rawBytes ("10"), 1, "",
         "vaxo-cli: standard input: nothing to explain: its 1 data byte and no status byte (80 to FF) to say "
         "what it is\n"},
        {"hex data bytes only", "10 40\n", 1, "",
         "vaxo-cli: standard input: nothing to explain: the hex text gives 2 data bytes and no status byte (80 to "
         "FF) to say what they are\n"},
        {"timing bytes only", rawBytes ("F8 FE F8"), 0, "",
         "vaxo-cli: standard input: nothing to explain: only timing bytes (clock, active sensing), which no "
         "control sends\n"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto result = explain ({"--defaults"}, c.input);
        EXPECT_EQ (result.status, c.status);
        EXPECT_EQ (result.out, c.out);
        EXPECT_EQ (result.err, c.err);
    }
}

// A SysEx message is kept up to a size far above the unit's largest, and only counted beyond it,
// however long it runs.
TEST_F (CliExplain, ASysExMessageBeyondTheCapIsCountedNotKept)
{
    const auto cap = MidiByteStream::maxSysExBytes;
    const auto sysEx = [] (size_t dataBytes, bool ended)
    {
        std::string bytes (dataBytes + 2, '\x01');
        bytes.front() = '\xf0';
        bytes.back() = '\xf7';
        if (!ended)
            bytes.pop_back();
        return bytes;
    };

    const auto atTheCap = explain ({"--defaults"}, sysEx (cap - 2, true));
    EXPECT_EQ (atTheCap.out, "SysEx (" + std::to_string (cap) + " bytes): not from a control\n");

    const auto beyond = explain ({"--defaults"}, sysEx (cap - 1, true) + rawBytes ("B0 10 7F"));
    EXPECT_EQ (beyond.out, "SysEx (" + std::to_string (cap + 1) + " bytes): not read, longer than the " +
                               std::to_string (cap) + " bytes explain keeps of one message\n" +
                               "bank A fader 1 = 127 (100 %)\n");

    const auto unfinished = explain ({"--defaults"}, sysEx (4 * cap, false));
    EXPECT_EQ (unfinished.status, 0);
    EXPECT_EQ (unfinished.out,
               "SysEx (" + std::to_string (4 * cap + 1) + " bytes so far): not finished at the end of the input\n");

    // What the stream keeps of a message that never ends stays at the cap.
    size_t delivered = 0;
    MidiByteStream stream ([&] (const juce::MidiMessage&) { ++delivered; });
    const auto endless = sysEx (4 * cap, false);
    stream.push (endless.data(), endless.size());
    EXPECT_EQ (stream.getUnfinishedSysExSize(), 4 * cap + 1);
    EXPECT_EQ (stream.getKeptSysExBytes(), cap);
    EXPECT_EQ (delivered, 0u);
}

// From a pipe or a port the input can be read only once and may never end: the input up to its
// first line end decides, and each message is shown before the next line is read.
TEST_F (CliExplain, InputThatCanBeReadOnlyOnceIsDecidedAtItsFirstLineEnd)
{
    struct Case
    {
        const char* what;
        std::vector<std::string> pieces;
        int status;
        std::string out;
        std::string err;
    };

    const Case cases[] = {
        {"hex text, line by line",
         {"B0 10 7F\n", "90 03 7F\n", "B0 10 00\n"},
         0,
         "bank A fader 1 = 127 (100 %)\nbank A button 4 on\nbank A fader 1 = 0 (0 %)\n",
         ""},
        {"raw bytes, piece by piece",
         {rawBytes ("B0 10 7F"), rawBytes ("90 03 7F")},
         0,
         "bank A fader 1 = 127 (100 %)\nbank A button 4 on\n",
         ""},
        {"a first line that looks like hex text decides for hex text",
         {rawBytes ("31 30 0A"), rawBytes ("B0 10 7F")},
         1,
         "",
         "vaxo-cli: standard input: '\\xb0\\x10\\x7f' is not a byte in hex (near byte 6)\n"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        std::ostringstream out, err;
        OneWayInput input (c.pieces, out);
        std::istream in (&input);
        RecordingMidiOutputs outputs;

        EXPECT_EQ (commandLine::run ({"explain", "--defaults"}, in, out, err, outputs), c.status);
        EXPECT_EQ (out.str(), c.out);
        EXPECT_EQ (err.str(), c.err);

        // Each line was out before the next piece was asked for.
        if (c.status == 0)
        {
            ASSERT_EQ (input.writtenBeforePiece.size(), c.pieces.size());
            const auto lines = juce::StringArray::fromLines (juce::String (c.out).trimEnd());
            for (size_t i = 1; i < c.pieces.size(); ++i)
                EXPECT_TRUE (juce::String (input.writtenBeforePiece[i]).contains (lines[(int) i - 1]))
                    << "piece " << i << ": " << input.writtenBeforePiece[i];
        }
    }
}

#if !JUCE_WINDOWS
// Standard input as the shell gives it: a file, which the program reads twice (once to decide), and
// a pipe, which it reads once.
TEST_F (CliExplain, TheProgramReadsStandardInputFromAFileAndFromAPipe)
{
    ASSERT_TRUE (cliProgram.existsAsFile()) << "vaxo-cli is not built";
    const auto raw = rawBytes ("31 30 0A B0 10 7F");
    path ("raw.bin").replaceWithData (raw.data(), raw.size());
    path ("hex.txt").replaceWithText ("B0 10 7F\n90 03 7F\n");

    struct Case
    {
        const char* script;
        const char* file;
        const char* expected;
    };

    const Case cases[] = {
        {"exec \"$0\" explain --defaults < \"$1\"", "raw.bin", "bank A fader 1 = 127 (100 %)\n"},
        {"exec \"$0\" explain --defaults - < \"$1\"", "hex.txt", "bank A fader 1 = 127 (100 %)\nbank A button 4 on\n"},
        {"cat \"$1\" | \"$0\" explain --defaults", "hex.txt", "bank A fader 1 = 127 (100 %)\nbank A button 4 on\n"},
        {"tail -c 3 \"$1\" | \"$0\" explain --defaults", "raw.bin", "bank A fader 1 = 127 (100 %)\n"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.script);
        juce::ChildProcess process;
        ASSERT_TRUE (process.start (juce::StringArray{"/bin/sh", "-c", c.script, cliProgram.getFullPathName(),
                                                      path (c.file).getFullPathName()}));
        const auto output = process.readAllProcessOutput();
        ASSERT_TRUE (process.waitForProcessToFinish (60000));
        EXPECT_EQ (output, c.expected);
        EXPECT_EQ (process.getExitCode(), 0u);
    }
}
#endif
