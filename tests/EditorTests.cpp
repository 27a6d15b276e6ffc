/*
 * Exercises the controller editor through the program's main component, built over a temporary
 * library and in-memory MIDI outputs. Tests drive the editor by button clicks, slider and text
 * changes, and key and mouse events, then check two things: where components land, and which
 * parameters the shared ControllerState tree receives. WriteRecorder listens to that tree and logs
 * each write in order, so a test can assert exactly what one gesture wrote. Every action is
 * followed by pumping the message loop, so asynchronous updates settle before assertions.
 * ShownEditorTest puts the component in a real window for focus-dependent tests, while the layout
 * and binding tests use EditorLayout and ControlBinding with no window at all.
 */
#include "app/MainComponent.h"
#include "editor/ControlBinding.h"
#include "editor/EditorLayout.h"
#include "editor/ValueMarks.h"
#include "editor/Vaxo.h"
#include "model/ControllerState.h"
#include "model/Defaults.h"
#include "model/Identifiers.h"
#include "presets/PresetFile.h"
#include "support/DefaultModel.h"
#include "support/Display.h"
#include "support/RecordingMidiOutputs.h"
#include "support/TemporaryLibrary.h"
#include "support/TestHelpers.h"
#include "support/UserActions.h"

#include <gtest/gtest.h>

#include <cmath>

#include <string>
#include <vector>

namespace
{
using testing_support::pumpMessages;

// Every parameter write, in order, as "identifier=value". A write re-appends its node to the list,
// so child additions of parameter nodes are exactly the writes, whether or not the value changed.
class WriteRecorder final : public juce::ValueTree::Listener
{
public:
    // Registers on construction and unregisters on destruction. The watched tree is held by
    // reference, so a recorder must be scoped inside the test that owns the tree, as every use
    // here is.
    explicit WriteRecorder (juce::ValueTree& treeToWatch) : tree (treeToWatch) { tree.addListener (this); }
    ~WriteRecorder() override { tree.removeListener (this); }

    // Only children carrying an identifier count as writes; any other node added to the tree is
    // ignored.
    void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree& child) override
    {
        if (child.hasProperty (ids::id))
            writes.push_back ((child[ids::id].toString() + "=" + asText (child[ids::value])).toStdString());
    }

    // A write of an equal value keeps the stored one, so 0 may still be held as 0.0: numbers are
    // compared by value.
    static juce::String asText (const juce::var& value)
    {
        // Strings pass through untouched, so names such as " Snare " keep their spaces in the
        // recorded text.
        if (value.isString())
            return value.toString();
        // Whole numbers print without a fraction: 64.0 and 64 both give "64", while 0.5 stays
        // "0.5". A bool var converts to 1.0 or 0.0, which is why toggles record as "=1" or "=0".
        const auto number = (double) value;
        return number == std::floor (number) ? juce::String ((juce::int64) number) : juce::String (number);
    }

    // The tree whose child additions are watched; it must outlive the recorder.
    juce::ValueTree& tree;
    // One "identifier=value" entry per write, in the order the tree reported them, duplicates
    // included.
    std::vector<std::string> writes;
};

// triggerClick delivers the click through the message queue, so the loop is pumped before the
// caller inspects the result.
void click (juce::Button& button)
{
    button.triggerClick();
    pumpMessages();
}

// The program's content component with its editor, fed by in-memory MIDI outputs. Once the
// message loop has run, the start-up messages of the range sliders have been handled.
class EditorTest : public ::testing::Test
{
protected:
    // Starting from a settled loop means a WriteRecorder created later in a test sees only that
    // test's own writes.
    void SetUp() override { pumpMessages(); }

    // Members are built in declaration order, so the library and outputs exist before
    // MainComponent is constructed from them.
    testing_support::TemporaryLibrary library;
    RecordingMidiOutputs outputs;
    MainComponent main{outputs, library.folder};
    // editor and state are references into main, taken once main is fully built.
    Vaxo& editor = *main.getEditor();
    ControllerState& state = main.getControllerState();
};

// The same, shown in a window, for tests that need keyboard focus and real mouse presses.
class ShownEditorTest : public EditorTest
{
protected:
    // Skips the whole test when no display exists; a skip or failed assertion in SetUp stops the
    // test body from running.
    void SetUp() override
    {
        if (!testing_support::displayAvailable())
            GTEST_SKIP() << "no X display to show the editor on";

        // The order matters: the component must be visible, then gets a peer from addToDesktop,
        // then asks for focus through toFront.
        main.setVisible (true);
        main.addToDesktop (0);
        main.toFront (true);
        ASSERT_NE (main.getPeer(), nullptr);
        // Waits for the window to gain focus, because key presses sent through the peer only reach
        // a focused component tree.
        ASSERT_TRUE (testing_support::runMessageLoopUntil ([this] { return main.getPeer()->isFocused(); }));
    }

    void TearDown() override
    {
        // A skipped test never added the component to the desktop, so removal is conditional.
        if (main.isOnDesktop())
            main.removeFromDesktop();
    }

    // A left-button press and release at a point of a component, delivered through the window
    // as the windowing system would deliver it.
    void pressAndRelease (juce::Component& target, juce::Point<int> localPoint)
    {
        // The peer belongs to main, so the event position has to be given in main's coordinates.
        auto* peer = main.getPeer();
        // Converts the point from the target's local space into main's space; for example, a point
        // in a slider becomes its offset within the whole editor.
        const auto position = main.getLocalPoint (&target, localPoint).toFloat();
        const auto now = juce::Time::currentTimeMillis();
        // The press carries the left-button modifier; the release at the same point 50 ms later
        // carries none. The peer reads that pair as a click with no drag.
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position,
                                juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                now);
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, juce::ModifierKeys(),
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                now + 50);
        pumpMessages();
    }

    void press (const juce::KeyPress& key)
    {
        // The peer routes the key to whichever component currently holds keyboard focus.
        main.getPeer()->handleKeyPress (key);
        pumpMessages();
    }

    void type (const juce::String& text)
    {
        // Each character becomes a key press whose key code and text character are both that
        // character, with no modifiers, just as a typed key would arrive.
        for (auto character : text)
            main.getPeer()->handleKeyPress (juce::KeyPress ((int) character, {}, character));
        pumpMessages();
    }

    // Ctrl+Z undoes; the redo variant below uses Ctrl+Shift+Z, with a capital letter.
    void undoKey() { press (juce::KeyPress ('z', juce::ModifierKeys::ctrlModifier, 0)); }
    void redoKey()
    {
        press (juce::KeyPress ('Z', juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier, 0));
    }
};

// getParameter returns a var; the cast to int lets comparisons with literals work whether the tree
// stores an int or a double.
int intParameter (ControllerState& state, const juce::Identifier& parameter, int bank)
{
    return (int) state.getParameter (parameter, bank);
}
} // namespace

