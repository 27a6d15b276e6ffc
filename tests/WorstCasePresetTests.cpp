// Values and sizes a preset file may hold that no control can show as they are: the editor shows
// them as stored and marked, keeps what was stored, uploads by the clamping rules and never stalls.
#include "app/MainComponent.h"
#include "editor/ValueMarks.h"
#include "editor/Vaxo.h"
#include "model/ControlRanges.h"
#include "model/Identifiers.h"
#include "presets/PresetException.h"
#include "presets/PresetManagerUI.h"
#include "support/Pictures.h"
#include "support/RecordingMidiOutputs.h"
#include "support/TemporaryLibrary.h"
#include "support/TestHelpers.h"
#include "support/WorstCasePresets.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <vector>

namespace
{
using testing_support::pumpMessages;

void click (juce::Button& button)
{
    button.triggerClick();
    pumpMessages();
}

class HostileValuesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        pumpMessages();
        outputs.addDevice ("Unit", "id-Unit");
        editor.topBar.pollOutputs();
        editor.topBar.deviceCombo.setSelectedId (1, juce::sendNotificationSync);
    }

    // Puts a configuration in place of the model, as a preset load does.
    void load (const juce::ValueTree& configuration)
    {
        state.tree = configuration;
        state.tree.sendPropertyChangeMessage (ids::hostSetStateRequest);
    }

    // The configuration with every parameter the predicate picks, in the global section and the
    // bank on show, set to the text.
    juce::ValueTree withValues (const juce::String& text, bool (*picks) (const juce::Identifier&)) const
    {
        auto configuration = state.tree.createCopy();

        for (auto bank : {ids::globalBank, 0})
            for (auto node : configuration.getChildWithName (ids::listTypes[(size_t) bank]))
                if (picks (node[ids::id].toString()))
                    node.setProperty (ids::value, text, nullptr);

        return configuration;
    }

    testing_support::TemporaryLibrary library;
    RecordingMidiOutputs outputs;
    MainComponent main{outputs, library.folder};
    Vaxo& editor = *main.getEditor();
    ControllerState& state = main.getControllerState();
};

bool isNumber (const juce::Identifier& parameter) { return !parameter.toString().endsWith ("_text"); }
bool isText (const juce::Identifier& parameter) { return parameter.toString().endsWith ("_text"); }

// Every value the slider stands at is a number within its range; its text names the stored value
// as it is, and the slider is marked as not offering it.
void expectShownInRange (juce::Slider& slider, const juce::String& name, const juce::String& stored)
{
    const auto values = slider.isTwoValue() ? std::vector<double>{slider.getMinValue(), slider.getMaxValue()}
                                            : std::vector<double>{slider.getValue()};

    for (const auto value : values)
    {
        EXPECT_TRUE (std::isfinite (value)) << name;
        EXPECT_GE (value, slider.getMinimum()) << name;
        EXPECT_LE (value, slider.getMaximum()) << name;
    }

    EXPECT_TRUE (valueMarks::isMarked (slider)) << name;
    if (!slider.isTwoValue())
    {
        EXPECT_TRUE (slider.getTextFromValue (slider.getValue()).startsWith (controlRanges::valueText (stored)))
            << name << ": " << slider.getTextFromValue (slider.getValue());
    }
}
} // namespace

TEST_F (HostileValuesTest, NumbersNoControlOffersShowAsStoredAndMarkedStayStoredAndUploadClamped)
{
    for (const auto* number : {"nan", "-nan", "inf", "-inf", "1e308", "-1e308", "1e999", "99999999999", "-99999999999",
                               "2147483648", "1e-320", "0x7f"})
    {
        SCOPED_TRACE (number);

        // At both resolutions: the 14-bit switch is one of the numbers, so set it afterwards.
        for (const auto* resolution : {"0", "1"})
        {
            auto configuration = withValues (number, isNumber);
            configuration.getChildWithName (ids::gList)
                .getChildWithProperty (ids::id, ids::midi14BitToggle.toString())
                .setProperty (ids::value, resolution, nullptr);
            load (configuration);

            expectShownInRange (editor.midiChannelSlider, "channel", number);
            expectShownInRange (editor.screenBrightnessSlider, "screen brightness", number);
            expectShownInRange (editor.ledBrightnessSlider, "LED brightness", number);

            for (size_t i = 0; i < editor.ccSliders.size(); ++i)
                expectShownInRange (editor.ccSliders[i], "controller " + juce::String (i), number);

            for (size_t i = 0; i < editor.rangeSliders.size(); ++i)
                expectShownInRange (editor.rangeSliders[i], "range " + juce::String (i), number);

            // Shown, not written: every stored number is the text the file held.
            for (auto bank : {ids::globalBank, 0})
            {
                for (const auto& node : state.tree.getChildWithName (ids::listTypes[(size_t) bank]))
                {
                    const auto parameter = node[ids::id].toString();

                    if (isNumber (parameter) && parameter != ids::midi14BitToggle.toString())
                    {
                        EXPECT_EQ (node[ids::value], juce::var (number)) << parameter;
                    }
                }
            }

            outputs.clearRecording();
            click (editor.uploadButton);

            const auto& sent = outputs.getSentMessages();
            ASSERT_EQ (sent.size(), 3u);
            EXPECT_EQ (sent[0].bytes.size(), 103u);
            EXPECT_EQ (sent[1].bytes.size(), 82u);
            EXPECT_EQ (sent[2].bytes.size(), 5u);

            for (const auto& message : sent)
                for (size_t i = 1; i + 1 < message.bytes.size(); ++i)
                    ASSERT_LE (message.bytes[i], 0x7f) << "byte " << i;

            EXPECT_TRUE (testing_support::snapshotOf (main).isValid());
        }
    }
}

