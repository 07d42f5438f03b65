// Ordered work that overlaps with the tasks it waits for.
#include "base/ParallelTasks.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// Each then(i) comes once, in order, on the caller's thread, after task(i) finished; on one
// thread, on two and on more than there are tasks; tasks of uneven length.
TEST(ParallelTasks, ThenFollowsEachTaskInOrderOnTheCallersThread)
{
    for (const int threads : { 1, 2, 8 }) {
        for (const int count : { 0, 1, 3, 400 }) {
            auto finished = std::make_unique<std::atomic<bool>[]>(size_t(std::max(count, 1)));
            std::vector<int> order;
            bool afterItsTask = true, onCaller = true;
            const auto caller = std::this_thread::get_id();
            runTasksThen(
                count, threads,
                [&](int i) {
                    if (i % 7 == 0)
                        std::this_thread::sleep_for(std::chrono::microseconds(200));
                    finished[size_t(i)] = true;
                },
                [&](int i) {
                    afterItsTask &= finished[size_t(i)].load();
                    onCaller &= std::this_thread::get_id() == caller;
                    order.push_back(i);
                });
            ASSERT_EQ(int(order.size()), count) << threads << " threads";
            for (int i = 0; i < count; ++i)
                EXPECT_EQ(order[size_t(i)], i);
            EXPECT_TRUE(afterItsTask);
            EXPECT_TRUE(onCaller);
        }
    }
}

// A task that throws: every task still runs, nothing follows the failed one, and the
// exception reaches the caller.
TEST(ParallelTasks, AFailedTaskStopsWhatFollowsAndIsRethrown)
{
    for (const int threads : { 1, 2 }) {
        std::atomic<int> ran { 0 };
        std::vector<int> followed;
        EXPECT_THROW(runTasksThen(
                         50, threads,
                         [&](int i) {
                             ++ran;
                             if (i == 20)
                                 throw std::runtime_error("task 20");
                         },
                         [&](int i) { followed.push_back(i); }),
            std::runtime_error);
        EXPECT_EQ(ran.load(), 50);
        for (const int i : followed)
            EXPECT_LT(i, 20);
    }
}

} // namespace