//==============================================================================
TEST_F (EditorTest, LayoutAt800x600)
{
    // Each case pairs a live editor component with the bounds it must have.
    struct Case
    {
        const char* name;
        juce::Component& component;
        juce::Rectangle<int> bounds;
    };

    // The editor is checked at its starting size of 800 x 600, as the top bar's full 800-pixel
    // width shows.
    const Case cases[] = {
        {"top bar", editor.topBar, {0, 0, 800, 30}},
        {"UPLOAD", editor.uploadButton, {560, 54, 80, 45}},
        {"RESET", editor.resetButton, {680, 54, 80, 45}},
        {"bank A", editor.bankButtons[0], {40, 54, 50, 45}},
        {"bank B", editor.bankButtons[1], {90, 54, 50, 45}},
        {"bank C", editor.bankButtons[2], {140, 54, 50, 45}},
        {"bank D", editor.bankButtons[3], {190, 54, 50, 45}},
        {"7-bit", editor.resolutionButtons[0], {140, 150, 50, 24}},
        {"14-bit", editor.resolutionButtons[1], {190, 150, 50, 24}},
        {"CC", editor.viewButtons[0], {140, 186, 50, 24}},
        {"Name", editor.viewButtons[1], {190, 186, 50, 24}},
        {"MIDI channel", editor.midiChannelSlider, {360, 54, 80, 45}},
        {"B1 controller", editor.ccSliders[4], {40, 249, 80, 45}},
        {"F3 controller", editor.ccSliders[2], {560, 384, 80, 45}},
    };

    for (const auto& c : cases)
    {
        // Labels any failure with the case name, since the loop body is shared.
        SCOPED_TRACE (c.name);
        EXPECT_EQ (c.component.getBounds(), c.bounds);
    }

    // The faceplate keeps its minimum box (228.86 x 375 at this height), centred in the area
    // below the top tenth.
    const auto plate = editor.faceplate.getBounds();
    // The faceplate's width comes from a fractional box, so it is allowed one pixel of rounding.
    // Its centre Y of 330 is the midpoint of the area running from 60 to 600.
    EXPECT_NEAR (plate.getWidth(), 228.86, 1.0);
    EXPECT_EQ (plate.getHeight(), 375);
    EXPECT_NEAR (plate.getCentreX(), 400, 1);
    EXPECT_NEAR (plate.getCentreY(), (60 + 600) / 2, 1);
}

// Where each control stands, from the editor's size alone: at 800 x 600 every place the fractions
// give in whole pixels, and at 3200 x 2400, where every fraction gives whole pixels, all of them.
TEST (EditorLayoutTest, PlacesEveryControlByTheFractionsOfItsSize)
{
    using R = juce::Rectangle<int>;
    // place is a plain function pointer, so the captureless lambdas in the table convert to it.
    // Each entry picks one rectangle out of a layout.
    struct Case
    {
        const char* name;
        R (*place) (const EditorLayout&);
        R at800x600, at3200x2400;
    };

    // Each rectangle is a fixed fraction of the size. Bank A's y is 0.09 of the height, giving 54
    // at 600 and 216 at 2400; its width is 0.0625 of the width, giving 50 at 800 and 200 at 3200.
    // An empty 800 x 600 entry means that place is checked only at the large size.
    const Case cases[] = {
        {"top bar", [] (const EditorLayout& l) { return l.topBar; }, {0, 0, 800, 30}, {0, 0, 3200, 120}},
        {"bank A", [] (const EditorLayout& l) { return l.bankButtons[0]; }, {40, 54, 50, 45}, {160, 216, 200, 180}},
        {"bank B", [] (const EditorLayout& l) { return l.bankButtons[1]; }, {90, 54, 50, 45}, {360, 216, 200, 180}},
        {"bank C", [] (const EditorLayout& l) { return l.bankButtons[2]; }, {140, 54, 50, 45}, {560, 216, 200, 180}},
        {"bank D", [] (const EditorLayout& l) { return l.bankButtons[3]; }, {190, 54, 50, 45}, {760, 216, 200, 180}},
        {"BANK", [] (const EditorLayout& l) { return l.bankLabel; }, {60, 90, 160, 60}, {240, 360, 640, 240}},
        {"MIDI channel",
         [] (const EditorLayout& l) { return l.midiChannelSlider; },
         {360, 54, 80, 45},
         {1440, 216, 320, 180}},
        {"MIDI CH", [] (const EditorLayout& l) { return l.midiChannelLabel; }, {}, {1440, 414, 320, 90}},
        {"UPLOAD", [] (const EditorLayout& l) { return l.uploadButton; }, {560, 54, 80, 45}, {2240, 216, 320, 180}},
        {"RESET", [] (const EditorLayout& l) { return l.resetButton; }, {680, 54, 80, 45}, {2720, 216, 320, 180}},
        {"Brightness",
         [] (const EditorLayout& l) { return l.brightnessLabel; },
         {552, 108, 200, 42},
         {2208, 432, 800, 168}},
        {"display brightness",
         [] (const EditorLayout& l) { return l.screenBrightnessSlider; },
         {552, 138, 208, 42},
         {2208, 552, 832, 168}},
        {"LED brightness",
         [] (const EditorLayout& l) { return l.ledBrightnessSlider; },
         {552, 174, 208, 42},
         {2208, 696, 832, 168}},
        {"Resolution",
         [] (const EditorLayout& l) { return l.resolutionLabel; },
         {36, 150, 200, 24},
         {144, 600, 800, 96}},
        {"7-bit",
         [] (const EditorLayout& l) { return l.resolutionButtons[0]; },
         {140, 150, 50, 24},
         {560, 600, 200, 96}},
        {"14-bit",
         [] (const EditorLayout& l) { return l.resolutionButtons[1]; },
         {190, 150, 50, 24},
         {760, 600, 200, 96}},
        {"Default View",
         [] (const EditorLayout& l) { return l.defaultViewLabel; },
         {36, 186, 200, 24},
         {144, 744, 800, 96}},
        {"CC", [] (const EditorLayout& l) { return l.viewButtons[0]; }, {140, 186, 50, 24}, {560, 744, 200, 96}},
        {"Name", [] (const EditorLayout& l) { return l.viewButtons[1]; }, {190, 186, 50, 24}, {760, 744, 200, 96}},
        {"B1 name", [] (const EditorLayout& l) { return l.textEditors[4]; }, {}, {160, 897, 320, 90}},
        {"B1 controller",
         [] (const EditorLayout& l) { return l.ccSliders[4]; },
         {40, 249, 80, 45},
         {160, 996, 320, 180}},
        {"B1", [] (const EditorLayout& l) { return l.controlLabels[4]; }, {}, {160, 1194, 320, 90}},
        {"B4 controller",
         [] (const EditorLayout& l) { return l.ccSliders[7]; },
         {680, 249, 80, 45},
         {2720, 996, 320, 180}},
        {"F2 name", [] (const EditorLayout& l) { return l.textEditors[1]; }, {}, {640, 1437, 320, 90}},
        {"F3 controller",
         [] (const EditorLayout& l) { return l.ccSliders[2]; },
         {560, 384, 80, 45},
         {2240, 1536, 320, 180}},
        {"F2 controller",
         [] (const EditorLayout& l) { return l.ccSliders[1]; },
         {160, 384, 80, 45},
         {640, 1536, 320, 180}},
        {"F4", [] (const EditorLayout& l) { return l.controlLabels[3]; }, {}, {2720, 1734, 320, 90}},
        {"F1 range", [] (const EditorLayout& l) { return l.rangeSliders[0]; }, {}, {160, 1833, 320, 450}},
        {"F1 MAX", [] (const EditorLayout& l) { return l.maxLabels[0]; }, {}, {64, 1833, 320, 90}},
        {"F1 MIN", [] (const EditorLayout& l) { return l.minLabels[0]; }, {}, {256, 2193, 320, 90}},
        {"F4 range", [] (const EditorLayout& l) { return l.rangeSliders[3]; }, {}, {2720, 1833, 320, 450}},
    };

    // Both layouts are computed from sizes alone, without any components.
    const auto small = EditorLayout::forSize (800, 600), large = EditorLayout::forSize (3200, 2400);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // An empty expected rectangle at 800 x 600 marks a place whose fractions don't give whole
        // pixels there, so it is skipped.
        if (!c.at800x600.isEmpty())
        {
            EXPECT_EQ (c.place (small), c.at800x600);
        }
        EXPECT_EQ (c.place (large), c.at3200x2400);
    }

    // The faceplate's item: its minimum box keeps the drawing's proportions at 0.625 of the
    // height, in the area below the top tenth, and the faceplate lands centred in that area.
    const struct
    {
        // A reference to small or large, both of which outlive the loop.
        const EditorLayout& layout;
        float minimumWidth, minimumHeight;
        juce::Rectangle<float> area;
        juce::Point<int> centre;
    } plates[] = {
        {small, 228.86f, 375.0f, {0.0f, 60.0f, 800.0f, 540.0f}, {400, 330}},
        {large, 915.45f, 1500.0f, {0.0f, 240.0f, 3200.0f, 2160.0f}, {1600, 1320}},
    };
    for (const auto& plate : plates)
    {
        // Minimum heights are 0.625 of the height: 375 at 600 and 1500 at 2400. The widths keep
        // the same ratio to the height, 228.86 / 375 = 915.45 / 1500. The area starts a tenth of
        // the way down: y 60 at 600, y 240 at 2400.
        EXPECT_NEAR (plate.layout.faceplateMinimumSize.x, plate.minimumWidth, 0.01f);
        EXPECT_FLOAT_EQ (plate.layout.faceplateMinimumSize.y, plate.minimumHeight);
        EXPECT_EQ (plate.layout.faceplateArea, plate.area);
        // The height must match the minimum box exactly, while the width may be off by up to a
        // pixel.
        EXPECT_EQ (plate.layout.faceplate.getHeight(), (int) plate.minimumHeight);
        EXPECT_NEAR (plate.layout.faceplate.getWidth(), plate.minimumWidth, 1.0f);
        EXPECT_NEAR (plate.layout.faceplate.getCentreX(), plate.centre.x, 1);
        EXPECT_NEAR (plate.layout.faceplate.getCentreY(), plate.centre.y, 1);
        // The preview of the unit's display lies under the faceplate, centred on it.
        EXPECT_GT (plate.layout.displayPreview.getY(), plate.layout.faceplate.getBottom());
        EXPECT_NEAR (plate.layout.displayPreview.getCentreX(), plate.centre.x, 1);
    }

    // A tall, narrow editor: the faceplate takes the width between the inner columns instead.
    const auto tall = EditorLayout::forSize (800, 1000);
    // At 800 x 1000, the drawing's proportions at 0.625 of the height would give about 381 pixels
    // of width. That is more than 0.38 of the width (304), so the width limit wins.
    EXPECT_NEAR (tall.faceplateMinimumSize.x, 0.38f * 800.0f, 0.01f);
}

