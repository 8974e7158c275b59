#include "effects/rowpipeline.h"

#include "platform/workpool.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace effects::detail {

int ThreadsFor(int requested) { return requested > 0 ? std::min(requested, 256) : platform::UsableProcessors(); }

void RunRowPipeline(int rows, int threads, int slots, const std::function<void(int, int)>& prepare,
                    const std::function<void(int, int)>& finish)
{
    if (rows <= 0) return;
    slots = std::clamp(slots, 1, rows);
    const int workers = std::min(threads, rows) - 1;
    if (workers <= 0) {
        for (int y = 0; y < rows; ++y) {
            prepare(y, y % slots);
            finish(y, y % slots);
        }
        return;
    }

    std::mutex mutex;
    std::condition_variable space;                 // a slot came free (or every row is taken)
    std::condition_variable ready;                 // a row was prepared
    int next = 0;                                  // the next row to prepare
    int finished = 0;                              // rows finished: slots of rows below next - slots are free
    std::vector<int> held(std::size_t(slots), -1); // the prepared row each slot holds
    auto claimable = [&] { return next < rows && next < finished + slots; };
    // With the lock held: prepares the next row, the lock released meanwhile.
    auto prepareNext = [&](std::unique_lock<std::mutex>& lock) {
        const int y = next++;
        lock.unlock();
        prepare(y, y % slots);
        lock.lock();
        held[std::size_t(y % slots)] = y;
        ready.notify_one();
    };

    // Each helper prepares rows until every row is taken; the calling thread finishes them.
    auto help = [&] {
        std::unique_lock lock(mutex);
        for (;;) {
            space.wait(lock, [&] { return next >= rows || claimable(); });
            if (next >= rows) return;
            prepareNext(lock);
        }
    };
    platform::RunWithHelpers(workers, help, [&] {
        for (int y = 0; y < rows; ++y) {
            const std::size_t slot = std::size_t(y % slots);
            {
                std::unique_lock lock(mutex);
                while (held[slot] != y) {
                    if (claimable()) // rather than wait, prepare a row of those ahead
                        prepareNext(lock);
                    else
                        ready.wait(lock);
                }
            }
            finish(y, int(slot));
            {
                std::lock_guard lock(mutex);
                finished = y + 1;
            }
            space.notify_one();
        }
        space.notify_all();
    });
}

} // namespace effects::detail
