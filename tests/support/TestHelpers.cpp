#include "TestHelpers.h"

namespace testing_support
{
void pumpMessages (int milliseconds) { juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds); }

juce::Array<juce::AlertWindow*> visibleAlerts()
{
    juce::Array<juce::AlertWindow*> alerts;
    auto& desktop = juce::Desktop::getInstance();

    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* alert = dynamic_cast<juce::AlertWindow*> (desktop.getComponent (i));
            alert != nullptr && alert->isVisible())
            alerts.add (alert);

    return alerts;
}

bool answerAlert (const juce::String& buttonText)
{
    const auto alerts = visibleAlerts();

    for (int i = alerts.size(); --i >= 0;)
    {
        auto* alert = alerts.getUnchecked (i);

        for (auto* child : alert->getChildren())
        {
            if (auto* button = dynamic_cast<juce::Button*> (child);
                button != nullptr && button->getButtonText() == buttonText)
            {
                button->triggerClick();
                pumpMessages (30);
                return true;
            }
        }
    }

    return false;
}
} // namespace testing_support
