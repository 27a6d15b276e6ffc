// What differs between two configurations: every parameter between presets, what the unit
// receives with a .syx file on either side; and vaxo-cli diff, which prints it.
#include "cli/CommandLine.h"
#include "device/ConfigurationDecoder.h"
#include "device/ConfigurationDiff.h"
#include "device/ConfigurationMessages.h"
#include "model/Defaults.h"
#include "model/Identifiers.h"
#include "presets/PresetFile.h"
#include "support/DefaultModel.h"
#include "support/RecordingMidiOutputs.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace
{
using configurationDiff::Terms;

// One setParameter call to apply to a fresh default model.
struct Edit
{
    juce::Identifier parameter;
    int bank;
    juce::var value;
};

// Applies the edits in order to a new default model and returns a deep copy, so the tree outlives
// the model.
juce::ValueTree factoryWith (const std::vector<Edit>& edits)
{
    testing_support::DefaultModel model;
    for (const auto& edit : edits)
        model.state.setParameter (edit.parameter, edit.value, edit.bank);
    return model.state.tree.createCopy();
}

// One describe() line per difference, in the order compare returns them, so whole outputs compare
// as joined strings.
juce::StringArray described (const std::vector<configurationDiff::Difference>& differences)
{
    juce::StringArray lines;
    for (const auto& difference : differences)
        lines.add (difference.describe());
    return lines;
}

// Every parameter changed so that each field the unit receives changes too.
juce::ValueTree everyParameterChanged()
{
    testing_support::DefaultModel model;
    auto& state = model.state;
    // Each global setting moves off its default: the channel, the resolution, the default view and
    // both brightnesses.
    state.setParameter (ids::channel_select, 5, ids::globalBank);
    state.setParameter (ids::midi14BitToggle, true, ids::globalBank);
    state.setParameter (ids::default_view, true, ids::globalBank);
    state.setParameter (ids::screen_brightness, 49.0, ids::globalBank);
    state.setParameter (ids::led_brightness, 50.0, ids::globalBank);

    for (int bank = 0; bank < ids::numBanks; ++bank)
    {
        for (size_t n = 0; n < 4; ++n)
        {
            // The 14-bit controllers stay below the factory 7-bit ones, which the unit received before.
            for (const auto* group : {&ids::faderCc, &ids::faderCc14b, &ids::buttonCc})
                state.setParameter ((*group)[n], (int) defaults::valueFor ((*group)[n], bank) + 1, bank);

            // Range parts move from the factory 127 and 0 to 100 and 10.
            state.setParameter (ids::maxMsb[n], 100, bank);
            state.setParameter (ids::maxLsb[n], 100, bank);
            state.setParameter (ids::minMsb[n], 10, bank);
            state.setParameter (ids::minLsb[n], 10, bank);
        }

        // The text includes the parameter's own identifier, so every name differs from the others
        // and from its default.
        for (const auto& text : ids::textIds)
            state.setParameter (text, "Name " + text.toString(), bank);
    }

    return state.tree.createCopy();
}

// bankA and bankB are indexes 0 and 1, described in output as "bank A" and "bank B".
const auto global = ids::globalBank;
constexpr int bankA = 0, bankB = 1;
} // namespace

