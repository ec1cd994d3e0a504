/*
 * Builds a clock-seeded generator by XOR-ing the wall-clock count with the steady-clock count
 * shifted left 17 bits.
 */
#include "runs/Random.h"

#include <chrono>

namespace runs {

Random Random::FromClock() {
    const auto wall = std::chrono::system_clock::now().time_since_epoch().count();
    const auto tick = std::chrono::steady_clock::now().time_since_epoch().count();
    return Random(static_cast<std::uint64_t>(wall) ^ (static_cast<std::uint64_t>(tick) << 17));
}

}  // namespace runs
