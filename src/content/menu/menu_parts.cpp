/*
 * Per-frame behaviour of menu objects, driven by the saved preferences or by the clock. The gate
 * and the showcase read the preferences again each frame, so a choice made elsewhere shows up
 * without a call to them. The burst and the spinner work out size and height from a value captured
 * once, so neither drifts as frames add up.
 */
#include "content/menu/menu_parts.hpp"

#include <algorithm>
#include <cmath>

#include "flow/control_choice.hpp"
#include "flow/roster.hpp"
#include "platform/core/object.hpp"
#include "platform/core/time.hpp"
#include "platform/core/world.hpp"
#include "platform/prefs/preferences.hpp"

namespace content {

void ControlChoiceGate::on_frame() {
  const bool chosen = game::control_mode_chosen(prefs());
  if (auto* button = object().get<hm::Button>()) button->interactable = chosen;
  if (auto* image = object().get<hm::Image>()) image->color.a = chosen ? 1.0f : 0.35f;
}

// Captured once, so a replay grows from the original size and not from the last grown one.
void PointsBurst::on_create() {
  if (auto* layout = object().get<hm::RectLayout>()) base_size_ = layout->size;
}

void PointsBurst::on_frame() {
  elapsed_ += time().unscaled_delta;
  // With the default 1.2 s, 0.6 s gives t = 0.5: alpha 0.45 and 1.3 times the base size.
  const float t = std::clamp(elapsed_ / seconds, 0.0f, 1.0f);
  if (auto* image = object().get<hm::Image>()) image->color.a = 0.9f * (1 - t);
  if (auto* layout = object().get<hm::RectLayout>()) {
    const float grow = 1 + 0.6f * t;
    layout->size = {base_size_.x * grow, base_size_.y * grow};
  }
  if (elapsed_ >= seconds) object().set_active(false);
}

void menuShowcase::on_frame() {
  const hm::Preferences& store = prefs();
  std::size_t chosen = 0;  // no select key: the default character
  for (std::size_t i = 0; i < game::kCharacters.size(); ++i) {
    // If several select keys are stored, the first in roster order wins.
    if (store.has_key(game::kCharacters[i].select_key)) {
      chosen = i;
      break;
    }
  }
  for (std::size_t i = 0; i < heroes.size(); ++i) {
    if (auto* hero = heroes[i].get(); hero && hero->active_self() != (i == chosen)) hero->set_active(i == chosen);
  }
  if (auto* ring = character_ring.get()) ring->transform.local_position = character_spots[chosen];
  if (auto* ring = shirt_ring.get()) {
    const auto shirt = static_cast<std::size_t>(game::stored_shirt(store));
    ring->transform.local_position = shirt_spots[shirt];
    // Shirts are worn by the default character only.
    const bool shown = chosen == 0;
    if (ring->active_self() != shown) ring->set_active(shown);
  }
}

void menuSpin::on_first_frame() { rest_ = transform().local_position; }

void menuSpin::on_frame() {
  transform().rotate_about_world_up(degrees_per_second * time().delta);
  const float t = static_cast<float>(world().precise_time());
  // Set from the rest position, not added to the current one.
  transform().local_position = rest_ + hm::Vec3{0, bob * std::sin(t * 1.7f), 0};
}

}  // namespace content
