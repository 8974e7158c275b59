#include "platform/workpool.h"

#include "platform/waitcondition.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace platform {

int UsableProcessors()
{
    constexpr int kMost = 256;
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
        const int n = CPU_COUNT(&allowed);
        if (n > 0) return std::min(n, kMost);
    }
    const unsigned n = std::thread::hardware_concurrency();
    return n == 0 ? 1 : int(std::min(n, unsigned(kMost)));
}

// What PoolJob shares with the pool; every member under the pool's lock.
struct PoolJob::State {
    enum class Stage { Queued, Running, Done };
    std::function<void()> job;
    Stage stage = Stage::Queued;
    std::exception_ptr error;
    WaitCondition ended;
};

namespace {

// The helpers of one RunWithHelpers call, on its caller's stack; its members under the pool's lock.
struct Helpers {
    explicit Helpers(const std::function<void()>& h) : help(&h) {}
    const std::function<void()>* help;
    int running = 0; // help() calls begun and not ended
    std::exception_ptr error;
    WaitCondition ended;
};

class Pool {
public:
    // The one pool, started at the first use and kept to the end of the process (its threads wait
    // for work when the process exits; nothing is torn down under them).
    static Pool& get()
    {
        static Pool* const pool = new Pool(UsableProcessors());
        return *pool;
    }

    int threads() const { return threads_; }

    void offer(Helpers& helpers, int count)
    {
        if (count <= 0) return;
        {
            std::lock_guard lock(mutex_);
            for (int i = 0; i < count; ++i) queue_.push_back(Entry{&helpers, nullptr});
        }
        work_.notifyAll();
    }

    // Withdraws the offers no thread has taken and waits for the help under way.
    void withdraw(Helpers& helpers)
    {
        std::unique_lock lock(mutex_);
        std::erase_if(queue_, [&](const Entry& e) { return e.helpers == &helpers; });
        while (helpers.running > 0) helpers.ended.wait(lock);
    }

    void hand(const std::shared_ptr<PoolJob::State>& job)
    {
        {
            std::lock_guard lock(mutex_);
            queue_.push_back(Entry{nullptr, job});
        }
        work_.notifyAll();
    }

    // True when job had not been begun: it is off the queue now, begun by the caller.
    bool takeBack(const std::shared_ptr<PoolJob::State>& job, std::unique_lock<std::mutex>& lock)
    {
        if (job->stage != PoolJob::State::Stage::Queued) return false;
        std::erase_if(queue_, [&](const Entry& e) { return e.job == job; });
        job->stage = PoolJob::State::Stage::Running;
        return true;
    }

    // True when job waits with no thread free for it: the free threads are fewer than the entries
    // before it.
    bool stalled(const std::shared_ptr<PoolJob::State>& job)
    {
        std::lock_guard lock(mutex_);
        if (job->stage != PoolJob::State::Stage::Queued) return false;
        int before = 0;
        for (const Entry& e : queue_) {
            if (e.job == job) break;
            ++before;
        }
        return before >= threads_ - busy_;
    }

    std::mutex& mutex() { return mutex_; }

private:
    struct Entry {
        Helpers* helpers;                    // an offer of help, or
        std::shared_ptr<PoolJob::State> job; // a job of its own
    };

    explicit Pool(int threads)
    {
        for (int i = 0; i < threads; ++i) {
            try {
                std::thread(&Pool::serve, this).detach();
                ++threads_;
            } catch (const std::system_error&) {
                break; // fewer threads: callers do more of their work themselves
            }
        }
    }

