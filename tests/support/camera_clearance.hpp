#pragma once
// Whether a camera stands inside the scenery: the level's solid colliders (no triggers, nothing of
// the runner's) against a ball around the camera as large as its near-plane distance, so a camera
// that pokes its near plane into a wall counts as inside it. The bounds of the scenery are taken
// once, when the clearance is made (a level's solid scenery stays where it is built), and only
// the colliders whose bounds the ball reaches get the exact test against their shape as it is.
#include <string>
#include <vector>

#include "platform/core/object.hpp"
#include "platform/core/world.hpp"
#include "platform/physics/colliders.hpp"
#include "platform/physics/shapes.hpp"
#include "platform/render/camera.hpp"

namespace test {

class CameraClearance {
public:
  // Takes the solid colliders of the scene as it stands now.
  CameraClearance(const hm::World& world, const hm::Object& runner) {
    for (const auto& object : world.objects()) {
      if (runner.is_ancestor_of(*object) || object.get() == &runner) continue;
      for (const auto& component : object->components()) {
        auto* collider = dynamic_cast<hm::Collider*>(component.get());
        if (collider && !collider->is_trigger) solids_.push_back({hm::Ref<hm::Collider>(collider), collider->world_bounds()});
      }
    }
  }

  std::size_t solids() const { return solids_.size(); }

  // The name and position of the live collider the camera stands in, or "" when it stands free.
  std::string inside(const hm::Camera& camera) const {
    hm::WorldShape ball;
    ball.kind = hm::ShapeKind::Sphere;
    ball.center = camera.transform().position();
    ball.radius = camera.near_clip;
    const hm::Aabb reach{ball.center - hm::Vec3{ball.radius}, ball.center + hm::Vec3{ball.radius}};
    for (const Solid& solid : solids_) {
      if (!solid.bounds.overlaps(reach)) continue;
      const hm::Collider* collider = solid.collider.get();
      if (!collider || !collider->live()) continue;
      if (hm::shapes_overlap(ball, hm::world_shape(*collider))) {
        const hm::Vec3 at = collider->object().transform.position();
        return collider->object().name + " at (" + std::to_string(at.x) + ", " + std::to_string(at.y) + ", " +
               std::to_string(at.z) + ")";
      }
    }
    return "";
  }

private:
  struct Solid {
    hm::Ref<hm::Collider> collider;
    hm::Aabb bounds;  // in the world, as built
  };
  std::vector<Solid> solids_;
};

}  // namespace test
