// The process's work pool: every job runs once, work within work and work while every pool thread
// is busy finish on the caller, no thread is started per call, and exceptions reach the caller.
#include "platform/workpool.h"
#include "support/busypool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

using platform::PoolJob;
using platform::PoolResult;
using platform::RunParallel;
using platform::UsableProcessors;

TEST(WorkPool, EveryJobRunsOnceWithTheFirstOnTheCaller)
{
    struct Case {
        int count, most;
        bool firstHere;
    };
    for (Case c :
         {Case{0, 0, false}, Case{1, 0, true}, Case{7, 0, false}, Case{7, 2, true}, Case{500, 0, true}, Case{64, 1, false}}) {
        std::vector<std::atomic<int>> runs(std::size_t(c.count));
        std::atomic<int> atOnce{0}, most{0};
        std::thread::id first;
        const std::thread::id caller = std::this_thread::get_id();
        std::set<std::thread::id> threads;
        std::mutex mutex;
        RunParallel(
            c.count,
            [&](int i) {
                const int now = ++atOnce;
                for (int seen = most; now > seen && !most.compare_exchange_weak(seen, now);) {}
                ++runs[std::size_t(i)];
                {
                    std::lock_guard lock(mutex);
                    threads.insert(std::this_thread::get_id());
                    if (i == 0) first = std::this_thread::get_id();
                }
                std::this_thread::sleep_for(std::chrono::microseconds(200));
                --atOnce;
            },
            c.most, c.firstHere);
        for (int i = 0; i < c.count; ++i) EXPECT_EQ(runs[std::size_t(i)], 1) << "job " << i << " of " << c.count;
        if (c.firstHere && c.count > 0) {
            EXPECT_EQ(first, caller) << c.count;
        }
        if (c.most > 0) {
            EXPECT_LE(most, c.most) << c.count;
        }
        EXPECT_LE(int(threads.size()), UsableProcessors() + 1) << c.count;
    }
}

// Many calls, nested two deep from every thread that runs a job, end with every job run, and on
// the pool's threads alone: none is started per call.
TEST(WorkPool, WorkWithinWorkFinishesOnThePoolsThreads)
{
    std::set<std::thread::id> threads;
    std::mutex mutex;
    std::atomic<long> leaves{0};
    for (int call = 0; call < 50; ++call)
        RunParallel(8, [&](int) {
            RunParallel(8, [&](int) {
                RunParallel(4, [&](int) {
                    ++leaves;
                    std::lock_guard lock(mutex);
                    threads.insert(std::this_thread::get_id());
                });
            });
        });
    EXPECT_EQ(leaves, 50 * 8 * 8 * 4);
    EXPECT_LE(int(threads.size()), UsableProcessors() + 1);
}

// With every pool thread held, work runs on its caller rather than waiting for one, and a job
// handed to the pool runs on the thread that waits for it.
TEST(WorkPool, BusyPoolLeavesTheWorkToTheCaller)
{
    testsupport::BusyPool busy;
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<int> elsewhere{0};
    RunParallel(16, [&](int) { elsewhere += std::this_thread::get_id() != caller; });
    EXPECT_EQ(elsewhere, 0);

    PoolResult<std::thread::id> job([] { return std::this_thread::get_id(); });
    EXPECT_FALSE(job.ready());
    EXPECT_EQ(job.get(), caller);
    EXPECT_FALSE(job.valid());

    // A job no thread is free to begin says so, for whoever would otherwise wait for it.
    PoolJob waiting([] {});
    EXPECT_TRUE(waiting.stalled());
    waiting.wait();
    EXPECT_FALSE(waiting.stalled());

    // Let go of unbegun, a job is dropped.
    std::atomic<bool> ran{false};
    {
        PoolJob dropped([&] { ran = true; });
    }
    EXPECT_FALSE(ran);
}

TEST(WorkPool, AJobHandedOnIsBegunAndItsResultTaken)
{
    PoolResult<int> job([] { return 42; });
    EXPECT_TRUE(job.valid());
    for (int i = 0; i < 5000 && !job.ready(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(job.ready()) << "no pool thread began the job";
    EXPECT_EQ(job.get(), 42);
    EXPECT_FALSE(PoolJob().valid());
    EXPECT_FALSE(PoolJob().ready());
    EXPECT_FALSE(PoolJob().stalled());

    // Handed to a pool with threads free (or just started), a job is not stalled, nor once begun.
    std::atomic<bool> begun{false}, go{false};
    PoolJob held([&] {
        begun = true;
        while (!go) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    EXPECT_FALSE(held.stalled());
    for (int i = 0; i < 5000 && !begun; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_FALSE(held.stalled());
    go = true;
    held.wait();
}

// The first exception reaches the caller once the jobs under way have ended; no job begins after it.
TEST(WorkPool, AnExceptionReachesTheCaller)
{
    // On the caller alone the jobs run in order: none after the one that threw.
    std::atomic<int> begun{0};
    auto job = [&](int i) {
        ++begun;
        if (i == 3) throw std::runtime_error("band 3");
    };
    EXPECT_THROW(RunParallel(10000, job, 1), std::runtime_error);
    EXPECT_EQ(begun, 4);
    EXPECT_THROW(RunParallel(10000, job, 0, true), std::runtime_error);

    PoolJob failing([] { throw std::logic_error("read"); });
    EXPECT_THROW(failing.wait(), std::logic_error);
    EXPECT_FALSE(failing.valid());
    PoolResult<int> result([]() -> int { throw std::logic_error("read"); });
    EXPECT_THROW(result.get(), std::logic_error);
}