// The binding read both ways: the control of each parameter of the editor, and the parameters and
// section of each control.
TEST (ControlBindingTest, EachParameterHasItsControlAndEachControlItsParameters)
{
    // Supplies a state filled with default parameters for the binding to read.
    testing_support::DefaultModel model;
    // These controls are never shown; the binding only needs their identities to map parameters to
    // controls and back.
    std::array<juce::Slider, 8> cc;
    std::array<juce::Slider, 4> range;
    std::array<NameField, 8> names;
    juce::Slider channel, screen, led;
    std::array<juce::TextButton, 2> resolution, view;
    UnitDisplayPreview preview;
    const ControlBinding binding (model.state,
                                  {cc, range, names, channel, screen, led, resolution, view, preview, 119, 16383});

    // Each row gives a parameter, the control expected to hold it, and whether that control
    // belongs to the global section.
    const struct
    {
        const juce::Identifier& parameter;
        juce::Component& control;
        bool global;
    } rows[] = {
        {ids::fader1_cc, cc[0], false},
        {ids::fader4_cc_14b, cc[3], false},
        {ids::button1_cc, cc[4], false},
        {ids::button4_cc, cc[7], false},
        {ids::max1_msb, range[0], false},
        {ids::min4_lsb, range[3], false},
        {ids::fader1_text, names[0], false},
        {ids::button2_text, names[4], false},
        {ids::button5_text, names[7], false},
        {ids::channel_select, channel, true},
        {ids::screen_brightness, screen, true},
        {ids::led_brightness, led, true},
        {ids::midi14BitToggle, resolution[1], true},
        {ids::default_view, view[1], true},
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.parameter.toString());
        // findControl maps a parameter to its control. find maps a control back to an entry
        // listing all its parameters, for example a range slider's max and min parts.
        EXPECT_EQ (binding.findControl (row.parameter), &row.control);
        const auto* found = binding.find (row.control);
        ASSERT_NE (found, nullptr);
        // Checks membership rather than equality, because one control's entry can list several
        // parameters.
        EXPECT_NE (std::find (found->parameters.begin(), found->parameters.end(), row.parameter),
                   found->parameters.end());
        EXPECT_EQ (found->global, row.global);
    }

    // No field holds the first and the last button's texts; "7-bit" and "CC" write nothing themselves.
    EXPECT_EQ (binding.findControl (ids::button1_text), nullptr);
    EXPECT_EQ (binding.findControl (ids::button6_text), nullptr);
    EXPECT_EQ (binding.find (resolution[0]), nullptr);
    EXPECT_EQ (binding.find (view[0]), nullptr);
}

