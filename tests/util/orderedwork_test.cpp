// Work on the work pool taken back in order: every result is complete when taken, the lead of
// the workers is bounded, a cancel leaves no worker running, no thread is started per run, and
// work goes on when no pool thread is free (other work, other runs, or the taker is one of them).
#include "platform/workpool.h"
#include "support/busypool.h"
#include "support/fixture.h"
#include "util/orderedwork.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <vector>

namespace {

void napFor(int index) { std::this_thread::sleep_for(std::chrono::microseconds((index * 7919) % 3000)); }

int liveThreads()
{
    int n = 0;
    for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator("/proc/self/task")) ++n;
    return n;
}

// Ends the test program, naming the test, when the scope it guards has not ended within the limit:
// a run that deadlocks fails at once instead of holding the test until the run's own limit.
class Deadline {
public:
    explicit Deadline(std::chrono::seconds limit)
        : watch_([this, limit] {
              std::unique_lock lock(mutex_);
              if (ended_.wait_for(lock, limit, [this] { return done_; })) return;
              const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
              std::fprintf(stderr, "%s.%s did not end within %lld s: a deadlock\n", test->test_suite_name(), test->name(),
                           static_cast<long long>(limit.count()));
              std::_Exit(1);
          })
    {
    }
    ~Deadline()
    {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        ended_.notify_all();
        watch_.join();
    }

private:
    std::mutex mutex_;
    std::condition_variable ended_;
    bool done_ = false;
    std::thread watch_; // (last: it uses the rest)
};

// Takes job(0) .. job(count - 1) of a run whose job i writes i * i + salt, checking each.
void takeSquares(int count, int salt, int ahead, const std::function<void(int)>& extra = {})
{
    std::vector<int> results(std::size_t(count), -1);
    util::OrderedWork work(
        count,
        [&](int i) {
            if (extra) extra(i);
            results[std::size_t(i)] = i * i + salt;
        },
        0, ahead);
    for (int i = 0; i < count; ++i) {
        ASSERT_TRUE(work.take(i)) << i;
        ASSERT_EQ(results[std::size_t(i)], i * i + salt) << i;
    }
}

} // namespace

TEST(OrderedWork, ResultsAreTakenInOrderAndTheLeadOfTheWorkersIsBounded)
{
    // busy: every pool thread is held by other work meanwhile, so the taker runs the jobs.
    struct Case {
        int count, threads, ahead;
        bool busy;
    } cases[] = {{200, 4, 0, false}, {120, 8, 3, false}, {40, 1, 0, false}, {1, 4, 0, false},
                 {0, 4, 0, false},   {120, 8, 3, true},  {40, 1, 0, true}};
    const Deadline deadline(std::chrono::seconds(120));
    for (const Case& c : cases) {
        std::optional<testsupport::BusyPool> busy;
        if (c.busy) busy.emplace();
        std::vector<int> results(std::size_t(c.count), -1);
        std::atomic<int> taken{0}, worstLead{0};
        util::OrderedWork work(
            c.count,
            [&](int i) {
                worstLead = std::max(worstLead.load(), i - taken.load());
                napFor(i);
                results[std::size_t(i)] = i * i;
            },
            c.threads, c.ahead);
        int idles = 0;
        for (int i = 0; i < c.count; ++i) {
            ASSERT_TRUE(work.take(i, [&] { ++idles; })) << i;
            EXPECT_EQ(results[std::size_t(i)], i * i) << i;
            taken = i;
        }
        // The taker marks a take only once it returned: one more place of lead is its own lag.
        if (c.ahead > 0) {
            EXPECT_LE(worstLead.load(), c.ahead + 1) << c.count;
        }
        EXPECT_FALSE(work.take(c.count));
    }
}

TEST(OrderedWork, ACancelStartsNoFurtherJobAndReturnsOnceTheRunningOnesEnded)
{
    std::atomic<int> running{0}, ended{0};
    util::OrderedWork work(
        400,
        [&](int) {
            ++running;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            --running;
            ++ended;
        },
        4);
    ASSERT_TRUE(work.take(10));
    bool cancelledWhileWaiting = false;
    // A cancel from the waiting thread's idle: the wait ends with false.
    EXPECT_FALSE(work.take(399, [&] {
        if (!cancelledWhileWaiting) work.cancel();
        cancelledWhileWaiting = true;
    }));
    EXPECT_TRUE(work.cancelled());
    EXPECT_EQ(running.load(), 0);
    const int started = work.started();
    EXPECT_LT(started, 400);
    EXPECT_EQ(ended.load(), started);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(work.started(), started);
    EXPECT_FALSE(work.take(started));
}

// The taker started a program before (a QProcess, as the thumbnail and video runs do). Under the
// thread checker (make tsan) this shows that the checker still sees the taker's locks after a
// process start; a checker that lost them reports every hand-over below as a data race.
TEST(OrderedWork, ATakerThatStartedAProgramTakesEveryResultInOrder)
{
    int status = -1;
    testsupport::runHost("exit 0", &status);
    ASSERT_EQ(status, 0);
    std::vector<int> results(64, -1);
    util::OrderedWork work(
        64,
        [&](int i) {
            napFor(i);
            results[std::size_t(i)] = 3 * i;
        },
        4, 8);
    for (int i = 0; i < 64; ++i) {
        ASSERT_TRUE(work.take(i)) << i;
        EXPECT_EQ(results[std::size_t(i)], 3 * i) << i;
    }
}