TEST_F (HostileValuesTest, LongTextsShowTheirStartAndStayWholeUnlessTheUserEditsThem)
{
    const juce::String emoji = juce::CharPointer_UTF8 ("\xf0\x9f\x98\x80");
    const juce::String combining = juce::CharPointer_UTF8 ("\xcc\x81");

    const struct
    {
        const char* what;
        juce::String text;
    } cases[] = {
        {"a word of 1 MiB", juce::String::repeatedString ("W", 1 << 20)},
        {"emoji", juce::String::repeatedString (emoji, 1 << 18)},
        {"line breaks", juce::String::repeatedString ("\n", 1 << 18)},
        {"a letter under combining marks", "a" + juce::String::repeatedString (combining, 1 << 18)},
        {"short words", juce::String::repeatedString ("Wi ", 1 << 18)},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        load (withValues (c.text, isText));

        for (size_t i = 0; i < editor.textEditors.size(); ++i)
        {
            const auto shown = editor.textEditors[i].getText();
            EXPECT_GT (shown.length(), 0);
            EXPECT_LE (shown.length(), 256);
            EXPECT_TRUE (c.text.startsWith (shown));
        }

        EXPECT_TRUE (testing_support::snapshotOf (main).isValid());

        // Leaving the field as it was keeps the whole text; changing what it shows stores the change.
        auto& field = editor.textEditors[0];
        testing_support::leaveField (field);
        EXPECT_EQ (state.getParameter (ids::fader1_text, 0).toString(), c.text);

        field.setText ("Lead", false);
        testing_support::leaveField (field);
        EXPECT_EQ (state.getParameter (ids::fader1_text, 0).toString(), "Lead");
        EXPECT_EQ (state.getParameter (ids::fader2_text, 0).toString(), c.text);
    }

    // A text short enough to show whole is written back as before, changed or not.
    load (withValues ("Pad", isText));
    EXPECT_EQ (editor.textEditors[1].getText(), "Pad");
}

// A paste is cut where the field stops showing text, and what is kept of it is stored; characters
// XML forbids never reach the model.
TEST_F (HostileValuesTest, APastedTextIsCutToWhatTheFieldShowsAndStoredClean)
{
    const juce::String bell = juce::String::charToString (7);

    const struct
    {
        const char* what;
        juce::String pasted, stored;
    } cases[] = {
        {"a word of 1 MiB", juce::String::repeatedString ("W", 1 << 20), juce::String::repeatedString ("W", 256)},
        {"short", "Lead", "Lead"},
        {"control characters", "Le" + bell + "ad" + bell, "Lead"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto& field = editor.textEditors[0];
        field.clear();
        field.insertTextAtCaret (c.pasted);
        testing_support::leaveField (field);
        EXPECT_EQ (state.getParameter (ids::fader1_text, 0).toString(), c.stored);
    }
}

TEST (WorstCasePresets, EachIsAcceptedAndLoadsAndDrawsWithoutFreezingTheEditor)
{
    // The target for loading and first drawing is one second; ten times that counts as a freeze.
    // bench/WorstCaseBench reports the real figures.
    constexpr auto freeze = std::chrono::seconds (10);
    const auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("worst");
    folder.createDirectory();

    RecordingMidiOutputs outputs;
    MainComponent main (outputs);
    PresetManagerUI manager ("vaxo");
    pumpMessages();

    const auto worstCases = testing_support::worstCasePresets();
    ASSERT_EQ (worstCases.size(), (size_t) testing_support::worstCasePresetCount);

    for (const auto& worstCase : worstCases)
    {
        SCOPED_TRACE (worstCase.name);
        ASSERT_LE (worstCase.xml.size(), (size_t) presetFile::maxFileBytes);

        const auto file = folder.getNonexistentChildFile ("worst", ".preset");
        ASSERT_TRUE (file.replaceWithData (worstCase.xml.data(), worstCase.xml.size()));

        // Each case is made as large as the loader takes it, so it loads.
        const auto start = std::chrono::steady_clock::now();
        EXPECT_NO_THROW (manager.loadPreset (manager.makePresetInfo (file), main.getControllerState().tree));
        EXPECT_TRUE (testing_support::snapshotOf (main).isValid());
        EXPECT_LT (std::chrono::steady_clock::now() - start, freeze);
    }

    folder.deleteRecursively();
}
