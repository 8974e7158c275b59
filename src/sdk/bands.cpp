#include "sdk/bands.h"

#include "platform/workpool.h"

#include <algorithm>
#include <climits>

namespace sdk::detail {

unsigned BandsFor(long long rows, unsigned most, long long minRows)
{
    const long long byRows = rows / std::max(1LL, minRows);
    const long long threads = platform::UsableProcessors();
    return unsigned(std::clamp<long long>(std::min<long long>(threads, byRows), 1, std::max(1u, most)));
}

void RunBands(unsigned bands, const std::function<void(unsigned)>& band)
{
    const int count = int(std::min<unsigned>(bands, INT_MAX));
    platform::RunParallel(
        count, [&](int k) { band(unsigned(k)); }, 0, true);
}

} // namespace sdk::detail
