// Values at and beyond the range of each control, through every door a value comes by: a preset
// file, a .syx import, the upload history and the clipboard (vaxo-cli import: CliTests). What the
// controls do not offer is shown as it is and marked, named by the imports, and refused by the
// clipboard.
#include "PresetTestHelpers.h"
#include "app/MainComponent.h"
#include "device/ConfigurationMessages.h"
#include "editor/ValueMarks.h"
#include "editor/Vaxo.h"
#include "model/ControlRanges.h"
#include "storage/UploadHistory.h"
#include "support/Display.h"
#include "support/RecordingMidiOutputs.h"
#include "support/TemporaryLibrary.h"
#include "support/UserActions.h"

#include <gtest/gtest.h>

using namespace preset_testing;
using testing_support::chooseFromMenuOf;
using testing_support::pumpMessages;

namespace
{
// The program on a library of its own, with the start-up preset read.
struct Program
{
    Program() { pumpMessages(); }

    ~Program()
    {
        dismissAlerts();
        main.getWriter().waitUntilIdle();
    }

    // The control that shows the parameter (of the bank shown, or the global section).
    juce::Component& controlOf (const juce::Identifier& parameter)
    {
        if (parameter == ids::channel_select)
            return editor.midiChannelSlider;
        if (parameter == ids::screen_brightness)
            return editor.screenBrightnessSlider;
        if (parameter == ids::led_brightness)
            return editor.ledBrightnessSlider;
        if (parameter == ids::midi14BitToggle)
            return editor.resolutionButtons[1];
        if (parameter == ids::default_view)
            return editor.viewButtons[1];

        for (size_t n = 0; n < 4; ++n)
        {
            if (parameter == ids::faderCc[n] || parameter == ids::faderCc14b[n])
                return editor.ccSliders[n];
            if (parameter == ids::buttonCc[n])
                return editor.ccSliders[n + 4];
            if (parameter == ids::maxMsb[n] || parameter == ids::minMsb[n] || parameter == ids::maxLsb[n] ||
                parameter == ids::minLsb[n])
                return editor.rangeSliders[n];
        }

        throw std::logic_error ("no control shows " + parameter.toString().toStdString());
    }

