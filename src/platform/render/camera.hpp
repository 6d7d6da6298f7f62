#pragma once
// Cameras look along their object's forward (+z) with +y up and +x to the right of the picture.
// Only live cameras draw, in the order of `depth` (lower first); the main camera is the first
// live camera whose object is tagged "MainCamera".
#include <optional>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/subsystem.hpp"
#include "platform/core/math.hpp"
#include "platform/ui/rect_layout.hpp"

namespace hm {

enum class Projection { Perspective, Orthographic };
enum class ClearFlags { SolidColor, DepthOnly, Nothing };

struct Ray {
  Vec3 origin{0, 0, 0};
  Vec3 direction{0, 0, 1};  // unit length
  Vec3 at(float distance) const { return origin + direction * distance; }
};

class Camera : public Component {
public:
  Projection projection = Projection::Perspective;
  float field_of_view = 60;     // vertical, degrees
  float orthographic_size = 5;  // half the visible height, world units
  float near_clip = 0.3f;
  float far_clip = 1000;
  int depth = 0;
  ClearFlags clear_flags = ClearFlags::SolidColor;
  Color background{0.53f, 0.74f, 0.93f, 1};
  Rect viewport{0, 0, 1, 1};  // fractions of the screen, origin bottom left

  bool orthographic() const { return projection == Projection::Orthographic; }
  void set_orthographic(bool on) { projection = on ? Projection::Orthographic : Projection::Perspective; }

  // Width over height of this camera's part of a screen of `screen` pixels.
  float aspect(Vec2 screen) const;
  Mat4 view_matrix() const;
  Mat4 projection_matrix(float aspect) const;
  Mat4 view_projection(Vec2 screen) const { return projection_matrix(aspect(screen)) * view_matrix(); }

  // The ray from the camera through a screen point (pixels, origin bottom left).
  Ray screen_point_to_ray(Vec2 pixel, Vec2 screen) const;
  // Pixels of a world point (origin bottom left); z is its distance in front of the camera.
  Vec3 world_to_screen_point(const Vec3& world, Vec2 screen) const;

  void on_create() override;
};

// A placement the picture is drawn from in place of the main camera's own (a watched replay's
// free camera). The game keeps reading and moving the main camera (steering, the sight cut,
// what counts as seen, the visibility callbacks): only the picture changes. While it is set the
// main camera's part of the screen shows the scene from there, with the main camera's lens and
// without the sight cut, which belongs to the main camera's line of sight.
struct ViewPose {
  Vec3 position{0, 0, 0};
  Quat rotation{1, 0, 0, 0};
  bool operator==(const ViewPose&) const = default;
};

class ViewOverride : public Subsystem {
public:
  std::optional<ViewPose> pose;
};

ViewOverride& view_override(World& world);

// What a camera's part of the picture is drawn from: its own placement, or for the main camera
// the override's while one is set.
struct DrawnView {
  Mat4 view_projection{1.0f};
  Vec3 position{0, 0, 0};
  Vec3 forward{0, 0, 1};
  bool overridden = false;
};
DrawnView drawn_view(World& world, const Camera& camera, Vec2 screen);

// The first live camera tagged "MainCamera", or nullptr.
Camera* main_camera(World& world);
// Every live camera, lowest depth first (ties in the order they were made).
std::vector<Camera*> live_cameras(World& world);

}  // namespace hm
