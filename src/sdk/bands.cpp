#include "sdk/bands.h"

#include <QThread>

#include <algorithm>
#include <system_error>
#include <thread>
#include <vector>

namespace sdk::detail {

unsigned BandsFor(long long rows, unsigned most, long long minRows)
{
    const long long byRows = rows / std::max(1LL, minRows);
    const long long threads = std::max(1, QThread::idealThreadCount());
    return unsigned(std::clamp<long long>(std::min<long long>(threads, byRows), 1, std::max(1u, most)));
}

void RunBands(unsigned bands, const std::function<void(unsigned)>& band)
{
    std::vector<std::thread> helpers;
    helpers.reserve(bands);
    unsigned k = 1;
    try {
        for (; k < bands; ++k) helpers.emplace_back(band, k);
    } catch (const std::system_error&) {
        // No thread to spare: the bands not handed out run here.
    }
    if (bands > 0) band(0);
    for (unsigned rest = k; rest < bands; ++rest) band(rest);
    for (std::thread& t : helpers) t.join();
}

} // namespace sdk::detail
