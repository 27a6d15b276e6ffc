/*
 * Queues jobs under one mutex and runs them in order on one worker thread, each outside the lock;
 * the shared condition variable wakes the worker for new jobs or shutdown, and wakes waiters once
 * the queue is empty and no job runs.
 */
#include "BackgroundWriter.h"

BackgroundWriter::BackgroundWriter() : juce::Thread ("vaxo file writer") {}

BackgroundWriter::~BackgroundWriter()
{
    {
        const std::scoped_lock scoped (lock);
        stopping = true;
    }
    changed.notify_all();

    // The thread empties the queue before it ends, so no write posted is lost at shutdown.
    stopThread (-1);
}

void BackgroundWriter::post (std::function<void()> job)
{
    {
        const std::scoped_lock scoped (lock);
        jobs.push_back (std::move (job));
    }
    changed.notify_one();

    if (!isThreadRunning())
        startThread();
}

void BackgroundWriter::waitUntilIdle()
{
    std::unique_lock scoped (lock);

    if (!isThreadRunning() && !jobs.empty())
    {
        scoped.unlock();
        startThread();
        scoped.lock();
    }

    // An empty queue alone is not enough: the last job taken may still be running.
    changed.wait (scoped, [this] { return jobs.empty() && !running; });
}

void BackgroundWriter::run()
{
    for (;;)
    {
        std::function<void()> job;

        {
            std::unique_lock scoped (lock);
            changed.wait (scoped, [this] { return stopping || !jobs.empty(); });

            // The queue is empty here only when stopping is set, so the thread ends only after
            // every queued job has run.
            if (jobs.empty())
                return;

            job = std::move (jobs.front());
            jobs.pop_front();
            running = true;
        }

        job();

        {
            const std::scoped_lock scoped (lock);
            running = false;
        }
        changed.notify_all();
    }
}
