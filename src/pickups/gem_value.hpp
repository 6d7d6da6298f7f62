#pragma once
// The value of an ordinary gem, shared by every gem of the run. Every gem sets it to 5 on its
// first frame; the level score adds it per gem.
#include <cstdint>

#include "platform/core/process_state.hpp"

namespace game {

struct GemCounterValue {
  static inline hm::Static<std::int32_t> add10p{5};
};

}  // namespace game
