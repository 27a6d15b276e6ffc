/*
 * Runs the compare mode. A menu picks another configuration (a library preset, a .preset or .syx
 * file, the last upload to the chosen output, or the factory values), and start keeps a copy of
 * it, lists its differences from the editor's state in the panel, and outlines the differing
 * controls of the bank shown. Presets and factory values are compared on every parameter, while
 * .syx data and uploads are compared only as the unit receives them. The controller listens to the
 * editor's tree from the first start until leave or destruction. It reaches the state, top bar,
 * settings, binding and editor callbacks through its Editor value.
 */
#include "CompareController.h"

#include "model/Defaults.h"
#include "model/Identifiers.h"
#include "presets/PresetException.h"
#include "presets/PresetFile.h"
#include "storage/SyxFile.h"

#include <algorithm>
#include <utility>

namespace
{
const juce::String fileDialogTitle{"Choose a .preset or .syx file to compare with"};
const juce::String readingSyxContext{"Comparing with a .syx file"};

// Room left of the list for the conflict marks beside the inner left column, and beside the
// outlines on both sides.
constexpr int conflictMarkRoom = 22;
// Room right of the list for the outlines of the controls there. panelMargin is the gap below the
// MIDI channel label and above the window's bottom.
constexpr int outlineRoom = 10;
constexpr int panelMargin = 6;

juce::File showFileDialog()
{
    // Both patterns are joined with ';' so that one dialog accepts either kind. A cancelled dialog
    // gives an empty File.
    juce::FileChooser chooser (fileDialogTitle, {}, presetFile::pattern + ";" + syxFile::pattern, true);
    return chooser.browseForFileToOpen() ? chooser.getResult() : juce::File();
}

juce::String quoted (const juce::String& text) { return "\"" + text + "\""; }

// The presets of a menu as the preset manager lists them, each item now comparing with its preset.
juce::PopupMenu presetItems (const juce::PopupMenu& listed, const PresetManager& presets,
                             const std::function<void (const PresetInfo&)>& choose)
{
    juce::PopupMenu menu;
    // Walks the manager's menu recursively and keeps its submenus. Items without a positive ID,
    // such as separators, are dropped.
    for (juce::PopupMenu::MenuItemIterator it (listed); it.next();)
    {
        const auto& item = it.getItem();
        if (item.subMenu != nullptr)
            menu.addSubMenu (item.text, presetItems (*item.subMenu, presets, choose));
        else if (item.itemID > 0)
            // The manager numbers its presets from 1 in the order it lists them.
            menu.addItem (item.text, [choose, preset = presets.getPreset (item.itemID - 1)] { choose (preset); });
    }
    return menu;
}
} // namespace

CompareController::CompareController (Editor editorToUse)
    : chooseFile (showFileDialog), editor (std::move (editorToUse))
{
    // Both start hidden. start shows them and leave hides them again.
    panel.setVisible (false);
    marks.setVisible (false);
    panel.onLeave = [this] { leave(); };
    panel.onBankChosen = [this] (int bank)
    {
        // A global-bank difference has no bank page to switch to, so choosing one leaves the shown
        // bank as it is.
        if (bank != ids::globalBank && editor.showBank != nullptr)
            editor.showBank (bank);
    };

    // The top bar's callback captures this, so the destructor clears it before the controller goes
    // away.
    editor.topBar.onCompareClicked = [this]
    { makeMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&editor.topBar.getCompareButton())); };
}

CompareController::~CompareController()
{
    editor.topBar.onCompareClicked = nullptr;
    // Removed here as well so that a controller destroyed while comparing leaves no listener
    // behind.
    editor.state.tree.removeListener (this);
}

void CompareController::addTo (juce::Component& editorComponent)
{
    // The outlines above the list: the outline of a control beside it may reach over its edge.
    editorComponent.addChildComponent (panel);
    editorComponent.addChildComponent (marks);
}

void CompareController::place (const EditorLayout& layout, juce::Rectangle<int> editorBounds)
{
    // marks covers the whole editor so that outlines can be drawn around any control.
    marks.setBounds (editorBounds);

    // Over the faceplate whole, which is wider than that in a tall window; the conflict marks lie
    // above the list then.
    const auto left = juce::jmin (layout.ccSliders[1].getRight() + conflictMarkRoom, layout.faceplate.getX() - 2);
    // The right edge sits outlineRoom left of the nearer right-hand control, but never left of the
    // faceplate's right edge plus 2.
    const auto right =
        juce::jmax (juce::jmin (layout.ccSliders[2].getX(), layout.screenBrightnessSlider.getX()) - outlineRoom,
                    layout.faceplate.getRight() + 2);
    const auto top = layout.midiChannelLabel.getBottom() + panelMargin;
    // The preview of the unit's display, under the faceplate, is covered whole, even where it
    // reaches nearly to the window's edge.
    const auto bottom = juce::jmin (editorBounds.getBottom(), juce::jmax (editorBounds.getBottom() - panelMargin,
                                                                          layout.displayPreview.getBottom() + 2));
    // A window ending at 800 with a preview ending at 797 gives max(794, 799) = 799, which stays
    // within 800.
    panel.setBounds (juce::Rectangle<int>::leftTopRightBottom (left, top, right, bottom));
}

