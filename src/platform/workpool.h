#pragma once
// The process's one pool of worker threads: work split in bands or rows, and single jobs whose
// result is taken later, run on it. Its threads are started once, at the first use, one for each
// processor the process may run on, and kept for the whole run; no thread is started per call.
//
// A caller always takes part in its own work, so work never waits for a pool thread to come free:
// when every pool thread is busy (or the caller is itself one of them, work within work) the
// caller does it all. Plain C++, for the libraries that stand without Qt.
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace platform {

// The processors this process may run on (taskset, a container's share), at least one: more
// threads than those only take turns on them.
int UsableProcessors();

// Offers up to `helpers` pool threads help() (each thread that takes the offer runs it once) and
// runs own() on the calling thread meanwhile. Returns once own() has returned and every help()
// begun has ended; the offers no thread had taken by the time own() returned are withdrawn. So
// help() must end once own()'s work is done, and own() must never wait for a help() to begin. The
// first exception of own() or of a help() is thrown on once all have ended.
void RunWithHelpers(int helpers, const std::function<void()>& help, const std::function<void()>& own);

// job(i) for i = 0 .. count - 1 on the calling thread and at most most - 1 pool threads at once
// (most <= 0: as many as the pool has); returns when all have ended. With firstHere, job(0) runs
// on the calling thread, before it takes any other. After a job throws no further job begins, and
// the first exception is thrown on once the jobs under way have ended.
void RunParallel(int count, const std::function<void(int)>& job, int most = 0, bool firstHere = false);

// A job handed to the pool, whose end its owner takes later (reading ahead). wait() runs the job
// on the waiting thread when no pool thread has begun it; an owner that lets go of a job nobody
// has begun drops it unrun, one under way is waited for.
class PoolJob {
public:
    PoolJob() = default;
    explicit PoolJob(std::function<void()> job);
    PoolJob(PoolJob&&) noexcept;
    PoolJob& operator=(PoolJob&&) noexcept;
    ~PoolJob();

    bool valid() const { return state_ != nullptr; }
    // The job has ended (false for no job).
    bool ready() const;
    // No pool thread has begun the job and none is free to: each is busy, or the free ones go to
    // the work handed in before it. Whoever needs the job done had better do its work than wait.
    bool stalled() const;
    // Returns once the job has ended, having run it here when no pool thread had begun it; throws
    // what the job threw. The job is done with afterwards (valid() is false).
    void wait();

    struct State;

private:
    void release() noexcept;
    std::shared_ptr<State> state_;
};

// A PoolJob with a result, taken once by get().
template <typename T>
class PoolResult {
public:
    PoolResult() = default;
    template <typename Make>
    requires std::is_invocable_r_v<T, Make&>
    explicit PoolResult(Make make)
        : value_(std::make_shared<std::optional<T>>()),
          job_([value = value_, make = std::move(make)]() mutable { value->emplace(make()); })
    {
    }

    bool valid() const { return job_.valid(); }
    bool ready() const { return job_.ready(); }
    T get()
    {
        job_.wait();
        T out = std::move(**value_);
        value_.reset();
        return out;
    }

private:
    std::shared_ptr<std::optional<T>> value_;
    PoolJob job_;
};

} // namespace platform
