#pragma once
// The random source of the one-time offer's pick. One generator for the process: a run seeds it
// from the system's entropy the first time it is used, so each run offers its own sequence; a
// test seeds it itself to repeat a pick. Resetting the process state forgets the seed.
#include <cstddef>
#include <cstdint>

namespace game {

// A uniformly random index from 0 to count − 1 (0 when count is 0).
std::size_t random_offer_index(std::size_t count);

void seed_offer_random(std::uint32_t seed);

}  // namespace game
