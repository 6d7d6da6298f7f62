#pragma once
// The skeleton the four two-legged characters share (and the blocky one, built of cubes): legs
// hanging from the hips, a torso above them carrying the head and the arms at its shoulders.
// Each character gives its own meshes and proportions; the joints put each limb's object where
// it pivots, so the clips of control/character_clips swing it from the shoulder or the hip.
//
//   <model>            Animator with "idle", "run", "jump" for the rig
//     <legL> <legR>    at (±hip_x, hip_y, 0); meshes hang down to the floor
//     <torso>          at (0, hip_y, 0)
//       <head>         at (0, neck_y, 0)
//       <armL> <armR>  at (∓/± shoulder_x, shoulder_y, 0); meshes hang down
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "content/character/body_kit.hpp"
#include "control/character_clips.hpp"

namespace content::body {

struct PartMesh {
  std::function<hm::Mesh()> make;
  std::vector<hm::Material> materials;
};

struct Humanoid {
  game::CharacterRig rig;
  std::string model_name;
  float hip_y = 0.82f, hip_x = 0.12f;                          // model frame
  float neck_y = 0.58f, shoulder_y = 0.52f, shoulder_x = 0.35f;  // torso frame
  PartMesh torso, head, arm, leg;
  std::optional<PartMesh> arm_right;  // when the right hand holds something
};

struct HumanoidParts {
  hm::Object* model = nullptr;
  hm::Object* torso = nullptr;
  hm::Object* head = nullptr;
  hm::Object* arm_right = nullptr;
};

HumanoidParts build_humanoid(hm::World& world, hm::Object& parent, const Humanoid& body);

}  // namespace content::body
