#pragma once
// The worker side shared by the parallel deflate and inflate: threads that take jobs from a queue
// in the order they came, run them with the lock released and mark them done.

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <utility>

// Serves jobs until stop is set: waits on work for a job, runs it unlocked, sets its done flag
// under the lock and wakes every waiter on done. The caller guards todo and stop by mutex.
template <class Job, class RunJob>
void ServeJobs(std::mutex& mutex, std::condition_variable& work, std::condition_variable& done,
               std::deque<std::shared_ptr<Job>>& todo, const bool& stop, RunJob runJob)
{
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
        work.wait(lock, [&] { return stop || !todo.empty(); });
        if (stop)
            return;
        std::shared_ptr<Job> job = std::move(todo.front());
        todo.pop_front();
        lock.unlock();
        runJob(*job);
        lock.lock();
        job->done = true;
        done.notify_all();
    }
}
