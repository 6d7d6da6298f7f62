/*
 * Holds a scene's light and fog settings; lights register on creation, and the sun is looked up on
 * each call, so disabling one light hands over to the next live one.
 */
#include "platform/render/light.hpp"

#include <algorithm>

#include "platform/core/object.hpp"
#include "platform/core/world.hpp"

namespace hm {

Vec3 DirectionalLight::direction() const { return normalized_or_zero(transform().forward()); }

void DirectionalLight::on_create() { render_settings(world()).register_light(*this); }

float Fog::amount(float distance) const {
  if (!enabled) return 0;
  // An empty or reversed range becomes a hard step at end, avoiding a division by zero. Otherwise
  // 20 to 80 gives 0.5 at distance 50.
  if (end <= start) return distance >= end ? 1.0f : 0.0f;
  return std::clamp((distance - start) / (end - start), 0.0f, 1.0f);
}

DirectionalLight* RenderSettings::sun() const {
  for (const auto& ref : lights_) {
    if (auto* light = ref.get(); light && light->live()) return light;
  }
  return nullptr;
}

void RenderSettings::register_light(DirectionalLight& light) {
  std::erase_if(lights_, [](const auto& ref) { return !ref; });
  lights_.emplace_back(&light);
}

void RenderSettings::before_scene_unload(World& /*world*/) {
  // The light list is not reset here.
  ambient = RenderSettings{}.ambient;
  fog = Fog{};
  sky = Sky{};
  sight = SightCutout{};
}

RenderSettings& render_settings(World& world) { return world.system<RenderSettings>(); }

}  // namespace hm