TEST_F (EditorTest, ResizeKeepsTheFractions)
{
    // The editor fills the main component, so resizing main resizes the editor.
    main.setSize (1600, 1200);

    EXPECT_EQ (editor.getBounds(), juce::Rectangle<int> (0, 0, 1600, 1200));
    EXPECT_EQ (editor.topBar.getBounds(), juce::Rectangle<int> (0, 0, 1600, 60));
    EXPECT_EQ (editor.uploadButton.getBounds(), juce::Rectangle<int> (1120, 108, 160, 90));
    EXPECT_EQ (editor.bankButtons[3].getBounds(), juce::Rectangle<int> (380, 108, 100, 90));
    EXPECT_EQ (editor.ccSliders[3].getBounds(), juce::Rectangle<int> (1360, 768, 160, 90));
    // At 1200 high the faceplate is 0.625 x 1200 = 750 tall, about twice its 600-high width of
    // 228.86. Its centre Y of 660 is the midpoint of 120..1200.
    EXPECT_EQ (editor.faceplate.getHeight(), 750);
    EXPECT_NEAR (editor.faceplate.getWidth(), 457.73, 1.0);
    EXPECT_NEAR (editor.faceplate.getBounds().getCentreY(), (120 + 1200) / 2, 1);

    // The window keeps its minimum size; the editor itself still places everything in proportion.
    main.setSize (200, 200);
    // Same fractions at 200 x 200: x 0.7 x 200 = 140, y 0.09 x 200 = 18, width 0.1 x 200 = 20,
    // height 0.075 x 200 = 15.
    EXPECT_EQ (editor.uploadButton.getBounds(), juce::Rectangle<int> (140, 18, 20, 15));
}

//==============================================================================
TEST_F (EditorTest, SelectingBankCShowsItsValuesAndLeavesTheGlobalControlsAlone)
{
    // Writes go into bank index 2 (C) before it is selected, so the refresh on selection has
    // values to show.
    state.setParameter (ids::fader2_text, "Kick", 2);
    state.setParameter (ids::button4_text, "Mute", 2);
    state.setParameter (ids::button3_cc, 99.0, 2);
    state.setParameter (ids::max4_msb, 90, 2);
    state.setParameter (ids::min4_msb, 30, 2);

    // The global controls are put where the model is not: a bank refresh must not reset them.
    editor.midiChannelSlider.setValue (7, juce::dontSendNotification);
    editor.ledBrightnessSlider.setValue (42, juce::dontSendNotification);
    editor.resolutionButtons[1].setToggleState (true, juce::dontSendNotification);
    editor.viewButtons[1].setToggleState (true, juce::dontSendNotification);

    // Selecting a bank is the refresh under test.
    click (editor.bankButtons[2]);

    EXPECT_EQ (editor.selectedBank, 2);
    EXPECT_TRUE (editor.bankButtons[2].getToggleState());
    EXPECT_FALSE (editor.bankButtons[0].getToggleState());

    for (int n = 0; n < 4; ++n)
    {
        SCOPED_TRACE ("fader " + std::to_string (n + 1));
        // Bank C's default fader controllers run 24, 25, 26, 27, each shown with a " CC" suffix.
        EXPECT_EQ (editor.ccSliders[(size_t) n].getValue(), 24 + n);
        EXPECT_EQ (editor.ccSliders[(size_t) n].getTextFromValue (editor.ccSliders[(size_t) n].getValue()),
                   juce::String (24 + n) + " CC");
    }
    // ccSliders 4..7 hold buttons 1..4, so index 6 shows the button3_cc value of 99 written above.
    EXPECT_EQ (editor.ccSliders[4].getValue(), 8);
    EXPECT_EQ (editor.ccSliders[6].getValue(), 99);
    EXPECT_EQ (editor.rangeSliders[0].getMinValue(), 0);
    EXPECT_EQ (editor.rangeSliders[0].getMaxValue(), 127);
    // The fader-4 range shows the stored 30..90; fader 1 keeps its full default 0..127.
    EXPECT_EQ (editor.rangeSliders[3].getMinValue(), 30);
    EXPECT_EQ (editor.rangeSliders[3].getMaxValue(), 90);
    // Fader names sit at indices 0..3; index 6 holds button4_text, matching the binding's offset
    // for buttons.
    EXPECT_EQ (editor.textEditors[1].getText(), "Kick");
    EXPECT_EQ (editor.textEditors[6].getText(), "Mute");
    EXPECT_EQ (editor.textEditors[0].getText(), "unset");

    EXPECT_EQ (editor.midiChannelSlider.getValue(), 7);
    EXPECT_EQ (editor.ledBrightnessSlider.getValue(), 42);
    EXPECT_TRUE (editor.resolutionButtons[1].getToggleState());
    EXPECT_TRUE (editor.viewButtons[1].getToggleState());

    // Edits now land in bank C; bank A keeps its value.
    editor.ccSliders[0].setValue (100, juce::sendNotificationSync);
    EXPECT_EQ (intParameter (state, ids::fader1_cc, 2), 100);
    EXPECT_EQ (intParameter (state, ids::fader1_cc, 0), 16);
}

