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
} // namespace testing_support
