// The Voxelkin: a figure of cubes in teal and cyan, with a glowing visor, a glowing core on its
// chest, square shoulder pads and an antenna.
#include "content/character/humanoid.hpp"
#include "content/character/roster_bodies.hpp"

namespace content {
namespace {

using namespace body;

constexpr hm::Color kTeal{0.08f, 0.55f, 0.58f, 1};
constexpr hm::Color kLight{0.45f, 0.9f, 0.88f, 1};
constexpr hm::Color kDark{0.04f, 0.22f, 0.28f, 1};
constexpr hm::Color kGlow{0.6f, 1.0f, 1.0f, 1};

hm::Mesh leg() {
  MeshBuilder b;
  b.add(cube(), {{0, -0.3f, 0}, {0.22f, 0.6f, 0.22f}});
  b.next_slot();
  b.add(cube(), {{0, -0.69f, 0.04f}, {0.26f, 0.18f, 0.34f}});  // boot block
  b.next_slot();
  b.add(cube(), {{0, -0.34f, 0.01f}, {0.245f, 0.1f, 0.245f}});  // knee
  return b.take();
}

hm::Mesh torso() {
  MeshBuilder b;
  b.add(cube(), {{0, 0.32f, 0}, {0.56f, 0.56f, 0.34f}});
  b.add(cube(), {{0, 0.66f, 0}, {0.16f, 0.12f, 0.16f}});  // neck block
  b.next_slot();
  b.add(cube(), {{0, 0.06f, 0}, {0.58f, 0.12f, 0.36f}});
  b.next_slot();
  b.add(cube(), {{0, 0.4f, 0.17f}, {0.16f, 0.16f, 0.04f}});  // core
  return b.take();
}

hm::Mesh head() {
  MeshBuilder b;
  b.add(cube(), {{0, 0.2f, 0}, {0.42f, 0.36f, 0.4f}});
  b.next_slot();
  b.add(cube(), {{0, 0.23f, 0.2f}, {0.34f, 0.09f, 0.03f}});  // visor
  b.add(cube(), {{0.12f, 0.5f, 0}, {0.07f, 0.07f, 0.07f}});  // antenna light
  b.next_slot();
  b.add(cube(), {{0.12f, 0.425f, 0}, {0.035f, 0.09f, 0.035f}});  // antenna
  for (float side : {-1.0f, 1.0f}) b.add(cube(), {{side * 0.22f, 0.2f, 0}, {0.04f, 0.14f, 0.14f}});  // ear blocks
  return b.take();
}

hm::Mesh arm() {
  MeshBuilder b;
  b.add(cube(), {{0, -0.3f, 0}, {0.18f, 0.54f, 0.18f}});
  b.next_slot();
  b.add(cube(), {{0, -0.64f, 0}, {0.2f, 0.16f, 0.2f}});  // hand
  b.next_slot();
  b.add(cube(), {{0, 0.0f, 0}, {0.26f, 0.18f, 0.26f}});  // shoulder pad
  return b.take();
}

}  // namespace

hm::Object& build_voxelkin(hm::World& world, hm::Object& parent) {
  Humanoid voxel;
  voxel.rig = game::CharacterRig::prefixed("voxelkin_");
  voxel.rig.stride = 0.8f;  // stiff, blocky steps
  voxel.model_name = "VoxelkinCharacter";
  voxel.hip_y = 0.78f;
  voxel.hip_x = 0.14f;
  voxel.neck_y = 0.66f;
  voxel.shoulder_y = 0.52f;
  voxel.shoulder_x = 0.39f;
  voxel.torso = {torso, {plain(kTeal, 0.3f), plain(kDark), glowing(kGlow)}};
  voxel.head = {head, {plain(kLight, 0.3f), glowing(kGlow), plain(kDark)}};
  voxel.arm = {arm, {plain(kTeal, 0.3f), plain(kDark), plain(kLight, 0.3f)}};
  voxel.leg = {leg, {plain(kTeal, 0.3f), plain(kDark), plain(kLight, 0.3f)}};
  return *build_humanoid(world, parent, voxel).model;
}

}  // namespace content