    // What the user reads of the value: a slider's text box, or for a range the pop-up of the
    // thumb of the parameter; for a toggle which of its buttons is on.
    juce::String shownBy (const juce::Identifier& parameter)
    {
        auto& control = controlOf (parameter);

        if (auto* button = dynamic_cast<juce::Button*> (&control))
            return button->getToggleState() ? "on" : "off";

        auto& slider = dynamic_cast<juce::Slider&> (control);
        if (slider.isTwoValue())
        {
            const auto isMax = parameter.toString().startsWith ("max");
            return slider.getTextFromValue (isMax ? slider.getMaxValue() : slider.getMinValue());
        }

        for (auto* child : slider.getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                return label->getText();

        return {};
    }

    juce::String tooltipOf (const juce::Identifier& parameter)
    {
        return dynamic_cast<juce::SettableTooltipClient&> (controlOf (parameter)).getTooltip();
    }

    juce::File writeSyx (const juce::MemoryBlock& bytes, const juce::String& name)
    {
        const auto file = library.folder.getChildFile (name);
        file.replaceWithData (bytes.getData(), bytes.getSize());
        return file;
    }

    juce::MemoryBlock uploadBytes()
    {
        return frameConfigurationMessages (buildConfigurationMessages (sysex::deviceCode, state.tree));
    }

    testing_support::TemporaryLibrary library;
    RecordingMidiOutputs outputs;
    MainComponent main{outputs, library.folder};
    Vaxo& editor = *main.getEditor();
    ControllerState& state = main.getControllerState();
    PresetBar& bar = editor.topBar.getPresetBar();
};

bool isBankParameter (const juce::Identifier& parameter)
{
    return std::find (ids::globalIds.begin(), ids::globalIds.end(), parameter) == ids::globalIds.end();
}

int bankOf (const juce::Identifier& parameter) { return isBankParameter (parameter) ? 0 : ids::globalBank; }

// At 14-bit a range thumb shows the value its two parts make, not either part.
bool isRangeAt14Bit (const juce::Identifier& parameter, bool is14Bit)
{
    return is14Bit && std::find (ids::faderCc14b.begin(), ids::faderCc14b.end(), parameter) == ids::faderCc14b.end();
}

// Every parameter a control shows, with the resolution at which it shows.
std::vector<std::pair<juce::Identifier, bool>> shownParameters()
{
    std::vector<std::pair<juce::Identifier, bool>> shown;
    for (const auto& parameter : ids::globalIds)
        shown.emplace_back (parameter, false);

    for (size_t n = 0; n < 4; ++n)
    {
        for (const auto& parameter : {ids::faderCc[n], ids::buttonCc[n], ids::maxMsb[n], ids::minMsb[n]})
            shown.emplace_back (parameter, false);
        for (const auto& parameter :
             {ids::faderCc14b[n], ids::maxMsb[n], ids::minMsb[n], ids::maxLsb[n], ids::minLsb[n]})
            shown.emplace_back (parameter, true);
    }
    return shown;
}

// Values at and beyond the range, as a preset file holds them, and whether the control offers each.
std::vector<std::pair<juce::String, bool>> valuesAtAndBeyond (const controlRanges::Range& range)
{
    std::vector<std::pair<juce::String, bool>> values{
        {juce::String (range.lowest), true},
        {juce::String (range.highest) + ".0", true}, // a double as the editor saves it
        {juce::String (range.lowest - 1), false},
        {juce::String (range.highest + 1), false},
        {"-7", false},
        {"99999999999", false},
        {juce::String (range.lowest) + ".5", false},
        {"abc", false},
        {"1e2", false},
    };

    if (range.step > 1)
        values.emplace_back (juce::String (range.lowest + 1), false);

    return values;
}

void expectMarkNames (const juce::String& tooltip, const juce::Identifier& parameter, const juce::var& value)
{
    EXPECT_TRUE (tooltip.startsWith (controlRanges::valueText (value))) << tooltip;
    EXPECT_TRUE (tooltip.contains (controlRanges::describe (*controlRanges::rangeOf (parameter)))) << tooltip;
    EXPECT_TRUE (tooltip.contains (controlRanges::controlName (parameter))) << tooltip;
}
} // namespace

//==============================================================================
TEST (ControlRanges, SayWhichValuesEachControlOffers)
{
    using controlRanges::offers;
    const controlRanges::Range channel{0, 16}, screen{1, 100, 3};

    const struct
    {
        juce::var value;
        bool onChannel, onScreen;
    } cases[] = {
        {0, true, false},
        {16, true, true},
        {17, false, false},
        {-1, false, false},
        {1, true, true},
        {4, true, true},
        {2, true, false},
        {100, false, true},
        {99, false, false},
        {16.0, true, true},
        {15.5, false, false},
        {"16", true, true},
        {" 16 ", true, true},
        {"16.0", true, true},
        {"+16", false, false},
        {"0x10", false, false},
        {"16abc", false, false},
        {"", false, false},
        {true, true, true},
        {"true", false, false},
        {(juce::int64) 1 << 40, false, false},
        {std::numeric_limits<double>::quiet_NaN(), false, false},
        {std::numeric_limits<double>::infinity(), false, false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.value.toString());
        EXPECT_EQ (offers (channel, c.value), c.onChannel);
        EXPECT_EQ (offers (screen, c.value), c.onScreen);
    }

    EXPECT_EQ (controlRanges::describeProblem (ids::channel_select, 127),
               juce::String::fromUTF8 ("127 is outside 0\xe2\x80\x93"
                                       "16 of MIDI CH"));
    EXPECT_EQ (controlRanges::describeProblem (ids::screen_brightness, 2),
               juce::String::fromUTF8 ("2 is not one of 1, 4, 7 \xe2\x80\xa6 100 of display brightness"));
    EXPECT_EQ (controlRanges::describeProblem (ids::fader1_cc, "abc"),
               juce::String::fromUTF8 ("\"abc\" is not one of 0\xe2\x80\x93"
                                       "119 of F1 CC (7-bit)"));
    EXPECT_TRUE (controlRanges::describeProblem (ids::fader1_text, 127).isEmpty());
    EXPECT_TRUE (controlRanges::describeProblem (ids::fader1_cc, juce::var::undefined()).isEmpty());
}

//==============================================================================
// A preset file may hold any value: each control shows the value as it is, marked when it does
// not offer it, with a tooltip that names value and range; the model keeps it as the file held it.
TEST_F (PresetLibraryTest, APresetFileValueBeyondItsControlIsShownAsItIsAndMarked)
{
    Program program;
    auto& manager = program.editor.topBar.getPresetManager();
    const auto file = userPresetFolder().getChildFile ("Edited.preset");

    for (const auto& [parameter, is14Bit] : shownParameters())
    {
        const auto range = *controlRanges::rangeOf (parameter);
        const auto bank = bankOf (parameter);

        for (const auto& [text, offered] : valuesAtAndBeyond (range))
        {
            SCOPED_TRACE (parameter.toString() + " = " + text + (is14Bit ? " at 14-bit" : ""));

            // Written into the file as an edited file holds it, past the model: juce::var finds
            // some texts equal to the number stored ("abc" to 0), and a write would keep the number.
            DefaultModel model;
            const auto set = [&model] (const juce::Identifier& p, int b, const juce::String& v)
            {
                model.state.tree.getChildWithName (ids::listTypes[(size_t) b])
                    .getChildWithProperty (ids::id, p.toString())
                    .setProperty (ids::value, v, nullptr);
            };
            set (ids::midi14BitToggle, ids::globalBank, is14Bit ? "1" : "0");
            set (parameter, bank, text);
            ASSERT_TRUE (savePresetToFile (model.state.tree, file));
            manager.loadPreset (manager.makePresetInfo (file), program.state.tree);

            EXPECT_EQ (program.state.getParameter (parameter, bank).toString(), text);
            const auto& control = program.controlOf (parameter);
            EXPECT_EQ (valueMarks::isMarked (control), !offered);

            if (auto* button = dynamic_cast<const juce::Button*> (&control))
            {
                // The toggle is on as the unit receives the value: "abc" and 0.5 are 0 to it.
                EXPECT_EQ (button->getToggleState(), controlRanges::wholeNumberAsSent (text) != 0);
            }
            else if (offered && !isRangeAt14Bit (parameter, is14Bit))
            {
                EXPECT_TRUE (program.shownBy (parameter).startsWith (juce::String (text.getIntValue())))
                    << program.shownBy (parameter);
            }
            else if (!isRangeAt14Bit (parameter, is14Bit))
            {
                EXPECT_TRUE (program.shownBy (parameter).startsWith (controlRanges::valueText (text)))
                    << program.shownBy (parameter);
            }

            if (!offered)
                expectMarkNames (program.tooltipOf (parameter), parameter, text);
        }
    }

    // A mark goes when the value is one the control offers again, and the tooltip is its own again.
    DefaultModel model;
    ASSERT_TRUE (savePresetToFile (model.state.tree, file));
    manager.loadPreset (manager.makePresetInfo (file), program.state.tree);
    EXPECT_FALSE (valueMarks::isMarked (program.editor.midiChannelSlider));
    EXPECT_TRUE (program.editor.midiChannelSlider.getTooltip().startsWith ("The MIDI channel the unit sends on: "))
        << program.editor.midiChannelSlider.getTooltip();
    EXPECT_EQ (program.shownBy (ids::channel_select), "1");
}

// Moving a marked control writes a value of its range, and the mark goes.
TEST_F (PresetLibraryTest, AMarkedControlWritesOnlyValuesOfItsRange)
{
    Program program;
    program.state.tree.getChildWithName (ids::aList)
        .getChildWithProperty (ids::id, ids::fader1_cc.toString())
        .setProperty (ids::value, "127", nullptr);
    program.state.tree.sendPropertyChangeMessage (ids::hostSetStateRequest);
    pumpMessages();

    auto& slider = program.editor.ccSliders[0];
    EXPECT_EQ (program.shownBy (ids::fader1_cc), "127 CC");
    EXPECT_TRUE (valueMarks::isMarked (slider));
    // F0, three bytes of device code, channel, resolution, four button numbers, then fader 1's CC.
    EXPECT_EQ ((int) program.uploadBytes()[10], 127) << "uploaded as stored";

    slider.setValue (slider.getValue() - 1, juce::sendNotificationSync);
    EXPECT_EQ ((int) program.state.getParameter (ids::fader1_cc, 0), 118);
    EXPECT_FALSE (valueMarks::isMarked (slider));
    EXPECT_EQ (program.shownBy (ids::fader1_cc), "118 CC");
}

//==============================================================================
namespace
{
// A .syx made by the encoder from a factory model with one value set, its display message then
// given the two brightness bytes.
juce::MemoryBlock syxWith (const juce::Identifier& parameter, int value, bool is14Bit, int screenByte = 127,
                           int ledByte = 127)
{
    DefaultModel model;
    model.state.setParameter (ids::midi14BitToggle, is14Bit, ids::globalBank);
    model.state.setParameter (parameter, value, bankOf (parameter));
    auto bytes = frameConfigurationMessages (buildConfigurationMessages (sysex::deviceCode, model.state));
    auto* data = static_cast<juce::uint8*> (bytes.getData());
    data[bytes.getSize() - 3] = (juce::uint8) screenByte;
    data[bytes.getSize() - 2] = (juce::uint8) ledByte;
    return bytes;
}

enum class Door
{
    import,
    history
};
} // namespace

// A .syx holds what was uploaded, so it may hold any byte the encoder makes. Imported or loaded
// from the upload history, each byte becomes the value nearest its control's range that encodes to
// it; one that lies beyond the range is kept, shown marked and named in the load's alert, and the
// configuration uploads as the very bytes of the file.
TEST_F (PresetLibraryTest, ASyxValueBeyondItsControlIsKeptShownMarkedAndNamed)
{
    const struct
    {
        const char* what;
        juce::Identifier parameter;
        int byte;
        bool is14Bit;
        int screenByte, ledByte;
        juce::var expected; // the value the model holds afterwards
        bool offered;
    } cases[] = {
        {"channel 0", ids::channel_select, 0, false, 127, 127, 0, true},
        {"channel 16", ids::channel_select, 16, false, 127, 127, 16, true},
        {"channel 17", ids::channel_select, 17, false, 127, 127, 17, false},
        {"channel 127", ids::channel_select, 127, false, 127, 127, 127, false},
        {"7-bit CC 119", ids::fader2_cc, 119, false, 127, 127, 119, true},
        {"7-bit CC 120", ids::fader2_cc, 120, false, 127, 127, 120, false},
        {"7-bit CC 127", ids::fader2_cc, 127, false, 127, 127, 127, false},
        {"14-bit CC 31", ids::fader3_cc_14b, 31, true, 127, 127, 31, true},
        {"14-bit CC 32", ids::fader3_cc_14b, 32, true, 127, 127, 32, false},
        {"button 127", ids::button4_cc, 127, false, 127, 127, 127, true},
        {"range 127", ids::max1_lsb, 127, true, 127, 127, 127, true},
        {"view 1", ids::default_view, 1, false, 127, 127, 1, true},
        {"view 2", ids::default_view, 2, false, 127, 127, 2, false},
        {"view 127", ids::default_view, 127, false, 127, 127, 127, false},
        {"display byte 4", ids::screen_brightness, 0, false, 4, 127, 1, true},
        {"display byte 127", ids::screen_brightness, 0, false, 127, 127, 100, true},
        {"display byte 0", ids::screen_brightness, 0, false, 0, 127, -1.62, false},
        {"display byte 3", ids::screen_brightness, 0, false, 3, 127, 0.8, false},
        {"display byte 5", ids::screen_brightness, 0, false, 5, 127, 2, false},
        {"button LEDs byte 1", ids::led_brightness, 0, false, 127, 1, 1, true},
        {"button LEDs byte 0", ids::led_brightness, 0, false, 127, 0, 0.78, false},
        {"button LEDs byte 4", ids::led_brightness, 0, false, 127, 4, 3.93, false},
    };

    for (auto door : {Door::import, Door::history})
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.what) + (door == Door::import ? " imported" : " from the history"));
            const auto isBrightness = c.parameter == ids::screen_brightness || c.parameter == ids::led_brightness;
            const auto bytes = syxWith (isBrightness ? ids::channel_select : c.parameter, isBrightness ? 1 : c.byte,
                                        c.is14Bit, c.screenByte, c.ledByte);

            Program program;
            if (door == Door::import)
            {
                program.bar.importSyx (program.writeSyx (bytes, "from a friend.syx"));
            }
            else
            {
                const auto folder = UploadHistory::folderIn (program.library.folder);
                folder.createDirectory();
                const auto file = folder.getChildFile (UploadHistory::fileNameFor (juce::Time (1000), "Live"));
                file.replaceWithData (bytes.getData(), bytes.getSize());
                program.bar.loadUpload (UploadHistory::parseFileName (file));
            }
            pumpMessages();

            const auto bank = bankOf (c.parameter);
            const auto stored = program.state.getParameter (c.parameter, bank);
            EXPECT_EQ ((double) stored, (double) c.expected);
            EXPECT_EQ (program.uploadBytes(), bytes) << "the unit receives what the file holds";
            EXPECT_EQ (valueMarks::isMarked (program.controlOf (c.parameter)), !c.offered);

            const auto alerts = openAlertTexts();
            if (c.offered)
            {
                EXPECT_TRUE (alerts.isEmpty()) << alerts.joinIntoString ("\n");
                continue;
            }

            const auto problem = controlRanges::describeProblem (c.parameter, stored);
            expectMarkNames (program.tooltipOf (c.parameter), c.parameter, stored);
            ASSERT_EQ (alerts.size(), 1);
            EXPECT_TRUE (alerts[0].startsWith ("Values outside their controls. ")) << alerts[0];
            EXPECT_TRUE (alerts[0].contains (problem + (bank == ids::globalBank ? "" : " in bank A"))) << alerts[0];
        }
    }
}