TEST_F (EditorTest, RangeSliderWritesItsFader)
{
    // Each case gives a resolution, a fader, a new maximum, the exact writes expected in order,
    // and the values read back afterwards.
    struct Case
    {
        const char* name;
        bool is14Bit;
        size_t fader;
        int newMax;
        std::vector<std::string> expectedWrites;
        std::vector<std::pair<juce::Identifier, int>> expectedValues;
    };

    // 8200 = 64 x 128 + 8, so the maximum splits into msb 64 and lsb 8. The minimum is rewritten
    // as 0 and 0 even though it did not change. In 7-bit mode only the msb parts are written, so
    // fader 3's lsb values of 55 and 66 survive.
    const Case cases[] = {
        {"14-bit: 127/127 and 0/0 dragged to 8200",
         true,
         0,
         8200,
         {"max1_msb=64", "min1_msb=0", "max1_lsb=8", "min1_lsb=0"},
         {{ids::max1_msb, 64}, {ids::max1_lsb, 8}, {ids::min1_msb, 0}, {ids::min1_lsb, 0}}},
        {"7-bit: only the most significant parts",
         false,
         2,
         100,
         {"max3_msb=100", "min3_msb=0"},
         {{ids::max3_msb, 100}, {ids::min3_msb, 0}, {ids::max3_lsb, 55}, {ids::min3_lsb, 66}}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Refreshed before every case, so the 7-bit case can prove its least significant parts are
        // left alone.
        state.setParameter (ids::max3_lsb, 55, 0);
        state.setParameter (ids::min3_lsb, 66, 0);
        // Clicks only when the resolution differs, so no toggle write is needed when the mode
        // already matches.
        if (c.is14Bit != editor.resolutionButtons[1].getToggleState())
            click (editor.resolutionButtons[c.is14Bit ? 1 : 0]);

        auto& slider = editor.rangeSliders[c.fader];
        // In 14-bit mode the fader's default 127/127 maximum shows as the full 0..16383.
        if (c.is14Bit)
        {
            EXPECT_EQ (slider.getMinValue(), 0);
            EXPECT_EQ (slider.getMaxValue(), 16383);
        }

        // Created after the setup writes and the resolution click, so it logs only what the slider
        // writes.
        WriteRecorder recorder (state.tree);
        slider.setMaxValue (c.newMax, juce::sendNotificationSync);

        EXPECT_EQ (recorder.writes, c.expectedWrites);
        for (const auto& [parameter, value] : c.expectedValues)
            EXPECT_EQ (intParameter (state, parameter, 0), value) << parameter.toString();
        EXPECT_EQ (slider.getMaxValue(), c.newMax);
        EXPECT_EQ (slider.getMinValue(), 0);
    }
}

TEST_F (EditorTest, StoredMinimumAboveMaximumShowsSwappedAndIsNotWrittenBack)
{
    // Written before the recorder exists, so only the maximum's write is expected below.
    state.setParameter (ids::min2_msb, 100, 0);

    WriteRecorder recorder (state.tree);
    state.setParameter (ids::max2_msb, 20, 0);

    // With a minimum of 100 and a maximum of 20, the slider shows the pair in order. Its refresh
    // writes nothing back, so the model keeps min2_msb at 100.
    EXPECT_EQ (editor.rangeSliders[1].getMinValue(), 20);
    EXPECT_EQ (editor.rangeSliders[1].getMaxValue(), 100);
    EXPECT_EQ (recorder.writes, std::vector<std::string>{"max2_msb=20"});
    EXPECT_EQ (intParameter (state, ids::min2_msb, 0), 100);
}

TEST_F (EditorTest, FaderControllerFollowsTheResolution)
{
    auto& fader2 = editor.ccSliders[1];
    const auto shown = [&fader2] { return fader2.getTextFromValue (fader2.getValue()); };

    // Switches to 14-bit before the edit, so the slider writes fader2_cc_14b and leaves fader2_cc
    // at its 17.
    click (editor.resolutionButtons[1]);
    fader2.setValue (5, juce::sendNotificationSync);

    EXPECT_EQ (intParameter (state, ids::fader2_cc_14b, 0), 5);
    EXPECT_EQ (intParameter (state, ids::fader2_cc, 0), 17);
    // The display pairs each controller with the one 32 above it, as 14-bit MIDI controllers do: 5
    // with 37, and later 40 with 72.
    EXPECT_EQ (shown(), "5/37 CC");
    // Capped at 31 in 14-bit mode, so that controller's partner stays below 64.
    EXPECT_EQ (fader2.getMaximum(), 31);

    // Back in 7-bit mode the slider shows fader2_cc again, over its 7-bit range, and the 14-bit
    // value stays stored.
    click (editor.resolutionButtons[0]);

    EXPECT_EQ (shown(), "17 CC");
    EXPECT_EQ (fader2.getMinimum(), 0);
    EXPECT_EQ (fader2.getMaximum(), 119);
    EXPECT_EQ (intParameter (state, ids::fader2_cc_14b, 0), 5);

    // A 14-bit controller stored above 31 shows as stored, with its own pair, and marked; the
    // slider stands at its end.
    click (editor.resolutionButtons[1]);
    // A stored 40 lies past the 31 cap. The text shows the real value, the slider's own value
    // clamps to 31, and the box is marked.
    state.setParameter (ids::fader2_cc_14b, 40, 0);
    EXPECT_EQ (shown(), "40/72 CC");
    EXPECT_EQ (fader2.getValue(), 31);
    EXPECT_TRUE (valueMarks::isMarked (fader2));
}

TEST_F (EditorTest, GlobalSlidersWriteTheGlobalSection)
{
    struct Case
    {
        juce::Slider& slider;
        juce::Identifier parameter;
        double moveTo;
        double written;
    };

    // Cases run in order on the same model, so the second channel case moves the channel from 16
    // back down to 0.
    const Case cases[] = {
        {editor.midiChannelSlider, ids::channel_select, 16, 16},
        {editor.midiChannelSlider, ids::channel_select, 0, 0},
        // The display dims in steps of 3 from 1: 50 falls onto 49.
        {editor.screenBrightnessSlider, ids::screen_brightness, 50, 49},
        {editor.ledBrightnessSlider, ids::led_brightness, 50, 50},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.parameter.toString() + " " + juce::String (c.moveTo));
        c.slider.setValue (c.moveTo, juce::sendNotificationSync);
        // Global settings live under ids::globalBank rather than a numbered bank.
        EXPECT_EQ ((double) state.getParameter (c.parameter, ids::globalBank), c.written);
    }
}

