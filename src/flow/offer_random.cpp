/*
 * Draws offer indices from one process-wide Mersenne Twister, created on first use unless
 * seed_offer_random has already put a seeded one in its place.
 */
#include "flow/offer_random.hpp"

#include <optional>
#include <random>

#include "platform/core/process_state.hpp"

namespace game {
namespace {

hm::Static<std::optional<std::mt19937>> generator{};

std::mt19937& source() {
  if (!generator.get()) generator = std::optional<std::mt19937>(std::mt19937(std::random_device{}()));
  return *generator.get();
}

}  // namespace

std::size_t random_offer_index(std::size_t count) {
  // Without this return, count - 1 would wrap to the largest size_t.
  if (count == 0) return 0;
  std::uniform_int_distribution<std::size_t> pick(0, count - 1);
  return pick(source());
}

void seed_offer_random(std::uint32_t seed) { generator = std::optional<std::mt19937>(std::mt19937(seed)); }

}  // namespace game
