// Two controls of one bank that send the same message, read from the configuration as the
// encoder reads it.
#include "device/UnitConfiguration.h"
#include "model/Conflicts.h"
#include "model/Identifiers.h"
#include "support/DefaultModel.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <tuple>
#include <vector>

namespace
{
// One value written into the factory configuration; a void value removes the parameter's node.
struct Edit
{
    juce::Identifier parameter;
    int bank;
    juce::var value;
};

// Applies edits in order, so a later edit of the same parameter and bank wins.
void apply (ControllerState& state, const std::vector<Edit>& edits)
{
    for (const auto& edit : edits)
    {
        if (edit.value.isVoid())
        {
            // Finds the bank's list by ids::listTypes[bank] and removes the child whose id is the
            // parameter's name. The conflict check must then fall back to the factory value.
            auto list = state.tree.getChildWithName (ids::listTypes[(size_t) edit.bank]);
            list.removeChild (list.getChildWithProperty (ids::id, edit.parameter.toString()), nullptr);
        }
        else
        {
            state.setParameter (edit.parameter, edit.value, edit.bank);
        }
    }
}

// Joined into one string and compared whole, so order and duplicates in find()'s result matter.
juce::StringArray described (const std::vector<conflicts::Conflict>& found)
{
    juce::StringArray lines;
    for (const auto& conflict : found)
        lines.add (conflict.describe());
    return lines;
}

// Banks A to D are indices 0 to 3; global settings such as the 14-bit toggle live in
// ids::globalBank.
constexpr int bankA = 0, bankB = 1, bankC = 2, bankD = 3;
const auto global = ids::globalBank;
} // namespace

