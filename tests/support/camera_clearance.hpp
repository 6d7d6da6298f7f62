#pragma once
// Whether a camera stands inside the scenery: the level's solid colliders (no triggers, nothing of
// the runner's) against a ball around the camera as large as its near-plane distance, so a camera
// that pokes its near plane into a wall counts as inside it.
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
        if (collider && !collider->is_trigger) solids_.emplace_back(collider);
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
    for (const hm::Ref<hm::Collider>& ref : solids_) {
      const hm::Collider* collider = ref.get();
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
  std::vector<hm::Ref<hm::Collider>> solids_;
};

}  // namespace test
