#include "effects/vectorcode.h"

#include <atomic>

namespace effects::detail {

namespace {
std::atomic<bool> vectorCode{true};
}

bool UseVectorCode() { return vectorCode.load(std::memory_order_relaxed); }

bool SetVectorCode(bool on) { return vectorCode.exchange(on, std::memory_order_relaxed); }

} // namespace effects::detail
