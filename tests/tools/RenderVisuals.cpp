// Writes pictures of the surfaces people look at, so they can be checked without a screen:
//   render_visuals OUTPUT_FOLDER
// It needs an X display (the About window is a desktop window); run it under xvfb-run.
//   main.png            the main window's content at 800 x 600
//   main-WxH.png        the same after resizing the window, at a few other sizes
//   faceplate.png       the faceplate at the size the editor gives it at 800 x 600, and twice that
//   about.png           the About window over the main window, as it opens
//   about-large.png     the About window for an owner of 1216 x 800 (its design size), on grey
//   marks.png           an edited configuration with a unit chosen that lacks it: the preset
//                       display's unsaved mark and UPLOAD's mark
//   not-connected.png   the chooser naming a remembered output that is not plugged in
//   question.png        the question before unsaved changes are lost (here: RESET)
//   preset-menu.png     the preset display's menu: presets, upload history, import
//   listening.png       the editor hearing the unit: fader caps where the unit's faders stand, a
//                       button held, the column touched outlined, a message of no control named
//   check.png           "Check unit" half way through, with a mismatch named
//   virtual-unit.png    the controls of the unit made of software (vaxo --virtual-unit)
//   names.png           names the unit cannot show whole, in the "Name" view: the faceplate's
//                       display previews them with their marks, a long name ends in an ellipsis
//   bank-menu.png       the menu of a right-click on a bank button
//   out-of-range.png    values a preset file held that the controls do not offer, shown as they
//                       are and marked: MIDI CH 127, F1 CC 127, B2 NOTE "abc", F3's range with a
//                       minimum of 200, the default view 5, the display brightness 2
//   conflicts.png       controls of bank A that send the same message, marked: F1 and F2 on one
//                       controller beyond the controls' range (marked for that too), B1 and B3 on
//                       one note
//   overview.png        the overview of all banks over the editor, with names and those conflicts
//   overview-selected.png  the same with a row chosen with the keyboard (bank B button 2)
//   print.png           "Print sheet…": the question of the paper over the editor
//   printed-sheet.png   the sheet it writes when answered with a PNG file
//   printed.png         what it says once written
//   compare.png         compared with the factory configuration: the controls of bank A that differ
//                       outlined (a controller, a name, a range, the resolution, the channel), the
//                       list of every difference beside them; compare-WxH.png at other sizes
//   compare-equal.png   compared with a configuration that is the same: "No differences"
//   compare-menu.png    the compare button's menu, while comparing
#include "app/MainComponent.h"
#include "device/UnitModel.h"
#include "editor/AboutWindow.h"
#include "editor/Faceplate.h"
#include "editor/Vaxo.h"
#include "editor/VirtualUnit.h"
#include "model/Identifiers.h"
#include "support/Display.h"
#include "support/RecordingMidiOutputs.h"
#include "support/ScriptedMidiInputs.h"
#include "support/TestHelpers.h"
#include "support/UserActions.h"
#include "ui/DefaultLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <iostream>
#include <utility>

namespace
{
constexpr int mainWidth = 800, mainHeight = 600;

// Larger, wider, taller and smaller than the start size.
constexpr std::pair<int, int> resizedMainSizes[]{
    {1200, 900}, {1280, 600}, {800, 1000}, {1600, 1200}, {MainComponent::minimumWidth, MainComponent::minimumHeight}};

// The faceplate's share of an 800 x 600 editor: its minimum size in the editor's layout.
constexpr int faceplateWidth = 229, faceplateHeight = 375;

bool writePng (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream stream (file);
    const auto ok = stream.openedOk() && juce::PNGImageFormat().writeImageToStream (image, stream);
    std::cout << (ok ? "wrote " : "FAILED to write ") << file.getFullPathName() << "\n";
    return ok;
}

juce::Image onBackground (const juce::Image& picture, juce::Colour background, int margin)
{
    juce::Image result (juce::Image::RGB, picture.getWidth() + 2 * margin, picture.getHeight() + 2 * margin, true);
    juce::Graphics g (result);
    g.fillAll (background);
    g.drawImageAt (picture, margin, margin);
    return result;
}

void letMessagesRun() { juce::MessageManager::getInstance()->runDispatchLoopUntil (200); }

template <typename ComponentType> ComponentType* topmostOfType()
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = desktop.getNumComponents(); --i >= 0;)
        if (auto* found = dynamic_cast<ComponentType*> (desktop.getComponent (i));
            found != nullptr && found->isVisible())
            return found;
    return nullptr;
}

