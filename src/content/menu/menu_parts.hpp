#pragma once
// Small components of the menu scene: the burst shown when points change, the showcase of the chosen character, and the
// gentle motion of the props.
#include <array>
#include <string>
#include <vector>

#include "content/menu/menu_config.hpp"
#include "platform/core/component.hpp"
#include "platform/core/math.hpp"
#include "platform/core/ref.hpp"
#include "platform/ui/widgets.hpp"

namespace content {

// Keeps the control choice's Play button greyed out and unpressable until a control mode is
// chosen, so the panel shows what it waits for instead of ignoring the press.
class ControlChoiceGate : public hm::Component {
public:
  void on_enable() override { on_frame(); }  // right as the panel opens
  void on_frame() override;
};

// A glow that flares up when it is switched on (points spent or earned) and switches itself
// off again when it has faded.
class PointsBurst : public hm::Component {
public:
  float seconds = 1.2f;
  void on_create() override;
  void on_enable() override { elapsed_ = 0; }
  void on_frame() override;

private:
  float elapsed_ = 0;
  hm::Vec2 base_size_{0, 0};
};

// Shows the chosen character on the start view and marks the chosen character and shirt in
// the chooser: each frame it reads the select and shirt keys, as the level does when it spawns
// the runner (no key: the default character).
class menuShowcase : public hm::Component {
public:
  std::array<hm::Ref<hm::Object>, 6> heroes;  // in roster order
  hm::Ref<hm::Object> character_ring;
  std::array<hm::Vec3, 6> character_spots{};
  hm::Ref<hm::Object> shirt_ring;
  std::array<hm::Vec3, 6> shirt_spots{};

  void on_first_frame() override { on_frame(); }
  void on_frame() override;
};

// Turns its object about the world's vertical axis and lets it bob a little.
class menuSpin : public hm::Component {
public:
  float degrees_per_second = 40;
  float bob = 0.15f;
  void on_first_frame() override;
  void on_frame() override;

private:
  hm::Vec3 rest_{0, 0, 0};
};

}  // namespace content