TEST_F (EditorTest, RadioPairsWriteThroughTheirSecondButton)
{
    struct Case
    {
        const char* name;
        size_t pair; // 0 resolution, 1 view
        bool startOnSecond;
        size_t clicked;
        std::vector<std::string> expectedWrites;
    };

    // Only the second button of each pair writes; it writes even when already on. The first button
    // writes 0 only by switching the second one off, and writes nothing when it is already on.
    const Case cases[] = {
        {"7-bit when already on", 0, false, 0, {}},
        {"14-bit when already on", 0, true, 1, {"14bit_midi_toggle=1"}},
        {"7-bit switches 14-bit off", 0, true, 0, {"14bit_midi_toggle=0"}},
        {"14-bit from 7-bit", 0, false, 1, {"14bit_midi_toggle=1"}},
        {"CC when already on", 1, false, 0, {}},
        {"Name when already on", 1, true, 1, {"default_view=1"}},
        {"CC switches Name off", 1, true, 0, {"default_view=0"}},
        {"Name from CC", 1, false, 1, {"default_view=1"}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto& buttons = c.pair == 0 ? editor.resolutionButtons : editor.viewButtons;
        const auto& parameter = c.pair == 0 ? ids::midi14BitToggle : ids::default_view;

        // The opposite value is written first, so the starting value is always a change from
        // whatever the last case left.
        state.setParameter (parameter, !c.startOnSecond, ids::globalBank);
        state.setParameter (parameter, c.startOnSecond, ids::globalBank);
        // Checks that the model write put both buttons of the pair into the expected starting
        // state.
        ASSERT_EQ (buttons[1].getToggleState(), c.startOnSecond);
        ASSERT_EQ (buttons[0].getToggleState(), !c.startOnSecond);

        // Starts recording only after the setup writes.
        WriteRecorder recorder (state.tree);
        click (buttons[c.clicked]);

        EXPECT_EQ (recorder.writes, c.expectedWrites);
        // Whatever was written, the clicked button ends on and its partner off.
        EXPECT_TRUE (buttons[c.clicked].getToggleState());
        EXPECT_FALSE (buttons[1 - c.clicked].getToggleState());
    }
}

//==============================================================================
TEST_F (ShownEditorTest, TextIsCommittedOnReturnAndFocusLossButNotOnEscape)
{
    struct Case
    {
        size_t editorIndex;
        juce::Identifier parameter;
    };

    // The editor above "B1" holds button2_text: the unit has no name field for a first button.
    const Case cases[] = {
        {0, ids::fader1_text},  {3, ids::fader4_text},  {4, ids::button2_text},
        {5, ids::button3_text}, {7, ids::button5_text},
    };

    // All edits here go to bank B (index 1); bank A is checked later to stay "unset".
    click (editor.bankButtons[1]);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.parameter.toString());
        auto& textEditor = editor.textEditors[c.editorIndex];
        // Another field to move focus to: field 1 when field 0 is the one under test.
        auto& elsewhere = editor.textEditors[c.editorIndex == 0 ? 1 : 0];

        // Escape keeps the model as it was, takes back the typing and leaves the field.
        textEditor.grabKeyboardFocus();
        ASSERT_TRUE (textEditor.hasKeyboardFocus (false));
        type ("draft");
        press (juce::KeyPress (juce::KeyPress::escapeKey));
        EXPECT_EQ (state.getParameter (c.parameter, 1).toString(), "unset");
        EXPECT_EQ (textEditor.getText(), "unset");
        EXPECT_FALSE (textEditor.hasKeyboardFocus (false));

        // Return commits the whole text, spaces included, and leaves the editor.
        textEditor.grabKeyboardFocus();
        ASSERT_TRUE (textEditor.hasKeyboardFocus (false));
        // Ctrl+A selects the existing text, so the typing that follows replaces it.
        press (juce::KeyPress ('a', juce::ModifierKeys::ctrlModifier, 0));
        type (" Snare ");
        press (juce::KeyPress (juce::KeyPress::returnKey));
        // Spaces at both ends are kept in the committed value.
        EXPECT_EQ (state.getParameter (c.parameter, 1).toString(), " Snare ");
        EXPECT_FALSE (textEditor.hasKeyboardFocus (false));
        EXPECT_EQ (textEditor.getText(), " Snare ");

        // Moving the focus elsewhere commits too.
        textEditor.grabKeyboardFocus();
        type ("Hat");
        // Pumping afterwards lets the focus-loss handling run before the model is read.
        elsewhere.grabKeyboardFocus();
        pumpMessages();
        EXPECT_EQ (state.getParameter (c.parameter, 1).toString(), "Hat");
        EXPECT_EQ (state.getParameter (c.parameter, 0).toString(), "unset");
        // Releases focus so the next case starts with no field being edited.
        elsewhere.giveAwayKeyboardFocus();
        pumpMessages();
    }

    // bList is bank B's node. None of the edits above created nodes for the first or sixth
    // button's text.
    const auto bankB = state.tree.getChildWithName (ids::bList);
    EXPECT_FALSE (bankB.getChildWithProperty (ids::id, ids::button1_text.toString()).isValid());
    EXPECT_FALSE (bankB.getChildWithProperty (ids::id, ids::button6_text.toString()).isValid());
}

TEST_F (ShownEditorTest, KeyboardUndoAndRedoFollowTransactionsBegunOnMouseDown)
{
    // Read only at the end, to confirm there is nothing left to redo.
    auto& undoManager = main.getUndoManager();
    const auto channel = [this] { return intParameter (state, ids::channel_select, ids::globalBank); };
    const auto led = [this] { return intParameter (state, ids::led_brightness, ids::globalBank); };

    // A press on an empty spot of the editor begins a transaction, and the channel change that
    // follows joins it.
    pressAndRelease (editor, {400, 580});
    editor.midiChannelSlider.setValue (5, juce::sendNotificationSync);

    // The press on the LED track moves the slider before the editor sees the press, so that value
    // joins the channel change; the next edit starts a new step.
    auto& ledSlider = editor.ledBrightnessSlider;
    // The track's bounds come from the look and feel, so the press lands on the track itself. A
    // quarter of the way along puts the value below 50, from a default of 100.
    const auto track = ledSlider.getLookAndFeel().getSliderLayout (ledSlider).sliderBounds;
    pressAndRelease (ledSlider, {track.getX() + track.getWidth() / 4, track.getCentreY()});
    const auto pressedLed = led();
    ASSERT_LT (pressedLed, 50);
    // Goes into the step begun by the LED press, separate from the first step.
    editor.midiChannelSlider.setValue (9, juce::sendNotificationSync);

    // Keys reach the editor through whatever inside it holds the focus.
    ASSERT_TRUE (editor.isParentOf (juce::Component::getCurrentlyFocusedComponent()));

    // The first undo takes back only the change to 9; the LED value stays, since it belongs to the
    // earlier step.
    undoKey();
    EXPECT_EQ (channel(), 5);
    EXPECT_EQ (led(), pressedLed);
    EXPECT_EQ (editor.midiChannelSlider.getValue(), 5);

    // The second undo takes back the channel change to 5 and the LED press together, returning the
    // defaults of 1 and 100.
    undoKey();
    EXPECT_EQ (channel(), 1);
    EXPECT_EQ (led(), 100);
    EXPECT_EQ (editor.ledBrightnessSlider.getValue(), 100);

    // Redo replays the steps in the same grouping.
    redoKey();
    EXPECT_EQ (channel(), 5);
    EXPECT_EQ (led(), pressedLed);

    redoKey();
    EXPECT_EQ (channel(), 9);
    EXPECT_FALSE (undoManager.canRedo());

    // Without ctrl, Z is swallowed and changes nothing.
    press (juce::KeyPress ('z', {}, 'z'));
    EXPECT_EQ (channel(), 9);
}

//==============================================================================
TEST_F (EditorTest, ResetRestoresEveryBankAndTheGlobalSectionAndCannotBeUndone)
{
    // Bank C is selected so the test can check that reset keeps the selection.
    click (editor.bankButtons[2]);
    // Edits span bank A, bank C, bank D, the global section and the resolution, so every part of
    // the tree is covered.
    state.setParameter (ids::fader1_cc, 1.0, 0);
    state.setParameter (ids::fader3_text, "Bass", 2);
    state.setParameter (ids::max4_lsb, 3, 3);
    state.setParameter (ids::channel_select, 12.0, ids::globalBank);
    click (editor.resolutionButtons[1]);

    // Reset asks for confirmation first; answerAlert picks the "Discard" button of that alert.
    click (editor.resetButton);
    ASSERT_TRUE (testing_support::answerAlert ("Discard"));

    // Every parameter of every bank is compared with its default as text, so 16 and 16.0 count as
    // equal.
    defaults::forEachParameter (
        [this] (const juce::Identifier& parameter, int bank)
        {
            EXPECT_EQ (state.getParameter (parameter, bank).toString(), defaults::valueFor (parameter, bank).toString())
                << parameter.toString() << " in bank " << bank;
        });

    EXPECT_EQ (editor.selectedBank, 2);
    EXPECT_TRUE (editor.bankButtons[2].getToggleState());
    // The controls show bank C's defaults after the reset, and the 7-bit button is back on.
    EXPECT_EQ (editor.textEditors[2].getText(), "unset");
    EXPECT_EQ (editor.ccSliders[0].getValue(), 24);
    EXPECT_EQ (editor.midiChannelSlider.getValue(), 1);
    EXPECT_TRUE (editor.resolutionButtons[0].getToggleState());

    // What undo still holds belongs to the tree that was replaced.
    while (main.getUndoManager().canUndo())
        main.getUndoManager().undo();
    EXPECT_EQ (intParameter (state, ids::channel_select, ids::globalBank), 1);
    EXPECT_EQ (state.getParameter (ids::fader3_text, 2).toString(), "unset");
    EXPECT_EQ (intParameter (state, ids::fader1_cc, 0), 16);
}