juce::PopupMenu CompareController::makeMenu()
{
    juce::PopupMenu menu;
    menu.addSectionHeader ("Compare with");

    // A weak reference: the menu is shown asynchronously, and the editor may close under it.
    const auto act =
        [self = juce::WeakReference<CompareController> (this)] (std::function<void (CompareController&)> what)
    {
        return [self, what]
        {
            if (auto* controller = self.get())
                what (*controller);
        };
    };

    auto& presets = editor.topBar.getPresetManager();
    juce::PopupMenu presetMenu;
    // When the manager gives no menu, the preset submenu stays empty.
    if (const auto* listed = presets.getPresetMenu())
        presetMenu = presetItems (*listed, presets,
                                  [self = juce::WeakReference<CompareController> (this)] (const PresetInfo& preset)
                                  {
                                      if (auto* controller = self.get())
                                          controller->compareWithPreset (preset);
                                  });

    // The manager's list starts with one submenu for the whole library: its content is the list.
    if (juce::PopupMenu::MenuItemIterator it (presetMenu);
        presetMenu.getNumItems() == 1 && it.next() && it.getItem().subMenu != nullptr)
        presetMenu = juce::PopupMenu (*it.getItem().subMenu);

    // The preset count decides, not the menu's content. With no presets the item is shown
    // disabled.
    if (presets.getNumPresets() > 0)
        menu.addSubMenu ("A preset of the library", presetMenu);
    else
        menu.addItem (juce::PopupMenu::Item ("A preset of the library (there is none)").setEnabled (false));

    menu.addItem (juce::String::fromUTF8 ("A .preset or .syx file\xe2\x80\xa6"),
                  act (
                      [] (CompareController& c)
                      {
                          // An empty File, from a cancelled dialog, starts no comparison.
                          if (const auto file = c.chooseFile(); file != juce::File())
                              c.compareWithFile (file);
                      }));

    auto lastUpload = makeLastUploadItem();
    // The item's text and enabled state are fixed when the menu is built. The action looks up the
    // chosen output again when it runs.
    lastUpload.setAction (act ([] (CompareController& c) { c.compareWithLastUpload(); }));
    menu.addItem (std::move (lastUpload));

    menu.addItem ("The factory configuration",
                  act ([] (CompareController& c) { c.compareWithFactoryConfiguration(); }));

    menu.addSeparator();
    // Enabled only while comparing; leave itself also returns at once when not comparing.
    menu.addItem (juce::PopupMenu::Item ("Leave compare")
                      .setEnabled (comparing)
                      .setAction (act ([] (CompareController& c) { c.leave(); })));
    return menu;
}

juce::PopupMenu::Item CompareController::makeLastUploadItem()
{
    const auto& output = editor.topBar.getChosenOutput();
    if (output.name.isEmpty())
        return juce::PopupMenu::Item ("The last upload (no output is chosen)").setEnabled (false);

    // Deliveries are kept by output name and carry the send time and the bytes sent.
    const auto delivery = editor.settings.getLastDelivery (output.name);
    if (!delivery.has_value())
        return juce::PopupMenu::Item ("The last upload to " + output.name + " (nothing sent yet)").setEnabled (false);

    return juce::PopupMenu::Item ("The last upload to " + output.name + " (" +
                                  delivery->time.formatted ("%d %b %H:%M") + ")");
}

//==============================================================================
void CompareController::compareWithPresetFile (const juce::File& file, const juce::String& againstText)
{
    // Only PresetException is caught. Its own message box reports the refusal, and any comparison
    // already running is left as it was.
    try
    {
        // The editor's own loader, with its own refusals.
        start (presetFile::load (file, ids::root), configurationDiff::Terms::everyParameter, againstText);
    }
    catch (const PresetException& e)
    {
        e.showErrorMessage();
    }
}

void CompareController::compareWithPreset (const PresetInfo& preset)
{
    compareWithPresetFile (preset.file, "the preset " + quoted (preset.name));
}

void CompareController::compareWithFile (const juce::File& file)
{
    // Any file whose name does not end in the .syx extension, ignoring case, is read as a preset
    // file.
    if (!file.getFileName().endsWithIgnoreCase (syxFile::extension))
        return compareWithPresetFile (file, "the file " + quoted (file.getFileName()));

    // Read as the import reads it, and refused with the same words.
    juce::ValueTree configuration;
    if (const auto result = syxFile::readConfiguration (file, configuration); result.failed())
    {
        PresetException (file.getFileName() + ": " + result.getErrorMessage(), readingSyxContext).showErrorMessage();
        return;
    }

    start (configuration, configurationDiff::Terms::asTheUnitReceives, "the file " + quoted (file.getFileName()));
}

