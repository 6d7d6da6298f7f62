// The African runner: tall and long-legged in a bright zigzag kit with green shorts, a high-top
// haircut with a yellow headband, wristbands and orange running shoes.
#include "content/character/humanoid.hpp"
#include "content/character/roster_bodies.hpp"
#include "content/procedural/assets.hpp"

namespace content {
namespace {

using namespace body;

constexpr hm::Color kSkin{0.42f, 0.27f, 0.17f, 1};
constexpr hm::Color kHair{0.07f, 0.05f, 0.04f, 1};
constexpr hm::Color kShorts{0.1f, 0.58f, 0.3f, 1};
constexpr hm::Color kBand{1.0f, 0.84f, 0.2f, 1};
constexpr hm::Color kShoes{1.0f, 0.5f, 0.1f, 1};

// The origin is the hip joint and the mesh hangs below it: the shoe's box ends at -0.86 - 0.06 =
// -0.92, which hip_y = 0.92 puts on the floor. Change one and the other has to follow.
hm::Mesh leg() {
  MeshBuilder b;
  b.add(tube(), {{0, -0.12f, 0}, {0.23f, 0.3f, 0.23f}});  // shorts
  b.next_slot();
  b.add(pill(), {{0, -0.52f, 0}, {0.15f, 0.3f, 0.15f}});  // leg
  b.next_slot();
  b.add(cube(), {{0, -0.86f, 0.05f}, {0.17f, 0.12f, 0.31f}});  // running shoe
  // No next_slot() comes before the sock, so it takes the shoe's colour.
  b.add(tube(), {{0, -0.79f, 0}, {0.15f, 0.06f, 0.15f}});      // sock
  return b.take();
}

hm::Mesh torso() {
  MeshBuilder b;
  b.add(cube(), {{0, 0.3f, 0}, {0.44f, 0.5f, 0.24f}});
  b.next_slot();
  // Overlaps the shirt from 0.05 to 0.11 and is slightly thinner, so its sides stay inside the
  // shirt's there instead of sharing a plane with them.
  b.add(cube(), {{0, 0.04f, 0}, {0.43f, 0.14f, 0.235f}});
  return b.take();
}

hm::Mesh head() {
  MeshBuilder b;
  b.add(tube(), {{0, 0.03f, 0}, {0.12f, 0.1f, 0.12f}});
  b.add(ball(), {{0, 0.18f, 0}, {0.3f, 0.33f, 0.3f}});
  b.add(ball(), {{0, 0.16f, 0.15f}, {0.08f, 0.07f, 0.07f}});
  for (float side : {-1.0f, 1.0f}) b.add(ball(), {{side * 0.15f, 0.18f, 0}, {0.06f, 0.09f, 0.05f}});
  b.next_slot();
  b.add(ball(), {{0, 0.27f, -0.01f}, {0.32f, 0.2f, 0.32f}});
  b.add(tube(), {{0, 0.36f, -0.01f}, {0.3f, 0.16f, 0.3f}});  // the high-top
  b.next_slot();
  // Wider than the hair (0.35 against 0.32); any narrower than that and the hair would hide it.
  b.add(tube(), {{0, 0.26f, -0.01f}, {0.35f, 0.055f, 0.35f}});  // headband
  b.next_slot();
  add_eyes(b, {0, 0.21f, 0}, 0.1f, 0.135f);
  // Shares the eyes' slot, and so their near-black material.
  b.add(cube(), {{0, 0.1f, 0.14f}, {0.09f, 0.02f, 0.02f}});  // a smile
  return b.take();
}

hm::Mesh arm() {
  MeshBuilder b;
  b.add(pill(), {{0, -0.42f, 0}, {0.12f, 0.2f, 0.12f}});
  b.add(ball(), {{0, -0.64f, 0}, {0.14f, 0.14f, 0.14f}});
  b.next_slot();
  b.add(ball(), {{0, -0.02f, 0}, {0.18f, 0.18f, 0.18f}});
  b.add(tube(), {{0, -0.1f, 0}, {0.18f, 0.2f, 0.18f}});
  b.next_slot();
  b.add(tube(), {{0, -0.55f, 0}, {0.145f, 0.07f, 0.145f}});  // wristband
  return b.take();
}

}  // namespace

hm::Object& build_african(hm::World& world, hm::Object& parent) {
  Humanoid runner;
  // The prefix also reaches the mesh names that build_humanoid forms from the rig. With another
  // character's prefix, part() would hand back that character's meshes.
  runner.rig = game::CharacterRig::prefixed("african_");
  runner.rig.stride = 1.15f;  // long legs, long strides
  runner.model_name = "AfricanCharacter";
  runner.hip_y = 0.92f;
  runner.hip_x = 0.11f;
  runner.neck_y = 0.54f;
  runner.shoulder_y = 0.48f;
  // Half the shirt's width plus the shoulder ball's radius, 0.22 + 0.09, so the arm just touches
  // the body.
  runner.shoulder_x = 0.31f;
  const hm::Material kit = textured(asset::kKitZigzag);
  const hm::Material skin = plain(kSkin, 0.25f);
  // Each list of materials follows the order of the slots its mesh function opens with
  // next_slot().
  runner.torso = {torso, {kit, plain(kShorts)}};
  runner.head = {head, {skin, plain(kHair), plain(kBand), plain({0.05f, 0.05f, 0.05f, 1}, 0.5f)}};
  runner.arm = {arm, {skin, kit, plain(kBand)}};
  runner.leg = {leg, {plain(kShorts), skin, plain(kShoes, 0.2f)}};
  return *build_humanoid(world, parent, runner).model;
}

}  // namespace content
