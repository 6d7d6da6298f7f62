#pragma once
// An object that casts a shadow on what lies below it (the runner, gems, ghosts), so that the
// player can read its height above the floor during a jump. The window draws it; headless runs
// have nothing to draw (see shadow_blobs.hpp for where and how large).
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/ref.hpp"
#include "platform/core/subsystem.hpp"

namespace hm {

class ShadowCaster : public Component {
public:
  float radius = 0.5f;    // of the shadow on the floor when the object stands on it
  float strength = 0.5f;  // how dark, 0 … 1, when standing on the floor; fades with height

  void on_create() override;
};

// Every ShadowCaster of the World, so that the renderer need not search the objects for them.
class ShadowCasters : public Subsystem {
public:
  void add(ShadowCaster& caster);
  std::vector<const ShadowCaster*> live();

private:
  std::vector<Ref<ShadowCaster>> all_;
};

}  // namespace hm
