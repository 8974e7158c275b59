#include "orderedwork.h"

#include "platform/workpool.h"

#include <algorithm>
#include <chrono>

namespace util {

namespace {

// How often a waiting taker looks again whether a worker it handed out was begun, and how often
// idle runs while it waits.
constexpr std::chrono::milliseconds kLookAgain{2};
constexpr std::chrono::milliseconds kIdleEvery{15};

} // namespace

// A worker handed to the pool: it starts jobs in order for as long as the window lets it, then
// ends. Its flags under the work's lock.
struct OrderedWork::Worker {
    platform::PoolJob job;
    bool begun = false;
    bool ended = false;
};

OrderedWork::OrderedWork(int count, std::function<void(int)> job, int threads, int ahead, int ready)
    : job_(std::move(job)), count_(std::max(0, count)),
      threads_(threads > 0 ? std::min(threads, platform::UsableProcessors()) : platform::UsableProcessors()),
      ahead_(std::max(0, ahead)), done_(std::size_t(count_), 0), ready_(ready < 0 ? count_ : std::min(ready, count_))
{
    std::lock_guard lock(mutex_);
    handOutWorkers();
}

OrderedWork::~OrderedWork() { cancel(); }

bool OrderedWork::mayStart() const { return !cancelled_ && next_ < ready_ && (ahead_ == 0 || next_ - taken_ < ahead_); }

void OrderedWork::handOutWorkers()
{
    if (cancelled_) return;
    // The pool jobs of workers that ended are let go; a job that has ended is let go at once.
    handed_.remove_if([](const Worker& w) { return w.ended && w.job.ready(); });
    long long startable = ready_ - next_;
    if (ahead_ > 0) startable = std::min(startable, (long long)taken_ + ahead_ - next_);
    for (; workers_ < std::min<long long>(threads_, startable); ++workers_) {
        Worker& w = handed_.emplace_back();
        w.job = platform::PoolJob([this, &w] { work(w); }); // (it begins once this lock is given up)
    }
}

OrderedWork::Help OrderedWork::helpForTaker() const
{
    bool waiting = false, free = false, freeing = false;
    for (const Worker& w : handed_) {
        if (w.ended) {
            freeing = freeing || !w.job.ready(); // its pool thread is free in a moment
            continue;
        }
        if (w.begun) return Help::Running;
        waiting = true;
        free = free || !w.job.stalled();
    }
    return waiting && (free || freeing) ? Help::Queued : Help::None;
}

void OrderedWork::runNext(std::unique_lock<std::mutex>& lock)
{
    const int index = next_++;
    ++running_;
    lock.unlock();
    // A job that throws ends the program, as it would on a thread of its own.
    [this, index]() noexcept { job_(index); }();
    lock.lock();
    done_[std::size_t(index)] = 1;
    --running_;
    changed_.notifyAll();
}

void OrderedWork::work(Worker& self)
{
    std::unique_lock lock(mutex_);
    self.begun = true;
    while (mayStart()) runNext(lock);
    self.ended = true;
    --workers_;
    changed_.notifyAll(); // a taker waiting on this worker may have to go on by itself
}

bool OrderedWork::take(int index, const std::function<void()>& idle)
{
    using Clock = std::chrono::steady_clock;
    if (index < 0 || index >= count_) return false;
    std::unique_lock lock(mutex_);
    if (index >= ready_) return false; // it could never start: nothing is released meanwhile
    if (index > taken_) {
        taken_ = index;
        handOutWorkers();
    }
    Clock::time_point lastIdle = Clock::now();
    while (!cancelled_ && !done_[std::size_t(index)]) {
        // Jobs next_ .. index wait to be begun, all of them inside the window.
        const Help help = index >= next_ ? helpForTaker() : Help::Running;
        if (help == Help::None) {
            runNext(lock);
        } else if (help == Help::Queued || idle) {
            std::chrono::milliseconds limit = help == Help::Queued ? kLookAgain : kIdleEvery;
            if (idle) {
                const auto untilIdle = std::chrono::ceil<std::chrono::milliseconds>(lastIdle + kIdleEvery - Clock::now());
                limit = std::clamp(untilIdle, std::chrono::milliseconds(0), limit);
            }
            changed_.waitFor(lock, limit);
        } else {
            changed_.wait(lock); // a worker under way goes on to index and says when it ends
        }
        if (idle && !cancelled_ && !done_[std::size_t(index)] && Clock::now() - lastIdle >= kIdleEvery) {
            lock.unlock();
            idle();
            lock.lock();
            lastIdle = Clock::now();
        }
    }
    return !cancelled_ && done_[std::size_t(index)];
}

void OrderedWork::release(int ready)
{
    std::lock_guard lock(mutex_);
    if (ready <= ready_) return;
    ready_ = std::min(ready, count_);
    handOutWorkers();
}

void OrderedWork::beforeStart(const std::function<void(int first)>& renumber)
{
    std::lock_guard lock(mutex_);
    renumber(next_);
}

void OrderedWork::cancel()
{
    std::list<Worker> handed;
    std::unique_lock lock(mutex_);
    cancelled_ = true;
    handed.swap(handed_);
    changed_.notifyAll();
    lock.unlock();
    // Workers not begun are dropped; those under way start no further job and are waited for
    // while their Worker, which they write to as they end, is still whole.
    for (Worker& w : handed) w.job = platform::PoolJob();
    handed.clear();
    lock.lock();
    while (running_ > 0) changed_.wait(lock); // a job the taker runs on another thread
}

bool OrderedWork::cancelled() const
{
    std::lock_guard lock(mutex_);
    return cancelled_;
}

int OrderedWork::started() const
{
    std::lock_guard lock(mutex_);
    return next_;
}

} // namespace util