// Jobs whose input is made one piece at a time: none starts before it is released, each sees
// what was written for it before its release, and a job not released is not waited for.
TEST(OrderedWork, AJobStartsOnlyOnceReleasedAndSeesWhatWasWrittenBefore)
{
    constexpr int count = 48;
    std::vector<int> input(count, -1), output(count, -1);
    util::OrderedWork work(
        count, [&](int i) { output[std::size_t(i)] = input[std::size_t(i)] + 1; }, 4, 0, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(work.started(), 0);
    EXPECT_FALSE(work.take(0));
    for (int i = 0; i < count; ++i) {
        input[std::size_t(i)] = 10 * i;
        work.release(i + 1);
        EXPECT_LE(work.started(), i + 1);
        if (i % 3 == 2) {
            ASSERT_TRUE(work.take(i - 2));
            EXPECT_EQ(output[std::size_t(i - 2)], 10 * (i - 2) + 1);
        }
    }
    for (int i = 0; i < count; ++i) {
        ASSERT_TRUE(work.take(i)) << i;
        EXPECT_EQ(output[std::size_t(i)], 10 * i + 1) << i;
    }
}

// Runs one after another use the pool's threads and start none: the jobs of many runs are met on
// the pool's threads and the taker alone, and the process has as many threads after as before.
TEST(OrderedWork, NoThreadIsStartedPerRun)
{
    takeSquares(16, 0, 0); // the pool is started at its first use
    const int before = liveThreads();
    std::mutex mutex;
    std::set<pid_t> threads;
    auto note = [&](int) {
        std::lock_guard lock(mutex);
        threads.insert(gettid());
    };
    for (int run = 0; run < 40; ++run) takeSquares(16, run, run % 3 == 0 ? 0 : 4, note);
    for (int run = 0; run < 10; ++run)
        util::forEachInOrder<int>(
            8,
            [&](int i) {
                note(i);
                return i;
            },
            [](int i, int& result) { return result == i; });
    EXPECT_LE(int(threads.size()), platform::UsableProcessors() + 1);
    EXPECT_EQ(liveThreads(), before);
}

// Two runs at once, each taken on its own thread, end however busy the pool is: with its threads
// held by other work, with jobs that split their own work on the pool, and both together.
TEST(OrderedWork, TwoRunsAtOnceEndHoweverBusyThePoolIs)
{
    struct Case {
        const char* name;
        bool held, nested;
    };
    for (const Case c : {Case{"pool held", true, false}, Case{"jobs on the pool", false, true}, Case{"both", true, true}}) {
        SCOPED_TRACE(c.name);
        const Deadline deadline(std::chrono::seconds(60));
        std::optional<testsupport::BusyPool> busy;
        if (c.held) busy.emplace();
        auto nested = [&](int) {
            if (!c.nested) return;
            std::atomic<int> parts{0};
            platform::RunParallel(8, [&](int) {
                ++parts;
                std::this_thread::sleep_for(std::chrono::microseconds(100));
            });
            EXPECT_EQ(parts.load(), 8);
        };
        std::thread other([&] { takeSquares(60, 1, 4, nested); });
        takeSquares(60, 2, 0, nested);
        other.join();
    }
}

// Every pool thread takes a run of its own while none is free to work for it: each run ends, with
// every result in order.
TEST(OrderedWork, TakersThatArePoolThreadsEnd)
{
    const Deadline deadline(std::chrono::seconds(60));
    const int takers = 2 * platform::UsableProcessors();
    std::atomic<int> complete{0};
    platform::RunParallel(takers, [&](int t) {
        complete += util::forEachInOrder<int>(
            30,
            [t](int i) {
                napFor(i);
                return t * 1000 + i;
            },
            [t](int i, int& result) { return result == t * 1000 + i; });
    });
    EXPECT_EQ(complete.load(), takers);
}

// A taker that runs the jobs itself, the pool being busy, still runs idle between them, so a
// window that takes the results stays live.
TEST(OrderedWork, ATakerRunningTheJobsItselfStillIdles)
{
    const Deadline deadline(std::chrono::seconds(60));
    testsupport::BusyPool busy;
    constexpr int count = 6;
    std::vector<int> ranOn(count, 0);
    util::OrderedWork work(count, [&](int i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ranOn[std::size_t(i)] = int(gettid());
    });
    int idles = 0;
    ASSERT_TRUE(work.take(count - 1, [&] { ++idles; }));
    for (int i = 0; i < count; ++i) EXPECT_EQ(ranOn[std::size_t(i)], int(gettid())) << i;
    // Each job takes longer than the pause between two idle calls: one after every job but the last.
    EXPECT_GE(idles, count - 1);
}