TEST (ConflictsTest, AreFoundWithinOneBankInTheResolutionInUse)
{
    // Each case lists edits to a factory model and the descriptions find() must return, in order.
    struct Case
    {
        const char* name;
        std::vector<Edit> edits;
        juce::StringArray expected;
    };

    // Factory numbers: bank A faders 16..19 (14-bit 0..3), buttons 0..3; bank B 20..23, 4..7, 4..7;
    // bank C 24..27, 8..11, 8..11; bank D 28..31, 12..15, 12..15.
    const Case cases[] = {
        {"factory configuration", {}, {}},
        {"same controller in one bank", {{ids::fader3_cc, bankB, 21}}, {"bank B fader 2 and fader 3 both send CC 21"}},
        {"three faders on one controller",
         {{ids::fader2_cc, bankA, 16.0}, {ids::fader4_cc, bankA, "16"}},
         {"bank A fader 1 and fader 2 both send CC 16", "bank A fader 1 and fader 4 both send CC 16",
          "bank A fader 2 and fader 4 both send CC 16"}},
        {"same 14-bit numbers in 7-bit mode", {{ids::fader2_cc_14b, bankA, 0}}, {}},
        {"same 14-bit pair",
         {{ids::midi14BitToggle, global, true}, {ids::fader1_cc_14b, bankA, 2}},
         {"bank A fader 1 and fader 3 both send the 14-bit pair CC 2 and CC 34"}},
        {"14-bit, as a preset file stores it",
         {{ids::midi14BitToggle, global, "1"}, {ids::fader2_cc_14b, bankD, "12"}},
         {"bank D fader 1 and fader 2 both send the 14-bit pair CC 12 and CC 44"}},
        {"same 7-bit numbers in 14-bit mode", {{ids::midi14BitToggle, global, true}, {ids::fader2_cc, bankA, 16}}, {}},
        {"overlapping 14-bit pairs",
         {{ids::midi14BitToggle, global, true}, {ids::fader4_cc_14b, bankC, 40}},
         {"bank C fader 1 and fader 4 both send CC 40 (the LSB of fader 1, the MSB of fader 4)"}},
        {"overlapping 14-bit pairs, the higher fader lower",
         {{ids::midi14BitToggle, global, true}, {ids::fader1_cc_14b, bankA, 35}},
         {"bank A fader 4 and fader 1 both send CC 35 (the LSB of fader 4, the MSB of fader 1)"}},
        {"controllers 32 apart in 7-bit mode", {{ids::fader2_cc, bankA, 48}}, {}},
        {"14-bit pair without an LSB controller",
         {{ids::midi14BitToggle, global, true}, {ids::fader1_cc_14b, bankB, 100}, {ids::fader2_cc_14b, bankB, 100}},
         {"bank B fader 1 and fader 2 both send CC 100 (14-bit)"}},
        {"two buttons", {{ids::button4_cc, bankD, 12}}, {"bank D button 1 and button 4 both send note 12"}},
        {"same numbers across banks",
         {{ids::fader1_cc, bankB, 16}, {ids::button1_cc, bankB, 0}, {ids::fader1_cc, bankC, 16}},
         {}},
        {"a fader and a button on one number", {{ids::button1_cc, bankA, 16}}, {}},
        {"values beyond the controls, as the unit receives them",
         {{ids::fader1_cc, bankA, "200"},
          {ids::fader2_cc, bankA, 127.0},
          {ids::fader4_cc, bankA, "18.9"},
          {ids::button2_cc, bankA, -5}},
         {"bank A fader 1 and fader 2 both send CC 127", "bank A fader 3 and fader 4 both send CC 18",
          "bank A button 1 and button 2 both send note 0"}},
        {"a missing parameter counts as its factory value",
         {{ids::fader1_cc, bankC, juce::var()}, {ids::fader2_cc, bankC, 24}},
         {"bank C fader 1 and fader 2 both send CC 24"}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        testing_support::DefaultModel model;
        apply (model.state, c.edits);
        // find() must only read the tree. A missing parameter is read as its factory value without
        // creating the node again.
        const auto nodesBefore = model.state.tree.toXmlString();

        const auto found = conflicts::find (model.state.tree);
        EXPECT_EQ (described (found).joinIntoString ("\n"), c.expected.joinIntoString ("\n"));
        EXPECT_EQ (model.state.tree.toXmlString(), nodesBefore) << "reading created nodes";

        // Each conflict joins two controls of one bank, and other() maps each to its partner.
        for (const auto& conflict : found)
        {
            EXPECT_EQ (conflict.first.bank, conflict.second.bank);
            EXPECT_EQ (conflict.other (conflict.first), conflict.second);
            EXPECT_EQ (conflict.other (conflict.second), conflict.first);
        }
    }
}

TEST (ConflictsTest, NameTheControlsAsTheRestOfTheProgramDoes)
{
    testing_support::DefaultModel model;
    // Bank B's factory buttons send 4 to 7, so button 2 already sends 5 and this is the only
    // conflict.
    model.state.setParameter (ids::button3_cc, 5, bankB);

    const auto found = conflicts::find (model.state.tree);
    ASSERT_EQ (found.size(), 1u);
    EXPECT_EQ (found[0].first.name(), "bank B button 2");
    EXPECT_EQ (found[0].second.name(), "bank B button 3");
    EXPECT_EQ (found[0].kind, conflicts::Conflict::Kind::sameNote);
    EXPECT_EQ (found[0].number, 5);
}

// The conflicts read from the configuration are those of the bytes an upload sends: the same
// controls, whatever the stored values are.
TEST (ConflictsTest, AgreeWithWhatTheEncoderSends)
{
    using Pair = std::tuple<int, bool, int, int>; // bank, faders, the two control indices
    // A fixed seed makes a failing round reproducible.
    juce::Random random (28);

    // Values between 0 and 39 collide often. The string and the n + 0.9 forms test that the
    // reading matches the encoder's; 0.9 past an integer is read as that integer, as "18.9" shows
    // in the table above.
    const auto randomValue = [&random]() -> juce::var
    {
        // Mostly numbers near each other, so that collisions are common, some far outside any range.
        switch (random.nextInt (5))
        {
        case 0:
            return random.nextInt (300) - 100;
        case 1:
            return juce::String (random.nextInt (40));
        case 2:
            return random.nextInt (40) + 0.9;
        default:
            return random.nextInt (40);
        }
    };

    for (int round = 0; round < 300; ++round)
    {
        testing_support::DefaultModel model;
        // Either resolution, so both the 7-bit and the 14-bit rules are compared.
        model.state.setParameter (ids::midi14BitToggle, random.nextBool(), global);

        // Every fader number of both resolutions and every button number, in every bank.
        for (int bank = 0; bank < ids::numBanks; ++bank)
            for (size_t n = 0; n < 4; ++n)
                for (const auto* group : {&ids::faderCc, &ids::faderCc14b, &ids::buttonCc})
                    model.state.setParameter ((*group)[n], randomValue(), bank);

        // Each conflict becomes (bank, fader or not, lower index, higher index). insert must add a
        // new entry, so find() reports a pair only once.
        std::set<Pair> fromModel;
        for (const auto& conflict : conflicts::find (model.state.tree))
        {
            const auto a = juce::jmin (conflict.first.index, conflict.second.index);
            const auto b = juce::jmax (conflict.first.index, conflict.second.index);
            EXPECT_TRUE (
                fromModel.insert ({conflict.first.bank, conflict.first.kind == conflicts::Control::Kind::fader, a, b})
                    .second);
        }

        // The values the upload sends, so the expected conflicts come from what the unit actually
        // receives.
        const auto unit = UnitConfiguration::fromSettings (model.state.tree);
        std::set<Pair> fromBytes;
        for (int bank = 0; bank < ids::numBanks; ++bank)
        {
            const auto& sent = unit.banks[(size_t) bank];
            for (int a = 0; a < 4; ++a)
            {
                for (int b = a + 1; b < 4; ++b)
                {
                    const auto ca = sent.faders[(size_t) a].controller, cb = sent.faders[(size_t) b].controller;
                    // Two faders clash when their controllers match or, in 14-bit mode, lie 32
                    // apart, where one's MSB is the other's LSB. With bank C's factory 8, fader 1
                    // sends 8 and 40, so a fader set to 40 clashes.
                    if (ca == cb || (unit.fourteenBit && std::abs (ca - cb) == 32))
                        fromBytes.insert ({bank, true, a, b});
                    if (sent.buttons[(size_t) a] == sent.buttons[(size_t) b])
                        fromBytes.insert ({bank, false, a, b});
                }
            }
        }

        // On failure the XML shows the whole configuration that gave the mismatch.
        ASSERT_EQ (fromModel, fromBytes) << model.state.tree.toXmlString();
    }
}