TEST (DiffTest, ListsWhatDiffersInEachTerms)
{
    struct Case
    {
        const char* name;
        std::vector<Edit> first, second;
        juce::StringArray everyParameter; // between two presets
        juce::StringArray asReceived;     // with a .syx file on either side
    };

    // Separator between the old and new value in every described line.
    const auto arrow = juce::String::fromUTF8 (" \xe2\x86\x92 ");
    // Builds the expected "what: before<arrow>after" line from UTF-8 pieces.
    const auto line = [&arrow] (const char* what, const char* before, const char* after)
    {
        return juce::String::fromUTF8 (what) + ": " + juce::String::fromUTF8 (before) + arrow +
               juce::String::fromUTF8 (after);
    };

    // everyParameter lists each stored parameter whose value differs. asReceived lists only
    // differences in what the messages carry: names cut to five characters or changed only in
    // non-ASCII letters (both becoming '?'), padding, button names, the controller of the
    // resolution not in use, and clamping (130 and 127) or truncated brightness (10.0 and 10.2)
    // all disappear. Switching to 14-bit, in unit terms, changes every fader controller except
    // bank A fader 1, whose new 14-bit number 16 equals its factory 7-bit one.
    const Case cases[] = {
        {"equal", {}, {}, {}, {}},
        {"numbers equal by value", {{ids::channel_select, global, 3.0}}, {{ids::channel_select, global, "3"}}, {}, {}},
        {"one field",
         {},
         {{ids::fader2_cc, bankB, 22}},
         {line ("bank B fader 2 controller (7-bit)", "21", "22")},
         {line ("bank B fader 2 controller", "21", "22")}},
        {"a name beyond what the display shows",
         {{ids::fader1_text, bankA, "Volume"}},
         {{ids::fader1_text, bankA, "Volumes"}},
         {line ("bank A fader 1 name", "\"Volume\"", "\"Volumes\"")},
         {}},
        {"names the display shows alike",
         {{ids::fader3_text, bankB, juce::String::fromUTF8 ("Caf\xc3\xa9")}, {ids::fader4_text, bankB, "Pan"}},
         {{ids::fader3_text, bankB, juce::String::fromUTF8 ("Caf\xc3\xa8")}, {ids::fader4_text, bankB, "Pan  "}},
         {line ("bank B fader 3 name", "\"Caf\xc3\xa9\"", "\"Caf\xc3\xa8\""),
          line ("bank B fader 4 name", "\"Pan\"", "\"Pan  \"")},
         {}},
        {"a name the unit shows differently",
         {},
         {{ids::fader1_text, bankA, "Lead"}},
         {line ("bank A fader 1 name", "\"unset\"", "\"Lead\"")},
         {line ("bank A fader 1 name", "\"unset\"", "\"Lead\"")}},
        {"a button name, which is not sent",
         {},
         {{ids::button3_text, bankA, "Kick"}},
         {line ("bank A button 2 name", "\"unset\"", "\"Kick\"")},
         {}},
        {"the controller of the resolution not in use",
         {},
         {{ids::fader1_cc_14b, bankA, 9}},
         {line ("bank A fader 1 controller (14-bit)", "0", "9")},
         {}},
        {"the resolution, and with it the controllers the unit receives",
         {},
         {{ids::midi14BitToggle, global, true}, {ids::fader1_cc_14b, bankA, 16}},
         {line ("resolution", "7-bit", "14-bit"), line ("bank A fader 1 controller (14-bit)", "0", "16")},
         {line ("resolution", "7-bit", "14-bit"), line ("bank A fader 2 controller", "17", "1"),
          line ("bank A fader 3 controller", "18", "2"), line ("bank A fader 4 controller", "19", "3"),
          line ("bank B fader 1 controller", "20", "4"), line ("bank B fader 2 controller", "21", "5"),
          line ("bank B fader 3 controller", "22", "6"), line ("bank B fader 4 controller", "23", "7"),
          line ("bank C fader 1 controller", "24", "8"), line ("bank C fader 2 controller", "25", "9"),
          line ("bank C fader 3 controller", "26", "10"), line ("bank C fader 4 controller", "27", "11"),
          line ("bank D fader 1 controller", "28", "12"), line ("bank D fader 2 controller", "29", "13"),
          line ("bank D fader 3 controller", "30", "14"), line ("bank D fader 4 controller", "31", "15")}},
        {"values the unit receives alike",
         {{ids::button1_cc, bankA, 130}, {ids::led_brightness, global, 10.0}},
         {{ids::button1_cc, bankA, 127}, {ids::led_brightness, global, 10.2}},
         {line ("button brightness", "10", "10.2"), line ("bank A button 1 note", "130", "127")},
         {}},
        {"settings in words",
         {},
         {{ids::default_view, global, true}, {ids::max2_lsb, bankB, 5}},
         {line ("default view", "CC", "Name"), line ("bank B fader 2 max (fine part)", "127", "5")},
         {line ("default view", "CC", "Name"), line ("bank B fader 2 max (fine part)", "127", "5")}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto first = factoryWith (c.first), second = factoryWith (c.second);
        // The same two trees are compared in both terms, so each case pins both views of one
        // change.
        EXPECT_EQ (described (configurationDiff::compare (first, second, Terms::everyParameter)).joinIntoString ("\n"),
                   c.everyParameter.joinIntoString ("\n"));
        EXPECT_EQ (
            described (configurationDiff::compare (first, second, Terms::asTheUnitReceives)).joinIntoString ("\n"),
            c.asReceived.joinIntoString ("\n"));
    }
}

TEST (DiffTest, EveryFieldChangedIsListedOnce)
{
    const auto factory = factoryWith ({});
    const auto changed = everyParameterChanged();

    // Per bank: 4 faders with two controllers, four range parts and a name, 4 buttons with a
    // number and a name; then the 5 global settings.
    const auto everyParameter = configurationDiff::compare (factory, changed, Terms::everyParameter);
    // Per bank, four faders of seven parameters and four buttons of two, plus five global: 5 + 4 *
    // 36 = 149.
    EXPECT_EQ (everyParameter.size(), 5u + 4u * (4u * 7u + 4u * 2u));

    // The unit receives one controller per fader and no button names.
    const auto asReceived = configurationDiff::compare (factory, changed, Terms::asTheUnitReceives);
    // Per bank, four faders of six received fields and four button numbers: 5 + 4 * 28 = 117.
    EXPECT_EQ (asReceived.size(), 5u + 4u * (4u * 6u + 4u));

    // Each names the parameter of the second side to mark.
    for (const auto& difference : everyParameter)
    {
        SCOPED_TRACE (difference.describe());
        // Each listed parameter and bank has a default, so every difference names a real parameter
        // node.
        EXPECT_FALSE (defaults::valueFor (difference.parameter, difference.bank).isUndefined());
    }

    // The first entry after the five global ones is bank A fader 1. In 14-bit mode the received
    // controller comes from the 14-bit parameter: 16 at factory in 7-bit, 0 + 1 = 1 after the
    // change.
    EXPECT_EQ (asReceived[5].parameter, ids::fader1_cc_14b);
    EXPECT_EQ (asReceived[5].bank, bankA);
    EXPECT_EQ (asReceived[5].describe(), juce::String::fromUTF8 ("bank A fader 1 controller: 16 \xe2\x86\x92 1"));
}

// A .syx file holds what an upload sends; read back, it is equal to the preset it was made from in
// the unit's terms, however far the preset's values lie from what the unit can take.
TEST (DiffTest, ASyxFileEqualsItsPresetInTheUnitsTerms)
{
    // The factory, every parameter changed, and a preset whose values are strings, negative,
    // fractional, out of range or non-ASCII.
    for (const auto& preset :
         {factoryWith ({}), everyParameterChanged(),
          factoryWith ({{ids::midi14BitToggle, global, "1"},
                        {ids::fader1_cc_14b, bankA, "300"},
                        {ids::channel_select, global, -4},
                        {ids::screen_brightness, global, 50.5},
                        {ids::led_brightness, global, "77.7"},
                        {ids::fader2_text, bankB, juce::String::fromUTF8 ("\xce\xa9mega and more")},
                        {ids::min3_lsb, bankB, 63.9}})})
    {
        // Frames the payloads as they would be sent, then decodes them back into a tree with the
        // same device code.
        const auto wire = frameConfigurationMessages (buildConfigurationMessages (sysex::deviceCode, preset));
        juce::ValueTree fromSyx;
        ASSERT_TRUE (decodeConfigurationMessages (wire.getData(), wire.getSize(), sysex::deviceCode, fromSyx));

        // Compared in both directions, so neither side holds a received field that the other
        // lacks.
        EXPECT_EQ (described (configurationDiff::compare (preset, fromSyx, Terms::asTheUnitReceives)),
                   juce::StringArray());
        EXPECT_EQ (described (configurationDiff::compare (fromSyx, preset, Terms::asTheUnitReceives)),
                   juce::StringArray());
    }
}

namespace
{
// Exit status and the captured standard output and error of one command-line run.
struct Ran
{
    int status;
    juce::String out, err;
};

struct DiffCommandTest : ::testing::Test
{
    // The folder is made fresh for each test and removed with all its files afterwards.
    void SetUp() override { folder.createDirectory(); }
    void TearDown() override { folder.deleteRecursively(); }

    // Prepends "diff" to the arguments and runs the command line with empty input and recording
    // outputs. The captured streams are read as UTF-8.
    Ran diff (const juce::StringArray& arguments)
    {
        std::istringstream in;
        std::ostringstream out, err;
        RecordingMidiOutputs outputs;

        juce::StringArray all{"diff"};
        all.addArray (arguments);
        const auto status = commandLine::run (all, in, out, err, outputs);
        return {status, juce::String::fromUTF8 (out.str().c_str()), juce::String::fromUTF8 (err.str().c_str())};
    }

    juce::String savePreset (const juce::String& name, const juce::ValueTree& tree)
    {
        const auto file = folder.getChildFile (name);
        // A failed save is reported here, but the path is still returned, so the case fails on its
        // own expectations.
        EXPECT_TRUE (savePresetToFile (tree, file));
        return file.getFullPathName();
    }

    juce::String saveSyx (const juce::String& name, const juce::ValueTree& tree)
    {
        const auto file = folder.getChildFile (name);
        // Writes exactly the framed bytes an upload would send.
        const auto wire = frameConfigurationMessages (buildConfigurationMessages (sysex::deviceCode, tree));
        EXPECT_TRUE (file.replaceWithData (wire.getData(), wire.getSize()));
        return file.getFullPathName();
    }

    const juce::File folder{juce::File::createTempFile ("vaxo-diff")};
};
} // namespace

// Exit status 0 means equal, 1 means differences were printed, and 2 means an error, with standard
// error starting with the program name. With a .syx file on either side, the comparison is in the
// unit's terms: the name is cut to "Volum" and no "(7-bit)" is shown. Names print with a newline
// escaped as \n. After "--", "--defaults" is taken as a file name.
TEST_F (DiffCommandTest, ExitsAsDiffDoes)
{
    const auto arrow = juce::String::fromUTF8 (" \xe2\x86\x92 ");
    const auto factory = savePreset ("factory.preset", factoryWith ({}));
    const auto edited = savePreset (
        "edited.preset", factoryWith ({{ids::fader2_cc, bankB, 22}, {ids::fader1_text, bankA, "Volumes\nx"}}));
    const auto editedSyx =
        saveSyx ("edited.syx", factoryWith ({{ids::fader2_cc, bankB, 22}, {ids::fader1_text, bankA, "Volumes\nx"}}));
    const auto broken = folder.getChildFile ("broken.syx");
    // A file starting with the text F0 rather than SysEx bytes, which must be rejected as
    // unreadable.
    broken.replaceWithText ("F0 not sysex");
    const auto missing = folder.getChildFile ("missing.preset").getFullPathName();

    struct Case
    {
        juce::StringArray arguments;
        int status;
        juce::String out;
        const char* err; // what standard error starts with
    };

    const Case cases[] = {
        {{factory, "--defaults"}, 0, "", ""},
        {{"--defaults", edited},
         1,
         "bank A fader 1 name: \"unset\"" + arrow +
             "\"Volumes\\nx\"\n"
             "bank B fader 2 controller (7-bit): 21" +
             arrow + "22\n",
         ""},
        {{edited, "--defaults"},
         1,
         "bank A fader 1 name: \"Volumes\\nx\"" + arrow +
             "\"unset\"\n"
             "bank B fader 2 controller (7-bit): 22" +
             arrow + "21\n",
         ""},
        {{edited, editedSyx}, 0, "", ""},
        {{editedSyx, "--defaults"},
         1,
         "bank A fader 1 name: \"Volum\"" + arrow + "\"unset\"\nbank B fader 2 controller: 22" + arrow + "21\n",
         ""},
        {{"--", edited, factory},
         1,
         "bank A fader 1 name: \"Volumes\\nx\"" + arrow +
             "\"unset\"\n"
             "bank B fader 2 controller (7-bit): 22" +
             arrow + "21\n",
         ""},
        {{missing, factory}, 2, "", "vaxo-cli: "},
        {{factory, broken.getFullPathName()}, 2, "", "vaxo-cli: "},
        {{factory}, 2, "", "vaxo-cli: diff takes two PRESETs (or --defaults for one of them)\n\nusage: vaxo-cli"},
        {{factory, factory, factory}, 2, "", "vaxo-cli: diff takes two PRESETs"},
        {{"--defaults", "--defaults"}, 2, "", "vaxo-cli: diff: --defaults given twice\n"},
        {{factory, "-x"}, 2, "", "vaxo-cli: diff: unknown option '-x'\n"},
        {{"--", "--defaults", factory}, 2, "", "vaxo-cli: --defaults: no such file"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.arguments.joinIntoString (" "));
        const auto result = diff (c.arguments);
        EXPECT_EQ (result.status, c.status);
        EXPECT_EQ (result.out, c.out);
        // Only the start of standard error is fixed, so system messages after the prefix may vary.
        EXPECT_TRUE (result.err.startsWith (c.err)) << result.err;
    }
}
