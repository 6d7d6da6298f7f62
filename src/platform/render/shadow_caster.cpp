/*
 * Keeps a per-world list of shadow casters, which each caster joins on creation and which is
 * pruned only when it is read.
 */
#include "platform/render/shadow_caster.hpp"

#include "platform/core/world.hpp"

namespace hm {

void ShadowCaster::on_create() { world().system<ShadowCasters>().add(*this); }

void ShadowCasters::add(ShadowCaster& caster) { all_.emplace_back(&caster); }

std::vector<const ShadowCaster*> ShadowCasters::live() {
  // Dead references go first, because the loop below dereferences get() unchecked.
  std::erase_if(all_, [](const Ref<ShadowCaster>& ref) { return !ref; });
  std::vector<const ShadowCaster*> found;
  for (const Ref<ShadowCaster>& ref : all_) {
    if (const ShadowCaster* c = ref.get(); c->live()) found.push_back(c);
  }
  return found;
}

}  // namespace hm