TEST (Editor, ResetReturnsToTheConfigurationPresentWhenTheEditorWasBuilt)
{
    // A standalone state with its own undo manager, so the editor can be built after the model has
    // been changed.
    juce::UndoManager undoManager;
    ControllerState state (ids::root, &undoManager);
    defaults::addDefaultParameters (state);
    // Written before the editor exists, so 99 is part of the configuration present at
    // construction.
    state.setParameter (ids::fader1_cc, 99, 0);

    RecordingMidiOutputs outputs;
    testing_support::EditorStorage storage;
    Vaxo editor (0x010100, &state, outputs, {storage.settings, &storage.history, &storage.writer});
    pumpMessages();

    // Changed after construction; the reset must undo this and not fall back to the default.
    state.setParameter (ids::fader1_cc, 5, 0);
    click (editor.resetButton);
    ASSERT_TRUE (testing_support::answerAlert ("Discard"));

    EXPECT_EQ (intParameter (state, ids::fader1_cc, 0), 99);
    EXPECT_EQ (editor.ccSliders[0].getValue(), 99);
}

TEST_F (EditorTest, TreesPutInPlaceOfTheModelRefreshTheControlsWhenTheyAreConfigurations)
{
    // A changed copy of the whole tree, put in place by assignment as a loaded configuration would
    // be.
    auto loaded = state.tree.createCopy();
    loaded.getChildWithName (ids::aList)
        .getChildWithProperty (ids::id, "fader1_text")
        .setProperty (ids::value, "Lead", nullptr);
    // Assigning a new tree to state.tree is enough to refresh the fields from it.
    state.tree = loaded;
    EXPECT_EQ (editor.textEditors[0].getText(), "Lead");

    // A root of another type holding a copied bank list is not taken as a configuration, so the
    // field is left alone.
    auto foreign = juce::ValueTree ("other");
    foreign.appendChild (state.tree.createCopy().getChildWithName (ids::aList), nullptr);
    // Passing false sets the text without a change message, so nothing is written to the model.
    editor.textEditors[0].setText ("kept", false);
    state.tree = foreign;
    EXPECT_EQ (editor.textEditors[0].getText(), "kept");
}

//==============================================================================
TEST_F (EditorTest, UploadSaysHowItWent)
{
    // Each case gives the listed devices, the chosen combo item, whether that device is gone at
    // upload time, and whether opening fails. It also gives the button's text afterwards and how
    // many messages were sent.
    struct Case
    {
        const char* name;
        juce::StringArray devices;
        int chosenId; // 0: nothing chosen
        bool unplug;  // the chosen output is gone from the list when UPLOAD is pressed
        bool refuse;
        const char* shown;
        size_t messages;
    };

    const Case cases[] = {
        {"nothing chosen", {"Unit"}, 0, false, false, "NO DEVICE", 0},
        {"the chosen output is not connected", {"Other", "Unit"}, 2, true, false, "NO DEVICE", 0},
        {"the output refuses to open", {"Unit"}, 1, false, true, "FAILED", 0},
        {"sent", {"Other", "Unit"}, 2, false, false, "SENT", 3},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Devices are rebuilt from scratch for each case, with ids formed as "id-" plus the name.
        outputs.setDevices ({});
        for (const auto& name : c.devices)
            outputs.addDevice (name, "id-" + name);
        outputs.setRefusesToOpen ("id-Unit", c.refuse);

        auto& combo = editor.topBar.deviceCombo;
        // Polling fills the combo from the current list. As the cases use them, item ids count
        // from 1 in list order, so id 2 in {"Other", "Unit"} picks "Unit".
        editor.topBar.pollOutputs();
        combo.setSelectedId (c.chosenId, juce::sendNotificationSync);

        // The device list changes after the choice was made, so the chosen output is missing when
        // UPLOAD is pressed.
        if (c.unplug)
            outputs.setDevices ({juce::MidiDeviceInfo ("Other", "id-Other")});

        // Clears earlier traffic so only this upload's messages are counted.
        outputs.clearRecording();
        click (editor.uploadButton);

        EXPECT_EQ (editor.uploadButton.getButtonText(), c.shown);
        const auto& sent = outputs.getSentMessages();
        ASSERT_EQ (sent.size(), c.messages);
        // A successful upload sends three messages, all to the chosen output, with the lengths
        // listed.
        if (c.messages == 3)
        {
            EXPECT_EQ (sent[0].identifier, "id-Unit");
            EXPECT_EQ (sent[0].bytes.size(), 103u);
            EXPECT_EQ (sent[1].bytes.size(), 82u);
            EXPECT_EQ (sent[2].bytes.size(), 5u);
        }
    }

    // The outcome stays for a moment, then the button reads as before.
    const auto shown = juce::Time::getMillisecondCounterHiRes();
    pumpMessages();
    EXPECT_EQ (editor.uploadButton.getButtonText(), "SENT");
    ASSERT_TRUE (
        testing_support::runMessageLoopUntil ([this] { return editor.uploadButton.getButtonText() == "UPLOAD"; }));
    EXPECT_GE (juce::Time::getMillisecondCounterHiRes() - shown, UploadStatus::feedbackMilliseconds - 100);
}

//==============================================================================
// Text typed into a number box that holds no number puts the previous value back and writes
// nothing; a number is taken as before.
TEST_F (EditorTest, ANumberBoxGivenTextThatIsNoNumberKeepsItsValue)
{
    const struct
    {
        const char* name;
        juce::Slider& slider;
    } boxes[] = {
        {"F2 controller", editor.ccSliders[1]},
        {"B1 note", editor.ccSliders[4]},
        {"MIDI channel", editor.midiChannelSlider},
        {"display brightness", editor.screenBrightnessSlider},
    };

    for (const auto& box : boxes)
    {
        // The slider's text box is found as its first Label child.
        auto* textBox = [&box]() -> juce::Label*
        {
            for (auto* child : box.slider.getChildren())
                if (auto* label = dynamic_cast<juce::Label*> (child))
                    return label;
            return nullptr;
        }();
        ASSERT_NE (textBox, nullptr) << box.name;

        const auto valueBefore = box.slider.getValue();
        const auto textBefore = textBox->getText();

        // None of these inputs is a number, including the empty string and the bare unit suffix.
        for (const auto* typed : {"abc", "", "  -  ", "CC"})
        {
            SCOPED_TRACE (juce::String (box.name) + " given '" + typed + "'");
            WriteRecorder recorder (state.tree);
            // With a synchronous notification the slider parses the text at once, as it would text
            // typed into the box.
            textBox->setText (typed, juce::sendNotificationSync);

            EXPECT_TRUE (recorder.writes.empty());
            EXPECT_EQ (box.slider.getValue(), valueBefore);
            EXPECT_EQ (textBox->getText(), textBefore);
        }

        // 4 is valid in every box, and for display brightness it lies on the steps of 3 from 1 (1,
        // 4, 7, ...). It is taken as-is with exactly one write.
        WriteRecorder recorder (state.tree);
        textBox->setText ("4", juce::sendNotificationSync);
        EXPECT_EQ (recorder.writes.size(), 1u) << box.name;
        EXPECT_EQ (box.slider.getValue(), 4.0) << box.name;
    }
}