void CompareController::compareWithLastUpload()
{
    const auto& output = editor.topBar.getChosenOutput();
    // Checks again what makeLastUploadItem checked, since the output or its delivery may have
    // changed since the menu opened. With none, nothing happens.
    const auto delivery = output.name.isEmpty() ? std::nullopt : editor.settings.getLastDelivery (output.name);
    if (!delivery.has_value())
        return;

    juce::ValueTree configuration;
    // The stored bytes are decoded as a .syx file's would be, and a failure is reported under the
    // same context.
    if (const auto result = syxFile::decode (delivery->bytes, configuration); result.failed())
    {
        PresetException ("The last upload to " + output.name + ": " + result.getErrorMessage(), readingSyxContext)
            .showErrorMessage();
        return;
    }

    start (configuration, configurationDiff::Terms::asTheUnitReceives,
           "the last upload to " + output.name + " (" + delivery->time.formatted ("%d %b %H:%M") + ")");
}

void CompareController::compareWithFactoryConfiguration()
{
    // A state with no undo manager, filled with the defaults, gives the factory tree.
    ControllerState factory (ids::root, nullptr);
    defaults::addDefaultParameters (factory);
    start (factory.tree, configurationDiff::Terms::everyParameter, "the factory configuration");
}

void CompareController::start (const juce::ValueTree& configuration, configurationDiff::Terms termsToUse,
                               const juce::String& againstText)
{
    // A copy of its own: the other side stays as it was chosen, whatever happens to its source.
    other = configuration.createCopy();
    terms = termsToUse;
    against = againstText;

    // The listener is added only on the first start, so a second start does not register it twice.
    // A new start only replaces other, terms and against.
    if (!comparing)
        editor.state.tree.addListener (this);
    comparing = true;

    // uncoverControls is optional and is called only when it is set.
    juce::NullCheckedInvocation::invoke (editor.uncoverControls);
    marks.setVisible (true);
    panel.setVisible (true);
    compareAgain();

    if (panel.isShowing())
        panel.grabKeyboardFocus();
}

void CompareController::leave()
{
    if (!comparing)
        return;

    comparing = false;
    editor.state.tree.removeListener (this);
    // A queued update is dropped so that nothing is compared again after leaving.
    cancelPendingUpdate();
    other = {};
    differences.clear();

    // Focus is read before the panel is hidden. If the panel or a child had focus, all focus is
    // cleared.
    const auto hadFocus = panel.hasKeyboardFocus (true);
    marks.outline ({});
    marks.setVisible (false);
    panel.setVisible (false);
    if (hadFocus)
        juce::Component::unfocusAllComponents();
}

void CompareController::compareAgain()
{
    if (!comparing)
        return;

    // Cancelling first keeps an update that is already queued from running the same comparison
    // again.
    cancelPendingUpdate();
    // The editor's configuration is the second side: each difference names its parameter there.
    differences = configurationDiff::compare (other, editor.state.tree, terms);
    // The panel is told whether the unit's terms apply and which bank is shown.
    panel.show (against, terms == configurationDiff::Terms::asTheUnitReceives, differences, editor.bankShown());
    showMarks();
}

void CompareController::bankShown()
{
    if (comparing)
        showMarks();
}

void CompareController::showMarks()
{
    const auto bank = editor.bankShown();
    std::vector<juce::Component*> controls;
    const auto add = [&controls] (juce::Component* control)
    {
        // Duplicates are skipped, since several differences can share one control and a radio
        // group adds its partners.
        if (control != nullptr && std::find (controls.begin(), controls.end(), control) == controls.end())
            controls.push_back (control);
    };

    for (const auto& difference : differences)
    {
        // Global differences are outlined on every bank; the others only while their own bank is
        // shown.
        if (difference.bank != ids::globalBank && difference.bank != bank)
            continue;

        // A parameter without a control gives null, and add ignores it.
        auto* control = editor.binding.findControl (difference.parameter);
        add (control);

        // A setting of two buttons ("7-bit" and "14-bit") is one control: both are outlined.
        if (const auto* button = dynamic_cast<juce::Button*> (control);
            button != nullptr && button->getRadioGroupId() != 0 && button->getParentComponent() != nullptr)
            for (auto* sibling : button->getParentComponent()->getChildren())
                if (auto* partner = dynamic_cast<juce::Button*> (sibling);
                    partner != nullptr && partner->getRadioGroupId() == button->getRadioGroupId())
                    add (partner);
    }

    // The list is rebuilt on each call and replaces the previous outlines.
    marks.outline (std::move (controls));
    panel.setBankShown (bank);
}
