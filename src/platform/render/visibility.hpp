#pragma once
// Which renderers the cameras see, computed by the platform at the end of every frame from the
// camera frustums, so a headless run and the window agree.
//
// A renderer is visible while it is live, has a mesh, and its world bounds touch the frustum of
// at least one live camera. When that changes, every live component of the renderer's object
// gets on_became_visible / on_became_invisible. The screen shape comes from Input::screen_size.
#include <array>
#include <cstdint>
#include <vector>

#include "platform/core/math.hpp"
#include "platform/core/ref.hpp"
#include "platform/core/subsystem.hpp"
#include "platform/render/mesh.hpp"

namespace hm {

class Camera;
class MeshRenderer;

// Six planes (a, b, c, d) with a·x + b·y + c·z + d >= 0 inside.
struct Frustum {
  std::array<Vec4, 6> planes{};
  static Frustum from_matrix(const Mat4& view_projection);
  bool intersects(const Bounds& box) const;
};

class Visibility : public Subsystem {
public:
  void register_renderer(MeshRenderer& renderer);
  void register_camera(Camera& camera);
  // Every registered renderer / camera still alive (live or not), in the order they were made.
  std::vector<MeshRenderer*> renderers() const;
  std::vector<Camera*> cameras() const;

  // Bumped when renderers come, go, or switch on or off: prepared batches are stale. Each World
  // counts from a start of its own, so a renderer that outlives one World and draws the next
  // (made at the same address) does not take the old one's batches for the new one's.
  std::uint64_t generation() const { return generation_; }
  void renderers_changed() { ++generation_; }

  void after_frame(World& world) override;

private:
  std::vector<Ref<MeshRenderer>> renderers_;
  std::vector<Ref<Camera>> cameras_;
  static std::uint64_t first_generation();
  std::uint64_t generation_ = first_generation();
};

}  // namespace hm
