/*
 * Keeps a per-world list of occluders, each added on creation, and picks out those to fade now.
 */
#include "platform/render/faded_occluder.hpp"

#include "platform/core/world.hpp"

namespace hm {

void FadedOccluder::on_create() { world().system<FadedOccluders>().add(*this); }

void FadedOccluders::add(FadedOccluder& occluder) { all_.emplace_back(&occluder); }

std::vector<const FadedOccluder*> FadedOccluders::fading() {
  // Empty refs go first, because the loop below dereferences without a null check.
  std::erase_if(all_, [](const Ref<FadedOccluder>& ref) { return !ref; });
  std::vector<const FadedOccluder*> found;
  for (const Ref<FadedOccluder>& ref : all_) {
    if (const FadedOccluder* o = ref.get(); o->live() && o->amount > 0) found.push_back(o);
  }
  return found;
}

}  // namespace hm
