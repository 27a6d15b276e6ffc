#pragma once

#include <juce_events/juce_events.h>

#include <cmath>
#include <functional>

// The time by which the surface shows what the unit does (a highlight, a note, the next frame)
// and the one call it waits for. The program reads the system's clock and waits with a timer; a
// test moves a clock of its own by hand and sees each expiry as it comes due.
class ActivityClock
{
public:
    virtual ~ActivityClock() = default;

    // Milliseconds from any fixed start.
    virtual double now() = 0;

    // Calls onDue once, at `due` or soon after, in place of a call not made yet.
    virtual void callAt (double due) = 0;
    virtual void cancel() = 0;
    virtual bool isWaiting() const = 0;

    std::function<void()> onDue;
};

// The system's high-resolution clock, and a message-thread timer.
class SystemActivityClock final : public ActivityClock, private juce::Timer
{
public:
    ~SystemActivityClock() override { stopTimer(); }

    double now() override { return juce::Time::getMillisecondCounterHiRes(); }
    void callAt (double due) override { startTimer (juce::jmax (1, (int) std::ceil (due - now()))); }
    void cancel() override { stopTimer(); }
    bool isWaiting() const override { return isTimerRunning(); }

private:
    void timerCallback() override
    {
        stopTimer();
        if (onDue != nullptr)
            onDue();
    }
};
