#include "platform/ui/keyboard_target.hpp"

#include <algorithm>

#include "platform/core/world.hpp"

namespace hm {
namespace {

// Kept by the World so the focus need not search every object each frame.
struct KeyboardTargets : Subsystem {
  std::vector<Ref<KeyboardTarget>> live;
};

}  // namespace

void KeyboardTarget::on_enable() { world().system<KeyboardTargets>().live.emplace_back(this); }

void KeyboardTarget::on_disable() {
  auto& live = world().system<KeyboardTargets>().live;
  std::erase_if(live, [&](const Ref<KeyboardTarget>& r) { return !r || r.get() == this; });
}

std::vector<KeyboardTarget*> keyboard_targets(World& world) {
  std::vector<KeyboardTarget*> out;
  for (const auto& ref : world.system<KeyboardTargets>().live) {
    if (KeyboardTarget* t = ref.get(); t && t->live()) out.push_back(t);
  }
  return out;
}

}  // namespace hm
