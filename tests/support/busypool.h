#pragma once
// Holds every thread of the process's work pool in a job until released (the pool has one thread
// per usable processor), so that work meanwhile finds no pool thread free.
#include "platform/workpool.h"

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace testsupport {

class BusyPool {
public:
    BusyPool()
    {
        for (int i = 0; i < platform::UsableProcessors(); ++i)
            jobs_.emplace_back([this] {
                ++holding_;
                while (!released_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            });
        while (holding_ < platform::UsableProcessors()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~BusyPool()
    {
        released_ = true;
        for (platform::PoolJob& job : jobs_) job.wait();
    }
    BusyPool(const BusyPool&) = delete;
    BusyPool& operator=(const BusyPool&) = delete;

private:
    std::atomic<int> holding_{0};
    std::atomic<bool> released_{false};
    std::vector<platform::PoolJob> jobs_;
};

} // namespace testsupport