// The pop-up menu window on the desktop; its class is private to JUCE, so it is known by its name.
juce::Component* topmostMenu()
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = desktop.getNumComponents(); --i >= 0;)
        if (auto* window = desktop.getComponent (i); window->isVisible() && window->getName() == "menu")
            return window;
    return nullptr;
}

// Shows the window, opens a menu over it and writes the window with the menu where it appears on
// screen; then closes the menu and takes the window off the screen again.
bool writeWithMenuOpen (juce::Component& window, const std::function<void()>& openMenu, const juce::String& menuName,
                        const juce::File& file)
{
    window.addToDesktop (0);
    window.setVisible (true);
    letMessagesRun();
    openMenu();
    letMessagesRun();

    auto ok = false;
    if (auto* menu = topmostMenu())
    {
        auto composed = window.createComponentSnapshot (window.getLocalBounds(), true, 1.0f);
        juce::Graphics g (composed);
        const auto at = window.getLocalPoint (nullptr, menu->getScreenPosition());
        g.drawImageAt (menu->createComponentSnapshot (menu->getLocalBounds(), true, 1.0f), at.x, at.y);
        ok = writePng (composed, file);
    }
    else
    {
        std::cout << "FAILED: the " << menuName << " did not open\n";
    }

    juce::PopupMenu::dismissAllActiveMenus();
    letMessagesRun();
    window.removeFromDesktop();
    return ok;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: " << argv[0] << " OUTPUT_FOLDER\n";
        return 2;
    }

    testing_support::prepareDisplay();
    const juce::ScopedJuceInitialiser_GUI juce;
    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    folder.createDirectory();

    bool ok = true;

    // The look-and-feel the application installs, so that texts come from the same typefaces;
    // made before the components and given up after them.
    struct InstalledLookAndFeel
    {
        InstalledLookAndFeel() { juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel); }
        ~InstalledLookAndFeel() { juce::LookAndFeel::setDefaultLookAndFeel (nullptr); }
        DefaultLookAndFeel lookAndFeel;
    } installed;

    MainComponent main;
    main.setSize (mainWidth, mainHeight);
    letMessagesRun();
    const auto mainPicture = main.createComponentSnapshot (main.getLocalBounds(), true, 1.0f);
    ok &= writePng (mainPicture, folder.getChildFile ("main.png"));

    for (const auto& [width, height] : resizedMainSizes)
    {
        main.setSize (width, height);
        letMessagesRun();
        ok &= writePng (main.createComponentSnapshot (main.getLocalBounds(), true, 1.0f),
                        folder.getChildFile ("main-" + juce::String (width) + "x" + juce::String (height) + ".png"));
    }

    main.setSize (mainWidth, mainHeight);

    {
        Faceplate faceplate;
        faceplate.setSize (faceplateWidth, faceplateHeight);
        letMessagesRun();
        const auto small = faceplate.createComponentSnapshot (faceplate.getLocalBounds(), true, 1.0f);
        const auto large = faceplate.createComponentSnapshot (faceplate.getLocalBounds(), true, 2.0f);

        juce::Image both (juce::Image::RGB, small.getWidth() + large.getWidth() + 60, large.getHeight() + 40, true);
        juce::Graphics g (both);
        g.fillAll (juce::Colours::black);
        g.drawImageAt (small, 20, 20);
        g.drawImageAt (large, small.getWidth() + 40, 20);
        ok &= writePng (both, folder.getChildFile ("faceplate.png"));
    }

    {
        auto* owner = main.getEditor() != nullptr ? static_cast<juce::Component*> (main.getEditor()) : &main;
        AboutWindow about ("About", "1.1.0", owner);
        letMessagesRun();
        const auto aboutPicture = about.createComponentSnapshot (about.getLocalBounds(), true, 1.0f);

        // The window opens centred over the editor.
        auto composed = mainPicture.createCopy();
        juce::Graphics g (composed);
        g.drawImageAt (aboutPicture, (mainWidth - aboutPicture.getWidth()) / 2,
                       (mainHeight - aboutPicture.getHeight()) / 2);
        ok &= writePng (composed, folder.getChildFile ("about.png"));
    }

    {
        juce::Component owner;
        owner.setSize (1216, 800);
        AboutWindow about ("About", "1.1.0", &owner);
        letMessagesRun();
        const auto picture = about.createComponentSnapshot (about.getLocalBounds(), true, 1.0f);
        ok &= writePng (onBackground (picture, juce::Colour (0xff6e6e73), 24), folder.getChildFile ("about-large.png"));
    }

    {
        // A library of its own, so that nothing the user's settings remember shows here.
        const auto library = juce::File::createTempFile ("vaxo-render-library");
        library.createDirectory();

        {
            RecordingMidiOutputs outputs;
            outputs.addDevice ("VAXO", "vaxo");
            MainComponent marked (outputs, library);
            marked.setSize (mainWidth, mainHeight);
            letMessagesRun();

            auto& editor = *marked.getEditor();
            editor.topBar.deviceCombo.setSelectedId (1, juce::sendNotificationSync);
            editor.uploadButton.triggerClick();
            letMessagesRun();
            marked.getWriter().waitUntilIdle();
            editor.midiChannelSlider.setValue (5, juce::sendNotificationSync);
            letMessagesRun();
            ok &= writePng (marked.createComponentSnapshot (marked.getLocalBounds(), true, 1.0f),
                            folder.getChildFile ("marks.png"));

            // The question, drawn over the editor where it opens.
            editor.resetButton.triggerClick();
            letMessagesRun();
            if (auto* question = topmostOfType<juce::AlertWindow>())
            {
                auto composed = marked.createComponentSnapshot (marked.getLocalBounds(), true, 1.0f);
                juce::Graphics g (composed);
                const auto picture = question->createComponentSnapshot (question->getLocalBounds(), true, 1.0f);
                g.drawImageAt (picture, (mainWidth - picture.getWidth()) / 2, (mainHeight - picture.getHeight()) / 2);
                ok &= writePng (composed, folder.getChildFile ("question.png"));
                question->exitModalState (0);
                letMessagesRun();
            }
            else
            {
                std::cout << "FAILED: no question was asked\n";
                ok = false;
            }

            // The preset menu, with the upload just made in its history.
            marked.addToDesktop (0);
            marked.setVisible (true);
            letMessagesRun();
            auto& bar = editor.topBar.getPresetBar();
            bar.refreshMenu();
            for (auto* child : bar.getChildren())
                if (auto* display = dynamic_cast<juce::ComboBox*> (child))
                    display->showPopup();
            letMessagesRun();
            if (auto* menu = topmostMenu())
            {
                ok &= writePng (onBackground (menu->createComponentSnapshot (menu->getLocalBounds(), true, 1.0f),
                                              juce::Colour (0xff6e6e73), 12),
                                folder.getChildFile ("preset-menu.png"));
            }
            juce::PopupMenu::dismissAllActiveMenus();
            letMessagesRun();
            marked.removeFromDesktop();
        }

        {
            RecordingMidiOutputs outputs;
            MainComponent named (outputs, library);
            named.setSize (mainWidth, mainHeight);
            letMessagesRun();

            auto& editor = *named.getEditor();
            auto& state = named.getControllerState();
            const char* names[] = {"Volume", "L\xc3\xa4uft", "Pad", "Filter cutoff of the lead"};
            for (size_t i = 0; i < 4; ++i)
                state.setParameter (ids::faderText[i], juce::String::fromUTF8 (names[i]), 0);
            state.setParameter (ids::button2_text, "Kick drum sample", 0);
            editor.viewButtons[1].triggerClick();
            letMessagesRun();
            ok &= writePng (named.createComponentSnapshot (named.getLocalBounds(), true, 1.0f),
                            folder.getChildFile ("names.png"));

            ok &= writeWithMenuOpen (
                named, [&editor] { testing_support::rightClick (editor.bankButtons[1]); }, "bank menu",
                folder.getChildFile ("bank-menu.png"));
        }

        {
            // "check" with no input heard: it says why and opens the input chooser.
            RecordingMidiOutputs outputs;
            ScriptedMidiInputs inputs;
            outputs.addDevice ("VAXO MIDI 1", "out");
            MainComponent deaf (outputs, library, inputs);
            deaf.setSize (mainWidth, mainHeight);
            letMessagesRun();
            deaf.getEditor()->topBar.deviceCombo.setSelectedId (1, juce::sendNotificationSync);
            ok &= writeWithMenuOpen (
                deaf, [&deaf] { testing_support::findUnitMonitor (*deaf.getEditor())->checkButton.triggerClick(); },
                "input menu", folder.getChildFile ("check-without-input.png"));
        }

        {
            RecordingMidiOutputs outputs;
            MainComponent beyond (outputs, library);
            beyond.setSize (mainWidth, mainHeight);
            letMessagesRun();

            // Put in place past the controls, as a preset file or an import brings them.
            auto configuration = beyond.getControllerState().tree.createCopy();
            const auto set = [&configuration] (const juce::Identifier& list, const juce::Identifier& parameter,
                                               const juce::var& value)
            {
                configuration.getChildWithName (list)
                    .getChildWithProperty (ids::id, parameter.toString())
                    .setProperty (ids::value, value, nullptr);
            };
            set (ids::gList, ids::channel_select, 127);
            set (ids::gList, ids::default_view, 5);
            set (ids::gList, ids::screen_brightness, 2);
            set (ids::aList, ids::fader1_cc, 127);
            set (ids::aList, ids::button2_cc, "abc");
            set (ids::aList, ids::min3_msb, 200);
            beyond.getControllerState().tree = configuration;
            letMessagesRun();
            ok &= writePng (beyond.createComponentSnapshot (beyond.getLocalBounds(), true, 1.0f),
                            folder.getChildFile ("out-of-range.png"));
        }

        {
            RecordingMidiOutputs outputs;
            MainComponent colliding (outputs, library);
            colliding.setSize (mainWidth, mainHeight);
            letMessagesRun();

            auto& state = colliding.getControllerState();
            state.setParameter (ids::fader1_cc, 127, 0);
            state.setParameter (ids::fader2_cc, 127, 0);
            state.setParameter (ids::button3_cc, 0, 0);
            state.setParameter (ids::fader1_text, "Volume", 0);
            state.setParameter (ids::fader2_text, "Pan", 0);
            state.setParameter (ids::fader3_text, juce::String (juce::CharPointer_UTF8 ("Hall\xc3\xa9")), 0);
            state.setParameter (ids::button2_text, "Kick", 0);
            state.setParameter (ids::fader4_cc, 99, 2);
            state.setParameter (ids::min2_msb, 20, 1);
            state.setParameter (ids::max2_msb, 100, 1);
            letMessagesRun();
            ok &= writePng (colliding.createComponentSnapshot (colliding.getLocalBounds(), true, 1.0f),
                            folder.getChildFile ("conflicts.png"));

            auto* editor = colliding.getEditor();
            if (auto* button = dynamic_cast<juce::Button*> (editor->topBar.findChildWithID ("overviewButton")))
                button->triggerClick();
            letMessagesRun();
            ok &= writePng (colliding.createComponentSnapshot (colliding.getLocalBounds(), true, 1.0f),
                            folder.getChildFile ("overview.png"));

            if (auto* overview = editor->findChildWithID ("overview"))
            {
                for (const auto key : {juce::KeyPress::homeKey, juce::KeyPress::downKey, juce::KeyPress::rightKey,
                                       juce::KeyPress::downKey, juce::KeyPress::downKey, juce::KeyPress::downKey,
                                       juce::KeyPress::downKey, juce::KeyPress::downKey})
                    overview->keyPressed (juce::KeyPress (key));
                letMessagesRun();
                ok &= writePng (colliding.createComponentSnapshot (colliding.getLocalBounds(), true, 1.0f),
                                folder.getChildFile ("overview-selected.png"));
                overview->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
                letMessagesRun();
            }

            // "Print sheet…": its question over the editor, then what it writes and says.
            const auto overEditor = [&colliding] (juce::Component& box)
            {
                auto composed = colliding.createComponentSnapshot (colliding.getLocalBounds(), true, 1.0f);
                juce::Graphics g (composed);
                const auto picture = box.createComponentSnapshot (box.getLocalBounds(), true, 1.0f);
                g.drawImageAt (picture, (mainWidth - picture.getWidth()) / 2, (mainHeight - picture.getHeight()) / 2);
                return composed;
            };
            auto& printing = editor->getPrintSheetDialog();
            const auto sheetFile = folder.getChildFile ("printed-sheet.png");
            printing.chooseFile = [sheetFile] (const juce::File&, const juce::String&) { return sheetFile; };
            printing.ask();
            letMessagesRun();
            if (auto* question = printing.getQuestion())
            {
                ok &= writePng (overEditor (*question), folder.getChildFile ("print.png"));
                static_cast<juce::Component*> (question)->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
                letMessagesRun();
                letMessagesRun();
                if (auto* said = topmostOfType<juce::AlertWindow>())
                {
                    ok &= writePng (overEditor (*said), folder.getChildFile ("printed.png"));
                    said->exitModalState (0);
                    letMessagesRun();
                }
                std::cout << (sheetFile.existsAsFile() ? "wrote " : "FAILED to write ") << sheetFile.getFullPathName()
                          << "\n";
                ok &= sheetFile.existsAsFile();
            }
            else
            {
                std::cout << "FAILED: Print sheet asked nothing\n";
                ok = false;
            }
        }

        {
            RecordingMidiOutputs outputs;
            MainComponent comparing (outputs, library);
            comparing.setSize (mainWidth, mainHeight);
            letMessagesRun();

            auto& editor = *comparing.getEditor();
            auto& state = comparing.getControllerState();
            editor.getCompare().compareWithFactoryConfiguration();
            letMessagesRun();
            ok &= writePng (comparing.createComponentSnapshot (comparing.getLocalBounds(), true, 1.0f),
                            folder.getChildFile ("compare-equal.png"));

            state.setParameter (ids::midi14BitToggle, true, ids::globalBank);
            state.setParameter (ids::channel_select, 10, ids::globalBank);
            state.setParameter (ids::fader2_cc_14b, 7, 0);
            state.setParameter (ids::fader1_text, "Filter cutoff of the lead", 0);
            state.setParameter (ids::max3_msb, 100, 0);
            state.setParameter (ids::button3_cc, 60, 0);
            state.setParameter (ids::button2_text, "Kick drum sample", 1);
            state.setParameter (ids::fader4_cc, 99, 2);
            for (int bank = 0; bank < 4; ++bank)
                state.setParameter (ids::fader3_text, juce::String (juce::CharPointer_UTF8 ("Hall\xc3\xa9")), bank);
            letMessagesRun();
            ok &= writePng (comparing.createComponentSnapshot (comparing.getLocalBounds(), true, 1.0f),
                            folder.getChildFile ("compare.png"));

            ok &= writeWithMenuOpen (
                comparing, [&editor] { editor.topBar.getCompareButton().triggerClick(); }, "compare menu",
                folder.getChildFile ("compare-menu.png"));

            for (const auto& [width, height] : {std::pair{1280, 600}, std::pair{800, 1000}, std::pair{1600, 1200}})
            {
                comparing.setSize (width, height);
                letMessagesRun();
                ok &= writePng (
                    comparing.createComponentSnapshot (comparing.getLocalBounds(), true, 1.0f),
                    folder.getChildFile ("compare-" + juce::String (width) + "x" + juce::String (height) + ".png"));
            }
        }

        {
            RecordingMidiOutputs noOutputs;
            MainComponent unplugged (noOutputs, library);
            unplugged.setSize (mainWidth, mainHeight);
            letMessagesRun();
            ok &= writePng (unplugged.createComponentSnapshot (unplugged.getLocalBounds(), true, 1.0f),
                            folder.getChildFile ("not-connected.png"));
        }

        {
            // The model of the unit stands in for the hardware: it takes what UPLOAD sends and
            // plays its controls into a scripted input named like the output.
            RecordingMidiOutputs outputs;
            ScriptedMidiInputs inputs;
            outputs.addDevice ("VAXO MIDI 1", "out");
            inputs.addDevice ("VAXO MIDI 1", "in");
            MainComponent listening (outputs, library, inputs);
            listening.setSize (mainWidth, mainHeight);
            letMessagesRun();

            auto& editor = *listening.getEditor();
            auto& monitor = *testing_support::findUnitMonitor (editor);
            editor.topBar.deviceCombo.setSelectedId (1, juce::sendNotificationSync);
            monitor.inputChooser.updateInput();
            editor.uploadButton.triggerClick();
            letMessagesRun();

            UnitModel unit;
            for (const auto& sent : outputs.getSentMessages())
                unit.receive (juce::MidiMessage (sent.bytes.data(), (int) sent.bytes.size()));

            const auto play = [&] (std::vector<juce::MidiMessage> messages)
            {
                inputs.play ("in", messages);
                testing_support::runMessageLoopUntil (
                    [&] { return !inputs.isPlaying() && monitor.getListener().isIdle(); });
                letMessagesRun();
            };

            std::vector<juce::MidiMessage> messages;
            for (const auto& [fader, position] : {std::pair{1, 0.1}, {2, 0.8}, {3, 0.35}, {4, 0.6}})
                for (const auto& m : unit.moveFader (fader, position))
                    messages.push_back (m);
            for (const auto& m : unit.pressButton (2))
                messages.push_back (m);
            messages.push_back (juce::MidiMessage::controllerEvent (3, 22, 64));
            for (const auto& m : unit.moveFader (3, 0.4))
                messages.push_back (m);
            play (messages);
            ok &= writePng (listening.createComponentSnapshot (listening.getLocalBounds(), true, 1.0f),
                            folder.getChildFile ("listening.png"));

            // A button held: it lights, and its column is outlined.
            play (unit.pressButton (3));
            ok &= writePng (listening.createComponentSnapshot (listening.getLocalBounds(), true, 1.0f),
                            folder.getChildFile ("listening-button.png"));
            play (unit.releaseButton (3));

            // The editor moved on after the upload: fader 3 no longer has the unit's number.
            listening.getControllerState().setParameter (ids::fader3_cc, 60, 0);
            monitor.startCheck();
            messages.clear();
            for (int fader = 1; fader <= 3; ++fader)
                for (const auto position : {0.0, 1.0})
                    for (const auto& m : unit.moveFader (fader, position))
                        messages.push_back (m);
            play (messages);
            ok &= writePng (listening.createComponentSnapshot (listening.getLocalBounds(), true, 1.0f),
                            folder.getChildFile ("check.png"));
            monitor.endCheck();
        }

        {
            // An input picked by name at the last run that is not there at this start, though the
            // input named like the output is: the chooser names the one picked, as not connected.
            // Following the unit's bank was ticked too.
            {
                ApplicationSettings remembered (library, nullptr);
                remembered.setChosenInput (
                    {ApplicationSettings::InputChoice::chosen, juce::MidiDeviceInfo ("USB MIDI Interface", "usb-in")});
                remembered.setFollowsUnitBank (true);
            }
            RecordingMidiOutputs outputs;
            ScriptedMidiInputs inputs;
            outputs.addDevice ("VAXO MIDI 1", "out");
            inputs.addDevice ("VAXO MIDI 1", "in");
            MainComponent absent (outputs, library, inputs);
            absent.setSize (mainWidth, mainHeight);
            letMessagesRun();
            ok &= writePng (absent.createComponentSnapshot (absent.getLocalBounds(), true, 1.0f),
                            folder.getChildFile ("input-not-connected.png"));

            // Its menu, open over the editor.
            ok &= writeWithMenuOpen (
                absent, [&absent] { testing_support::findUnitMonitor (*absent.getEditor())->inputChooser.showPopup(); },
                "input menu", folder.getChildFile ("input-menu.png"));
        }

        {
            RecordingMidiOutputs outputs;
            ScriptedMidiInputs inputs;
            VirtualUnit unit (outputs, inputs);
            auto window = unit.createWindow();
            auto* panel = window->getContentComponent();
            ok &= writePng (panel->createComponentSnapshot (panel->getLocalBounds(), true, 1.0f),
                            folder.getChildFile ("virtual-unit.png"));
        }

        library.deleteRecursively();
    }

    return ok ? 0 : 1;
}
