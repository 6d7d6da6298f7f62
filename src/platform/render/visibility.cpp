/*
 * Tests the bounds of registered renderers against the camera frustums once a frame and tells an
 * object's components when the answer flips. Renderers and cameras are held as weak entries that
 * may die at any time, so the lists are pruned or checked before use. The last answer lives in the
 * renderer's visible_, and generation_ tells users of prepared batches that the set changed.
 */
#include "platform/render/visibility.hpp"

#include <atomic>

#include "platform/core/object.hpp"
#include "platform/core/world.hpp"
#include "platform/input/input.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/mesh_renderer.hpp"

namespace hm {

std::uint64_t Visibility::first_generation() {
  static std::atomic<std::uint64_t> worlds{0};
  // The world's number fills the upper 32 bits: the first starts at 4294967296, the second at
  // 8589934592, leaving 2^32 bumps before their ranges meet.
  return ++worlds << 32;
}

Frustum Frustum::from_matrix(const Mat4& m) {
  // Rows of the matrix (glm stores columns).
  auto row = [&](int r) { return Vec4{m[0][r], m[1][r], m[2][r], m[3][r]}; };
  const Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
  Frustum f;
  // A point is inside when -w <= x <= w, and likewise for y and z, so each pair of planes is w + x
  // >= 0 and w - x >= 0.
  f.planes = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
  for (auto& p : f.planes) {
    // With a normal of length one, the plane equation gives a true distance; a zero normal is left
    // alone to avoid dividing by zero.
    const float length = glm::length(Vec3(p));
    if (length > 0) p /= length;
  }
  return f;
}

bool Frustum::intersects(const Bounds& box) const {
  for (const Vec4& p : planes) {
    // The corner of the box furthest along the plane's normal.
    const Vec3 corner{p.x >= 0 ? box.max.x : box.min.x, p.y >= 0 ? box.max.y : box.min.y,
                      p.z >= 0 ? box.max.z : box.min.z};
    // If even this corner is behind the plane, the whole box is. A box that passes may still miss
    // the frustum near its edges, so the test errs towards visible.
    if (glm::dot(Vec3(p), corner) + p.w < 0) return false;
  }
  return true;
}

void Visibility::register_renderer(MeshRenderer& renderer) {
  renderers_.emplace_back(&renderer);
  ++generation_;
}

void Visibility::register_camera(Camera& camera) {
  std::erase_if(cameras_, [](const auto& ref) { return !ref; });
  cameras_.emplace_back(&camera);
}

std::vector<MeshRenderer*> Visibility::renderers() const {
  std::vector<MeshRenderer*> result;
  result.reserve(renderers_.size());
  for (const auto& ref : renderers_) {
    if (auto* r = ref.get(); r && !r->destroyed()) result.push_back(r);
  }
  return result;
}

std::vector<Camera*> Visibility::cameras() const {
  std::vector<Camera*> result;
  for (const auto& ref : cameras_) {
    if (auto* c = ref.get(); c && !c->destroyed()) result.push_back(c);
  }
  return result;
}

void Visibility::after_frame(World& world) {
  const std::size_t before = renderers_.size();
  std::erase_if(renderers_, [](const auto& ref) { return !ref; });
  // A destroyed renderer does not report itself here, so the shrunken list is what marks the
  // batches stale. The pruning also lets the loop below use get() unchecked.
  if (renderers_.size() != before) ++generation_;

  const Vec2 screen = input(world).screen_size;
  std::vector<Frustum> frustums;
  for (Camera* camera : live_cameras(world)) frustums.push_back(Frustum::from_matrix(camera->view_projection(screen)));

  // Decide first, then call: a handler may add or destroy renderers.
  std::vector<std::pair<Ref<MeshRenderer>, bool>> changes;
  for (const auto& ref : renderers_) {
    MeshRenderer* r = ref.get();
    bool seen = false;
    if (r->live() && r->mesh) {
      const Bounds bounds = r->world_bounds();
      for (const Frustum& f : frustums) {
        if (f.intersects(bounds)) {
          seen = true;
          break;
        }
      }
    }
    if (seen != r->visible_) {
      r->visible_ = seen;
      changes.emplace_back(ref, seen);
    }
  }
  for (auto& [ref, seen] : changes) {
    MeshRenderer* r = ref.get();
    // An earlier handler in this loop may have destroyed this renderer.
    if (!r) continue;
    world.call_live(r->object(), [seen](Component& c) {
      if (seen) {
        c.on_became_visible();
      } else {
        c.on_became_invisible();
      }
    });
  }
}

}  // namespace hm
