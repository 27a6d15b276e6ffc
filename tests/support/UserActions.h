#pragma once

// What a user does to the editor, for tests and tools: keys and clicks that go through the
// window as the windowing system delivers them, the items of the menus they open, and the
// editor's parts found as a user finds them, by what they are called.
#include "editor/UnitMonitor.h"
#include "editor/Vaxo.h"
#include "support/TestHelpers.h"

#include <initializer_list>

namespace testing_support
{
// The editor's listening to the unit, found by its component ID; null until the editor listens.
inline UnitMonitor* findUnitMonitor (Vaxo& editor)
{
    return dynamic_cast<UnitMonitor*> (editor.findChildWithID (UnitMonitor::componentId));
}

// A key pressed in the window that holds `inWindow`, which must be on the desktop.
inline void pressKey (juce::Component& inWindow, const juce::KeyPress& key)
{
    auto* peer = inWindow.getTopLevelComponent()->getPeer();
    jassert (peer != nullptr);
    peer->handleKeyPress (key);
    pumpMessages();
}

// A press and release of the right mouse button on the middle of `target`, whose window must be
// on the desktop.
inline void rightClick (juce::Component& target)
{
    auto& window = *target.getTopLevelComponent();
    auto* peer = window.getPeer();
    jassert (peer != nullptr);
    const auto position = window.getLocalPoint (&target, target.getLocalBounds().getCentre()).toFloat();
    const auto now = juce::Time::currentTimeMillis();
    for (const auto& [buttons, time] : {std::pair{juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier), now},
                                        std::pair{juce::ModifierKeys(), now + 50}})
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, buttons,
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                time);
    pumpMessages();
}

// The items of the menus open now, the newest menu last, read through JUCE's accessibility view
// of the menus' item components: section headers and separators are not among them, and an item
// that cannot be chosen is marked " (off)".
inline juce::StringArray openMenuItems()
{
    juce::StringArray items;
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = desktop.getComponent (i); window->isVisible() && window->getName() == "menu")
            for (auto* item : window->getChildren())
                if (auto* handler = item->getAccessibilityHandler();
                    handler != nullptr && handler->getTitle().isNotEmpty())
                    if (const auto& actions = handler->getActions();
                        actions.contains (juce::AccessibilityActionType::press) ||
                        handler->getRole() == juce::AccessibilityRole::ignored)
                        items.add (handler->getTitle() +
                                   (actions.contains (juce::AccessibilityActionType::press) ? "" : " (off)"));
    return items;
}

// Chooses the item of that title in the newest open menu that has it, as a user does (an item
// with a submenu opens it), once the menu has opened; false when none came or it cannot be
// chosen.
inline bool chooseMenuItem (const juce::String& title)
{
    juce::AccessibilityHandler* chosen = nullptr;
    const auto find = [&]
    {
        chosen = nullptr;
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* window = desktop.getComponent (i); window->isVisible() && window->getName() == "menu")
                for (auto* item : window->getChildren())
                    if (auto* handler = item->getAccessibilityHandler();
                        handler != nullptr && handler->getTitle() == title &&
                        handler->getActions().contains (juce::AccessibilityActionType::press))
                        chosen = handler;
        return chosen != nullptr;
    };

    if (!runMessageLoopUntil (find))
        return false;

    chosen->getActions().invoke (juce::AccessibilityActionType::press);
    pumpMessages();
    return true;
}

// Right-clicks `target` and chooses from the menu that opens, item by item down its submenus;
// false when an item did not come or could not be chosen (the menus are closed then).
inline bool chooseFromMenuOf (juce::Component& target, std::initializer_list<juce::String> path)
{
    rightClick (target);
    for (const auto& title : path)
    {
        if (!chooseMenuItem (title))
        {
            juce::PopupMenu::dismissAllActiveMenus();
            pumpMessages();
            return false;
        }
    }
    return true;
}

// Shows the window on the desktop, as the program shows its main window, so that keys and clicks
// can reach it through the windowing system; false when it has no window there.
inline bool showOnDesktop (juce::Component& window)
{
    window.setVisible (true);
    window.addToDesktop (0);
    window.toFront (true);
    pumpMessages();
    return window.getPeer() != nullptr;
}

// Closes every menu open now.
inline void closeMenus()
{
    juce::PopupMenu::dismissAllActiveMenus();
    pumpMessages();
}
} // namespace testing_support
