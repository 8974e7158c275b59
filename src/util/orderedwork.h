#pragma once
// Work on many items (thumbnails of a folder, frames of a video) on the process's work pool, taken
// back one by one in the items' order by the thread that started it.
#include "platform/waitcondition.h"

#include <QThread>

#include <functional>
#include <list>
#include <mutex>
#include <optional>
#include <vector>

namespace util {

class OrderedWork {
public:
    // Starts job(0) .. job(count - 1), in that order, on up to threads workers on the pool's
    // threads (0: as many as the pool has). A worker starts no job more than ahead places past the
    // last one taken (0: no limit), so results that cost memory do not pile up while the taker is
    // slow. job must touch nothing the taker uses, and must not throw. With ready (not -1), only
    // jobs below it may start until release() lets more: for work whose input comes one piece at a
    // time.
    //
    // A worker that may not start another job gives its thread back to the pool; take() and
    // release() hand out workers again. When the job a taker waits for has not begun and no pool
    // thread is free to begin it (all busy with other work, the taker perhaps among them), the
    // taker runs the jobs up to it itself.
    OrderedWork(int count, std::function<void(int)> job, int threads = 0, int ahead = 0, int ready = -1);
    // Cancels and waits for the jobs that are running.
    ~OrderedWork();
    OrderedWork(const OrderedWork&) = delete;
    OrderedWork& operator=(const OrderedWork&) = delete;

    // Waits until job index has ended, running it here when no pool thread can (see above). While
    // it waits, idle (when given) runs every few milliseconds on the calling thread, and between
    // the jobs it runs itself. False when the work was cancelled before that job ended or when the
    // job was not released.
    bool take(int index, const std::function<void()>& idle = {});
    // Jobs below ready may start; what the caller wrote for them before is what they see.
    void release(int ready);
    // Calls renumber(first) while no worker can start a job: jobs first .. count - 1 have not
    // started, so the caller may change what those numbers stand for (a new order of what waits).
    void beforeStart(const std::function<void(int first)>& renumber);
    // No job starts any more; returns once the running ones have ended.
    void cancel();
    bool cancelled() const;
    // Jobs that have started (for the tests: a cancelled run starts no more).
    int started() const;

private:
    struct Worker;
    // What a taker whose job has not begun can count on: no worker, one handed out that a pool
    // thread is free (or about to be free) to begin, one under way.
    enum class Help { None, Queued, Running };

    // All under mutex_.
    bool mayStart() const;
    void handOutWorkers();
    Help helpForTaker() const;
    void runNext(std::unique_lock<std::mutex>& lock);
    void work(Worker& self);

    std::function<void(int)> job_;
    int count_;
    int threads_;
    int ahead_;
    mutable std::mutex mutex_;
    platform::WaitCondition changed_;
    std::vector<char> done_;
    int next_ = 0;
    int taken_ = 0;
    int ready_;
    int running_ = 0; // jobs under way, on workers or the taker
    int workers_ = 0; // workers handed to the pool that have not ended
    bool cancelled_ = false;
    std::list<Worker> handed_; // every worker handed out whose pool job may not have ended
};

// Runs work(i) for i from 0 to count - 1 on the pool's threads (on the calling thread when none is
// free; see OrderedWork) and calls take(i, result) on the calling thread for i = 0, 1, 2, ... as
// soon as that result is there (the later ones go on meanwhile, at most two per thread beyond the
// one taken last, so results do not pile up).
// take returning false stops: items not yet begun are not run, those under way are waited for
// and dropped. work must not touch windows or anything of the calling thread. True when every
// item was taken.
template <typename Result>
bool forEachInOrder(int count, const std::function<Result(int)>& work, const std::function<bool(int, Result&)>& take)
{
    std::vector<std::optional<Result>> results(static_cast<std::size_t>(count > 0 ? count : 0));
    // Each job writes its own element; taking a job's end makes its element visible here.
    OrderedWork run(
        count, [&](int i) { results[static_cast<std::size_t>(i)].emplace(work(i)); }, 0, 2 * QThread::idealThreadCount());
    for (int i = 0; i < count; ++i) {
        if (!run.take(i) || !take(i, *results[static_cast<std::size_t>(i)])) return false;
    }
    return true;
}

} // namespace util