    void serve()
    {
        std::unique_lock lock(mutex_);
        for (;;) {
            while (queue_.empty()) work_.wait(lock);
            Entry e = std::move(queue_.front());
            queue_.pop_front();
            ++busy_;
            std::exception_ptr error;
            if (e.helpers) {
                Helpers& h = *e.helpers;
                ++h.running;
                lock.unlock();
                try {
                    (*h.help)();
                } catch (...) {
                    error = std::current_exception();
                }
                lock.lock();
                if (error && !h.error) h.error = error;
                if (--h.running == 0) h.ended.notifyAll();
            } else {
                PoolJob::State& job = *e.job;
                job.stage = PoolJob::State::Stage::Running;
                std::function<void()> run = std::move(job.job);
                lock.unlock();
                try {
                    run();
                } catch (...) {
                    error = std::current_exception();
                }
                run = nullptr; // what the job holds goes here, off the lock
                lock.lock();
                job.error = error;
                job.stage = PoolJob::State::Stage::Done;
                job.ended.notifyAll();
            }
            --busy_;
        }
    }

    std::mutex mutex_;
    WaitCondition work_;
    std::deque<Entry> queue_;
    int threads_ = 0;
    int busy_ = 0; // threads at work (the others are free, a thread just started too)
};

} // namespace

void RunWithHelpers(int helpers, const std::function<void()>& help, const std::function<void()>& own)
{
    Pool& pool = Pool::get();
    Helpers h(help);
    pool.offer(h, std::min(helpers, pool.threads()));
    std::exception_ptr error;
    try {
        own();
    } catch (...) {
        error = std::current_exception();
    }
    pool.withdraw(h);
    if (!error) error = h.error; // (no helper runs now)
    if (error) std::rethrow_exception(error);
}

void RunParallel(int count, const std::function<void(int)>& job, int most, bool firstHere)
{
    if (count <= 0) return;
    std::atomic<int> next{firstHere ? 1 : 0};
    std::atomic<bool> failed{false};
    auto run = [&](int i) {
        try {
            job(i);
        } catch (...) {
            failed = true;
            throw;
        }
    };
    auto take = [&] {
        while (!failed) {
            const int i = next.fetch_add(1);
            if (i >= count) return;
            run(i);
        }
    };
    const int at = most <= 0 ? count : std::min(most, count);
    RunWithHelpers(at - 1, take, [&] {
        if (firstHere) run(0);
        take();
    });
}

PoolJob::PoolJob(std::function<void()> job) : state_(std::make_shared<State>())
{
    state_->job = std::move(job);
    Pool::get().hand(state_);
}

PoolJob::PoolJob(PoolJob&& other) noexcept : state_(std::move(other.state_)) {}

PoolJob& PoolJob::operator=(PoolJob&& other) noexcept
{
    if (this != &other) {
        release();
        state_ = std::move(other.state_);
    }
    return *this;
}

PoolJob::~PoolJob() { release(); }

bool PoolJob::ready() const
{
    if (!state_) return false;
    std::lock_guard lock(Pool::get().mutex());
    return state_->stage == State::Stage::Done;
}

bool PoolJob::stalled() const { return state_ && Pool::get().stalled(state_); }

void PoolJob::wait()
{
    if (!state_) return;
    Pool& pool = Pool::get();
    std::unique_lock lock(pool.mutex());
    if (pool.takeBack(state_, lock)) {
        std::function<void()> run = std::move(state_->job);
        lock.unlock();
        std::exception_ptr error;
        try {
            run();
        } catch (...) {
            error = std::current_exception();
        }
        lock.lock();
        state_->error = error;
        state_->stage = State::Stage::Done;
    }
    while (state_->stage != State::Stage::Done) state_->ended.wait(lock);
    const std::exception_ptr error = state_->error;
    lock.unlock();
    state_.reset();
    if (error) std::rethrow_exception(error);
}

void PoolJob::release() noexcept
{
    if (!state_) return;
    Pool& pool = Pool::get();
    std::unique_lock lock(pool.mutex());
    if (!pool.takeBack(state_, lock))
        while (state_->stage != State::Stage::Done) state_->ended.wait(lock);
    lock.unlock();
    state_.reset(); // (a job taken back unrun is dropped with what it holds)
}

} // namespace platform
