/*
 * Assembles a two-legged figure from a Humanoid description: it creates the model object, hangs
 * the limbs on it through part(), and finally adds the clips for the same rig. The rig's names
 * serve for objects and meshes alike, so each character needs names of its own.
 */
#include "content/character/humanoid.hpp"

#include "platform/animation/animator.hpp"
#include "platform/core/world.hpp"

namespace content::body {
namespace {

hm::Object& limb(hm::World& world, hm::Object& parent, const std::string& name, hm::Vec3 at, const PartMesh& mesh,
                 const std::string& mesh_name) {
  return part(world, parent, name, at, mesh_name, mesh.make, mesh.materials);
}

}  // namespace

HumanoidParts build_humanoid(hm::World& world, hm::Object& parent, const Humanoid& body) {
  const game::CharacterRig& rig = body.rig;
  HumanoidParts parts;
  hm::Object& model = world.create(body.model_name, &parent);
  parts.model = &model;
  // One mesh per kind of part, shared by both sides and by every copy of the model.
  const std::string leg_mesh = rig.leg_left + "_mesh", arm_mesh = rig.arm_left + "_mesh";
  // The legs hang from the model and not from the torso, so a leaning torso leaves the feet where
  // they are.
  limb(world, model, rig.leg_left, {-body.hip_x, body.hip_y, 0}, body.leg, leg_mesh);
  limb(world, model, rig.leg_right, {body.hip_x, body.hip_y, 0}, body.leg, leg_mesh);
  hm::Object& torso = limb(world, model, rig.torso, {0, body.hip_y, 0}, body.torso, rig.torso + "_mesh");
  parts.torso = &torso;
  parts.head = &limb(world, torso, rig.head, {0, body.neck_y, 0}, body.head, rig.head + "_mesh");
  limb(world, torso, rig.arm_left, {-body.shoulder_x, body.shoulder_y, 0}, body.arm, arm_mesh);
  // A special right arm needs its own mesh name; under arm_mesh the library would return the left
  // arm's mesh, already stored above.
  parts.arm_right = body.arm_right
                        ? &limb(world, torso, rig.arm_right, {body.shoulder_x, body.shoulder_y, 0}, *body.arm_right,
                                rig.arm_right + "_mesh")
                        : &limb(world, torso, rig.arm_right, {body.shoulder_x, body.shoulder_y, 0}, body.arm, arm_mesh);
  game::add_character_clips(model.add<hm::Animator>(), rig);
  return parts;
}

}  // namespace content::body
