#pragma once
// The scene's lighting: one directional light (the first live one; it shines along its
// object's forward), an ambient colour, and optional distance fog. The settings belong to the
// scene: loading another scene puts them back to the defaults before its builder runs. The
// sky is part of the settings too.
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"
#include "platform/core/ref.hpp"
#include "platform/core/subsystem.hpp"

namespace hm {

class DirectionalLight : public Component {
public:
  Color color{1.0f, 0.96f, 0.88f, 1};
  float intensity = 1.0f;

  Vec3 direction() const;  // where the light travels, unit length
  void on_create() override;
};

struct Fog {
  bool enabled = false;
  Color color{0.7f, 0.75f, 0.8f, 1};
  float start = 20;  // distance from the camera where fog begins …
  float end = 80;    // … and where it hides everything
  // 0 (clear) … 1 (all fog) at `distance`.
  float amount(float distance) const;
};

// The sky behind everything a solid-colour camera draws: a gradient from the horizon up to the
// zenith (below the horizon it stays the horizon colour, so fog of that colour blends in), and
// either a sun disc where the scene's light comes from or a field of stars for a night sky.
// Not enabled: the camera's plain background colour.
struct Sky {
  bool enabled = false;
  Color horizon{0.75f, 0.85f, 0.95f, 1};
  Color zenith{0.3f, 0.5f, 0.85f, 1};
  Color sun{1.0f, 0.97f, 0.85f, 1};  // the disc's colour
  float sun_size = 0.035f;             // the disc's angular radius, radians
  bool stars = false;                  // a night sky: stars instead of a sun disc
};

// What the main camera keeps in sight: scenery with a live `FadedOccluder` is cut away within
// `radius` of the line from the camera to `target`, on the camera's side of the target.
struct SightCutout {
  bool enabled = false;
  Vec3 target{0, 0, 0};
  float radius = 1.0f;
};

class RenderSettings : public Subsystem {
public:
  Color ambient{0.42f, 0.45f, 0.52f, 1};
  Fog fog;
  Sky sky;
  SightCutout sight;

  // The light the scene is lit by: the first live one, or nullptr (ambient only).
  DirectionalLight* sun() const;
  void register_light(DirectionalLight& light);

  void before_scene_unload(World& world) override;

private:
  std::vector<Ref<DirectionalLight>> lights_;
};

RenderSettings& render_settings(World& world);

}  // namespace hm