// The case the history load got wrong: a unit sent channel 127 shows 127, not 16.
TEST_F (PresetLibraryTest, AnUploadOfChannel127ShowsChannel127)
{
    Program program;
    const auto folder = UploadHistory::folderIn (program.library.folder);
    folder.createDirectory();
    const auto file = folder.getChildFile (UploadHistory::fileNameFor (juce::Time (1000), "Live"));
    const auto bytes = syxWith (ids::channel_select, 127, false);
    file.replaceWithData (bytes.getData(), bytes.getSize());

    program.bar.loadUpload (UploadHistory::parseFileName (file));
    pumpMessages();

    EXPECT_EQ (program.shownBy (ids::channel_select), "127");
    EXPECT_EQ (program.tooltipOf (ids::channel_select).upToFirstOccurrenceOf ("\n", false, false),
               juce::String::fromUTF8 ("127 is outside 0\xe2\x80\x93"
                                       "16 of MIDI CH"));
    EXPECT_EQ (program.editor.midiChannelSlider.findColour (juce::Slider::textBoxTextColourId), valueMarks::markColour);
}

//==============================================================================
// The clipboard is a door of our own: what a control cannot offer is refused, named with its
// range, and nothing is pasted.
TEST_F (PresetLibraryTest, TheClipboardRefusesValuesTheControlsDoNotOffer)
{
    if (!testing_support::displayAvailable())
        GTEST_SKIP() << "no X display to show the editor on";
    Program program;
    ASSERT_TRUE (testing_support::showOnDesktop (program.main));
    auto& editor = program.editor;
    ASSERT_TRUE (chooseFromMenuOf (editor.controlLabels[0], {"Copy"}));
    const auto fader = juce::SystemClipboard::getTextFromClipboard();
    ASSERT_TRUE (chooseFromMenuOf (editor.controlLabels[4], {"Copy"}));
    const auto button = juce::SystemClipboard::getTextFromClipboard();
    ASSERT_TRUE (chooseFromMenuOf (editor.bankButtons[0], {"Copy bank"}));
    const auto bank = juce::SystemClipboard::getTextFromClipboard();

    // Where Paste is chosen (F3, B2, bank B), and a copy for which the menu offers it: the text
    // of a case comes onto the clipboard while the menu is open, as when another program copies it.
    struct Paste
    {
        juce::Component& target;
        const char* item;
        juce::String offeredFor;
    };
    const Paste intoFader{editor.controlLabels[2], "Paste", fader};
    const Paste intoButton{editor.controlLabels[5], "Paste", button};
    const Paste intoBank{editor.bankButtons[1], "Paste bank", bank};
    const auto dash = juce::String::fromUTF8 ("\xe2\x80\x93");

    const struct
    {
        const char* what;
        juce::String text;
        Paste paste;
        juce::String refusal; // empty: pasted
    } cases[] = {
        {"CC 119", fader.replace ("cc = 16\n", "cc = 119\n"), intoFader, {}},
        {"CC 120", fader.replace ("cc = 16\n", "cc = 120\n"), intoFader,
         "\"cc\" is 120, outside 0" + dash + "119 of the fader's CC (7-bit)"},
        {"CC 127", fader.replace ("cc = 16\n", "cc = 127\n"), intoFader, "is 127, outside 0" + dash + "119"},
        {"CC -1", fader.replace ("cc = 16\n", "cc = -1\n"), intoFader, "is -1, outside 0" + dash + "119"},
        {"14-bit CC 31", fader.replace ("cc_14b = 0", "cc_14b = 31"), intoFader, {}},
        {"14-bit CC 32", fader.replace ("cc_14b = 0", "cc_14b = 32"), intoFader,
         "\"cc_14b\" is 32, outside 0" + dash + "31 of the fader's CC (14-bit)"},
        {"MAX 128", fader.replace ("max_msb = 127", "max_msb = 128"), intoFader, "is 128, outside 0" + dash + "127"},
        {"MIN 127", fader.replace ("min_lsb = 0", "min_lsb = 127"), intoFader, {}},
        {"a huge number", fader.replace ("cc = 16\n", "cc = 99999999999999999999\n"), intoFader,
         "is 99999999999999999999, outside"},
        {"a fraction", fader.replace ("cc = 16\n", "cc = 1.5\n"), intoFader, "needs a whole number"},
        {"note 127", button.replace ("number = 0", "number = 127"), intoButton, {}},
        {"note 128", button.replace ("number = 0", "number = 128"), intoButton,
         "\"number\" is 128, outside 0" + dash + "127 of the button's NOTE"},
        {"bank CC 120", bank.replace ("fader3_cc = 18", "fader3_cc = 120"), intoBank,
         "\"fader3_cc\" is 120, outside 0" + dash + "119 of F3 CC (7-bit)"},
        {"bank 14-bit CC 40", bank.replace ("fader4_cc_14b = 3", "fader4_cc_14b = 40"), intoBank, "of F4 CC (14-bit)"},
        {"a name of 256 characters",
         fader.replace ("\"unset\"", "\"" + juce::String::repeatedString ("n", 256) + "\""),
         intoFader,
         {}},
        {"a name of 257 characters", fader.replace ("\"unset\"", "\"" + juce::String::repeatedString ("n", 257) + "\""),
         intoFader, "holds 257 characters; a name holds at most 256"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ASSERT_TRUE (c.text != fader || c.refusal.isEmpty()) << "the case changes the copy";
        const auto before = program.state.tree.createCopy();
        juce::SystemClipboard::copyTextToClipboard (c.paste.offeredFor);
        testing_support::rightClick (c.paste.target);
        juce::SystemClipboard::copyTextToClipboard (c.text);
        ASSERT_TRUE (testing_support::chooseMenuItem (c.paste.item));
        pumpMessages();

        const auto alerts = openAlertTexts();
        if (c.refusal.isEmpty())
        {
            EXPECT_TRUE (alerts.isEmpty()) << alerts.joinIntoString ("\n");
            program.main.getUndoManager().undo();
        }
        else
        {
            ASSERT_EQ (alerts.size(), 1);
            EXPECT_TRUE (alerts[0].contains (c.refusal)) << alerts[0];
            EXPECT_TRUE (program.state.tree.isEquivalentTo (before)) << "nothing pasted";
            dismissAlerts();
        }
    }
}

// A paste replaces a value its control does not offer, also one that reads as the number pasted.
TEST_F (PresetLibraryTest, APasteReplacesAValueItsControlDoesNotOffer)
{
    if (!testing_support::displayAvailable())
        GTEST_SKIP() << "no X display to show the editor on";
    Program program;
    ASSERT_TRUE (testing_support::showOnDesktop (program.main));
    ASSERT_TRUE (chooseFromMenuOf (program.editor.controlLabels[5], {"Copy"})); // B2: number = 1
    program.state.tree.getChildWithName (ids::aList)
        .getChildWithProperty (ids::id, ids::button1_cc.toString())
        .setProperty (ids::value, "1abc", nullptr);
    ASSERT_TRUE (valueMarks::isMarked (program.editor.ccSliders[4]));

    ASSERT_TRUE (chooseFromMenuOf (program.editor.controlLabels[4], {"Paste"}));
    pumpMessages();

    EXPECT_EQ (program.state.getParameter (ids::button1_cc, 0).toString(), "1");
    EXPECT_FALSE (valueMarks::isMarked (program.editor.ccSliders[4]));
    EXPECT_EQ (program.shownBy (ids::button1_cc), "1 NOTE");
}

// A pasted name loses what a preset file cannot hold, like a typed one, and the preset saved
// afterwards loads again.
TEST_F (PresetLibraryTest, APastedNameLosesWhatAPresetCannotHold)
{
    if (!testing_support::displayAvailable())
        GTEST_SKIP() << "no X display to show the editor on";
    Program program;
    ASSERT_TRUE (testing_support::showOnDesktop (program.main));
    ASSERT_TRUE (chooseFromMenuOf (program.editor.controlLabels[0], {"Copy"}));
    const auto copied = juce::SystemClipboard::getTextFromClipboard();
    juce::SystemClipboard::copyTextToClipboard (
        copied.replace ("\"unset\"", "\"Kick\\u0001\\u001b[2J\\ud800\\uffff\\t!\""));

    ASSERT_TRUE (chooseFromMenuOf (program.editor.controlLabels[1], {"Paste"}));
    pumpMessages();

    EXPECT_TRUE (openAlertTexts().isEmpty());
    EXPECT_EQ (program.state.getParameter (ids::fader2_text, 0).toString(), "Kick[2J\t!");

    const auto file = userPresetFolder().getChildFile ("Pasted.preset");
    ASSERT_TRUE (presetFile::save (program.state.tree, file).wasOk());
    EXPECT_EQ (presetFile::load (file, ids::root)
                   .getChildWithName (ids::aList)
                   .getChildWithProperty (ids::id, ids::fader2_text.toString())[ids::value]
                   .toString(),
               "Kick[2J\t!");
}
