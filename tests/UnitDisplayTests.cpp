// What the unit's display will show of the names: the preview on the faceplate's display, which
// must say exactly what the upload sends, and name fields that keep a long name on one line.
#include "app/MainComponent.h"
#include "device/ConfigurationMessages.h"
#include "editor/Vaxo.h"
#include "model/Identifiers.h"
#include "support/RecordingMidiOutputs.h"
#include "support/TemporaryLibrary.h"
#include "support/TestHelpers.h"

#include <gtest/gtest.h>

using testing_support::pumpMessages;

namespace
{
class UnitDisplayTest : public ::testing::Test
{
protected:
    void SetUp() override { pumpMessages(); }

    void setName (int fader, const juce::String& name, int bank = 0)
    {
        state.setParameter (ids::faderText[(size_t) fader], name, bank);
        pumpMessages();
    }

    void chooseView (bool names)
    {
        editor.viewButtons[names ? 1 : 0].triggerClick();
        pumpMessages();
    }

    // The preview of the unit's display, found as any child of the editor is.
    UnitDisplayPreview& preview()
    {
        auto* found = dynamic_cast<UnitDisplayPreview*> (editor.findChildWithID ("unitDisplayPreview"));
        jassert (found != nullptr);
        return *found;
    }

    // The five characters the texts message carries for a fader of a bank.
    juce::String sentText (int fader, int bank)
    {
        const auto texts = buildConfigurationMessages (sysex::deviceCode, state)[1];
        const auto start = (size_t) (bank * 4 + fader) * (size_t) sysex::textFieldLength;
        juce::String sent;
        for (size_t i = start; i < start + (size_t) sysex::textFieldLength; ++i)
            sent += (juce::juce_wchar) texts[i];
        return sent;
    }

    testing_support::TemporaryLibrary library;
    RecordingMidiOutputs outputs;
    MainComponent main{outputs, library.folder};
    Vaxo& editor = *main.getEditor();
    ControllerState& state = main.getControllerState();
};
} // namespace

TEST_F (UnitDisplayTest, ThePreviewShowsTheFiveCharactersTheUnitReceives)
{
    struct Case
    {
        const char* name; // UTF-8
        const char* shown;
        std::array<bool, 5> replaced;
        int numCut;
    };

    const Case cases[] = {
        {"Pad", "Pad  ", {}, 0},
        {"Volume", "Volum", {}, 1},
        {"L\xc3\xa4uft", "L?uft", {false, true, false, false, false}, 0},
        {"", "     ", {}, 0},
        {"unset", "unset", {}, 0},
        {"\xc3\xa9t\xc3\xa9 \xe2\x80\x94 long", "?t? ?", {true, false, true, false, true}, 5},
        {"Tab\there", "Tab?h", {false, false, false, true, false}, 3},
        {"  x", "  x  ", {}, 0},
    };

    chooseView (true);
    editor.bankButtons[2].triggerClick();
    pumpMessages();

    for (const auto& c : cases)
    {
        const auto name = juce::String::fromUTF8 (c.name);
        SCOPED_TRACE (name);

        const auto shown = unitDisplayText (name);
        EXPECT_EQ (shown.characters, c.shown);
        EXPECT_EQ (shown.replaced, c.replaced);
        EXPECT_EQ (shown.numCut, c.numCut);

        // The preview and the upload agree, character for character.
        setName (1, name, 2);
        EXPECT_EQ (preview().getShownText (1), c.shown);
        EXPECT_EQ (sentText (1, 2), c.shown);

        // The tooltip says what happens to the name.
        const auto tip = preview().getTooltip();
        EXPECT_EQ (tip.contains ("cut"), c.numCut > 0) << tip;
        EXPECT_EQ (tip.contains ("sent as \"?\""),
                   std::find (c.replaced.begin(), c.replaced.end(), true) != c.replaced.end())
            << tip;
    }
}

TEST_F (UnitDisplayTest, ThePreviewFollowsTheViewTheBankAndTheResolution)
{
    setName (0, "Kick", 1);
    setName (3, "Snare", 1);

    chooseView (false);
    editor.bankButtons[1].triggerClick();
    pumpMessages();
    EXPECT_EQ (preview().getContent().bankName, "B");
    EXPECT_EQ (preview().getShownText (0), "20   ");
    EXPECT_EQ (preview().getShownText (3), "23   ");

    chooseView (true);
    EXPECT_EQ (preview().getShownText (0), "Kick ");
    EXPECT_EQ (preview().getShownText (3), "Snare");

    // At 14-bit the faders send their 14-bit controllers.
    chooseView (false);
    editor.resolutionButtons[1].triggerClick();
    pumpMessages();
    EXPECT_EQ (preview().getShownText (0), "4    ");

    editor.bankButtons[3].triggerClick();
    pumpMessages();
    EXPECT_EQ (preview().getContent().bankName, "D");
    EXPECT_EQ (preview().getShownText (2), "14   ");
}

TEST_F (UnitDisplayTest, ALongNameStaysOnOneLineAndEndsInAnEllipsis)
{
    editor.setSize (800, 600);
    auto& field = editor.textEditors[0];

    setName (0, "Unset");
    EXPECT_FALSE (field.isShownShortened());

    const juce::String longName{"Filter cutoff frequency of the lead synthesiser"};
    setName (0, longName);
    EXPECT_EQ (field.getText(), longName) << "the field holds the whole name";
    EXPECT_TRUE (field.isShownShortened());
    EXPECT_LE (field.getTextHeight(), juce::roundToInt (field.getFont().getHeight() * 1.5f)) << "one line";

    // Leaving the field without typing keeps the whole name in the model.
    field.grabKeyboardFocus();
    juce::Component::unfocusAllComponents();
    pumpMessages();
    EXPECT_EQ (state.getParameter (ids::fader1_text, 0).toString(), longName);
}
