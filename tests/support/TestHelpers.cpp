#include "TestHelpers.h"

#include <memory>

namespace testing_support
{
void pumpMessages()
{
    // The queue is handled in order, so once a marker posted now has run, every message queued
    // before it has run too. Those messages may post more (a notification that triggers an
    // asynchronous update); a few markers in a row let such chains finish.
    constexpr int rounds = 3;

    for (int round = 0; round < rounds; ++round)
    {
        auto markerRan = std::make_shared<bool> (false);
        juce::MessageManager::callAsync ([markerRan] { *markerRan = true; });
        runMessageLoopUntil ([&markerRan] { return *markerRan; });
    }
}

bool runMessageLoopUntil (const std::function<bool()>& condition, int timeLimitMilliseconds)
{
    auto* messageManager = juce::MessageManager::getInstance();
    const auto giveUpAt = juce::Time::getMillisecondCounter() + (juce::uint32) timeLimitMilliseconds;

    while (!condition())
    {
        if (juce::Time::getMillisecondCounter() >= giveUpAt)
            return false;

        messageManager->runDispatchLoopUntil (1);
    }

    return true;
}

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
                pumpMessages();
                return true;
            }
        }
    }

    return false;
}
} // namespace testing_support
