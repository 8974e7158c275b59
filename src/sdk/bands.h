#pragma once
// Work split into bands that run at once, on the process's work pool and the calling thread
// (internal to the engine).
#include <functional>

namespace sdk::detail {

// The bands a piece of work of `rows` rows is split into: one a processor the process may run
// on, at most `most` (at least one), and none of fewer than minRows rows.
unsigned BandsFor(long long rows, unsigned most, long long minRows);

// band(k) for k = 0 .. bands - 1, returning when all have ended: band 0 on the calling thread,
// the others on the pool's threads that are free and on the calling thread after band 0 (so a
// band may wait for another only where that one has begun). band must not throw.
void RunBands(unsigned bands, const std::function<void(unsigned)>& band);

} // namespace sdk::detail