// No caption, value or button runs into another, at the smallest window size and at larger and
// taller ones: each caption's text fits its width and stays clear of every other child, and no two
// controls share any space.
// The captions of the resolution and view buttons keep their 13 pt and their quarter of the width at
// the usual sizes (their text fits before the buttons), and the top bar its twentieth of the height
// however tall the window is.
TEST_F (EditorTest, CaptionsAndTheTopBarKeepTheirProportions)
{
    // The sizes include a taller window, to show that the top bar follows the height and not the
    // width.
    for (const auto& [width, height] : {std::pair{800, 600}, std::pair{800, 1000}, std::pair{1600, 1200}})
    {
        SCOPED_TRACE (juce::String (width) + " x " + juce::String (height));
        main.setSize (width, height);

        for (auto* caption : {&editor.resolutionLabel, &editor.defaultViewLabel})
        {
            EXPECT_FLOAT_EQ (caption->getFont().getHeightInPoints(), 13.0f) << caption->getText();
            // A quarter of the width gives 200 at 800 and 400 at 1600. A twentieth of the height
            // gives 30, 50 and 60 at 600, 1000 and 1200.
            EXPECT_EQ (caption->getWidth(), juce::roundToInt (width * 0.25f)) << caption->getText();
        }
        EXPECT_EQ (editor.topBar.getHeight(), juce::roundToInt (height * 0.05f));
    }
}

TEST_F (EditorTest, NothingOverlapsAtTheMinimumSizeOrLarger)
{
    // The smallest window comes from MainComponent's own constants; the other sizes vary width and
    // height independently.
    const std::pair<int, int> sizes[]{{MainComponent::minimumWidth, MainComponent::minimumHeight},
                                      {1200, 900},
                                      {800, 1000},
                                      {1280, 600},
                                      {1600, 1200}};

    // Where a caption's text is drawn inside its box.
    const auto textArea = [] (const juce::Label& label)
    {
        // A rectangle the size of the text is placed inside the label's bounds, minus its border,
        // by the label's justification. Overlap is tested against what is drawn rather than the
        // whole label.
        const auto font = label.getFont();
        const auto area = label.getBorderSize().subtractedFrom (label.getBounds()).toFloat();
        return label.getJustificationType().appliedToRectangle (
            juce::Rectangle<float> (font.getStringWidthFloat (label.getText()), font.getHeight()), area);
    };

    // A range slider's captions sit beside its track on purpose, inside its box; the brightness
    // sliders' boxes share a margin above and below their tracks.
    const auto belongTogether = [this] (juce::Component* a, juce::Component* b)
    {
        // Symmetric, so a pair matches in either order.
        const auto isPair = [a, b] (juce::Component* x, juce::Component* y)
        { return (a == x && b == y) || (a == y && b == x); };

        for (size_t k = 0; k < editor.rangeSliders.size(); ++k)
            if (isPair (&editor.minLabels[k], &editor.rangeSliders[k]) ||
                isPair (&editor.maxLabels[k], &editor.rangeSliders[k]))
                return true;

        return isPair (&editor.screenBrightnessSlider, &editor.ledBrightnessSlider);
    };

    for (const auto& [width, height] : sizes)
    {
        SCOPED_TRACE (juce::String (width) + " x " + juce::String (height));
        main.setSize (width, height);

        // The unit monitor lies over everything on purpose and draws only what the unit does; its
        // own controls in the top bar have a test of their own.
        std::vector<juce::Component*> shown;
        // Only the editor's direct children are checked; controls nested inside them are not.
        for (auto* child : editor.getChildren())
            if (child->isVisible() && child != testing_support::findUnitMonitor (editor))
                shown.push_back (child);

        for (auto* a : shown)
        {
            auto* caption = dynamic_cast<juce::Label*> (a);
            if (caption != nullptr)
            {
                // The text's width must fit the label's width minus its left and right borders.
                EXPECT_LE (caption->getFont().getStringWidthFloat (caption->getText()),
                           (float) (caption->getWidth() - caption->getBorderSize().getLeftAndRight()))
                    << caption->getText();
            }

            for (auto* b : shown)
            {
                // Skips a component compared with itself, and the pairs that are allowed to share
                // space.
                if (a == b || belongTogether (a, b))
                    continue;

                auto* other = dynamic_cast<juce::Label*> (b);
                if (caption != nullptr)
                {
                    // A caption is compared by text area against another caption, and by full
                    // bounds against any other control.
                    const auto otherArea = other != nullptr ? textArea (*other) : b->getBounds().toFloat();
                    EXPECT_FALSE (textArea (*caption).intersects (otherArea))
                        << caption->getText() << " runs into " << b->getName() << " " << b->getBounds().toString();
                }
                else if (other == nullptr && a < b)
                {
                    EXPECT_FALSE (a->getBounds().intersects (b->getBounds()))
                        << a->getName() << " " << a->getBounds().toString() << " and " << b->getName() << " "
                        << b->getBounds().toString();
                }
            }
        }
    }
}

// A name pasted with control characters is kept without them, so the preset saved from it is one
// the editor, and any XML reader, accepts again.
TEST_F (EditorTest, NamesLoseTheCharactersAPresetCannotHold)
{
    // The name contains a control character of code 1, an escape character and a tab, followed by
    // ordinary text.
    editor.textEditors[0].setText (juce::String ("Kick") + juce::String::charToString (0x01) + "\x1b[2J\tx", false);
    // Leaving the field commits the text to the model.
    testing_support::leaveField (editor.textEditors[0]);

    // Codes 1 and escape are removed; the tab and the printable characters are kept.
    EXPECT_EQ (state.getParameter (ids::fader1_text, 0).toString(), "Kick[2J\tx");

    const auto file = juce::File::createTempFile (".preset");
    // Saves the whole tree and reads it back through the preset reader, which must accept the file
    // and return the same name.
    ASSERT_TRUE (savePresetToFile (state.tree, file));
    EXPECT_EQ (presetFile::read (file)
                   .getChildWithName (ids::aList)
                   .getChildWithProperty (ids::id, "fader1_text")[ids::value]
                   .toString(),
               "Kick[2J\tx");
    file.deleteFile();
}
