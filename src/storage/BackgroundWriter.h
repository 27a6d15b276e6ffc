#pragma once

#include <juce_core/juce_core.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

// Runs file writes one after the other on a thread of their own, so that nothing the user does
// waits for a disk. Jobs run in the order they were posted; the thread starts with the first job,
// and the destructor lets every job already posted finish.
class BackgroundWriter final : private juce::Thread
{
public:
    BackgroundWriter();
    ~BackgroundWriter() override;

    // Never blocks on a write: the job is queued and the call returns.
    void post (std::function<void()> job);

    // Returns once every job posted before the call has run.
    void waitUntilIdle();

private:
    void run() override;

    std::mutex lock;
    std::condition_variable changed;
    std::deque<std::function<void()>> jobs;
    bool running = false; // a job has been taken from the queue and not yet finished
    bool stopping = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BackgroundWriter)
};
