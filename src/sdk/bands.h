#pragma once
// Work split into bands that run at once: on helper threads and the calling thread (internal to
// the engine, which stands below the program's thread helpers).
#include <functional>

namespace sdk::detail {

// The bands a piece of work of `rows` rows is split into: one a processor the process may run
// on, at most `most` (at least one), and none of fewer than minRows rows.
unsigned BandsFor(long long rows, unsigned most, long long minRows);

// band(k) for k = 0 .. bands - 1, returning when all have ended: band 0 on the calling thread,
// the others on helper threads where threads can be had (those not handed out run on the calling
// thread after band 0). band must not throw.
void RunBands(unsigned bands, const std::function<void(unsigned)>& band);

} // namespace sdk::detail
