/*
 * Spreads numbered tasks over the global thread pool and the calling thread. runForEach() and
 * runTasks() both end up in runTasksThen(), where the threads draw indices from one shared counter
 * and the caller also runs the ordered follow-up. The shared state lives in a block that the
 * caller and the queued helpers own together.
 */
#include "base/ParallelTasks.h"

#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>

void runTasks(int count, int threads, std::function<void(int)> task)
{
    runTasksThen(count, threads, std::move(task), [](int) {});
}

void runTasksThen(
    int count, int threads, std::function<void(int)> task, const std::function<void(int)> &then)
{
    if (count <= 0)
        return;
    struct Ordered
    {
        std::function<void(int)> task;
        int count = 0;
        std::atomic<int> next { 0 };
        std::unique_ptr<std::atomic<bool>[]> done;
        std::mutex lock;
        std::condition_variable changed;
        int finished = 0;
        std::exception_ptr error;

        // The error is stored before done is set, so a caller that sees task k done also sees its
        // failure. done changes under the lock, or a waiter could test it, miss the notification
        // and sleep on.
        void runOne(int index)
        {
            try {
                task(index);
            } catch (...) {
                const std::lock_guard guard(lock);
                if (!error)
                    error = std::current_exception();
            }
            {
                const std::lock_guard guard(lock);
                done[size_t(index)] = true;
                ++finished;
            }
            changed.notify_all();
        }
        // Takes the next task not taken yet; false when every task is taken.
        bool takeOne()
        {
            // The atomic increment gives each index to one thread; late callers push the counter
            // past count and get false.
            const int index = next.fetch_add(1);
            if (index >= count)
                return false;
            runOne(index);
            return true;
        }
    };
    // A helper may start only after the caller has returned. It then finds no index left and never
    // calls task, whose captured references may be gone by then.
    auto work = std::make_shared<Ordered>();
    work->task = std::move(task);
    work->count = count;
    work->done = std::make_unique<std::atomic<bool>[]>(size_t(count));
    // Counting starts at 1 because the caller is a thread too: 4 threads and 10 tasks queue 3
    // helpers.
    for (int helper = 1; helper < std::min(threads, count); ++helper)
        QThreadPool::globalInstance()->start([work] {
            while (work->takeOne()) { }
        });
    for (int k = 0; k < count; ++k) {
        while (!work->done[size_t(k)]) {
            if (work->takeOne())
                continue;
            std::unique_lock guard(work->lock);
            work->changed.wait(guard, [&] { return work->done[size_t(k)].load(); });
        }
        {
            // A failure of any task stops the follow-up: if task 5 has failed by now, then(2) is
            // skipped as well.
            const std::lock_guard guard(work->lock);
            if (work->error)
                break;
        }
        then(k);
    }
    // After a failure the tasks not taken yet are still the caller's to run.
    while (work->takeOne()) { }
    {
        std::unique_lock guard(work->lock);
        work->changed.wait(guard, [&] { return work->finished == work->count; });
    }
    if (work->error)
        std::rethrow_exception(work->error);
}

void runForEach(size_t count, size_t partSize, int threads, const std::function<void(size_t)> &each)
{
    // Rounds up: 10 indices in parts of 4 make 3 parts, the last holding 8 and 9. partSize must
    // not be 0. If each() throws, the rest of its part is skipped.
    const size_t parts = (count + partSize - 1) / partSize;
    runTasks(int(parts), threads, [&](int part) {
        const size_t end = std::min(count, size_t(part + 1) * partSize);
        for (size_t i = size_t(part) * partSize; i < end; ++i)
            each(i);
    });
}

int processorCount()
{
    // Held between 1 and 16, so a machine with 64 processors still gets 16.
    return std::clamp(QThread::idealThreadCount(), 1, 16);
}
