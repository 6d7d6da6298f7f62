// Doogie: a golden dog standing upright, shorter than the others, round in the body, with a
// cream snout, belly and paws, a black nose, floppy brown ears, a red collar and a tail that
// wags.
#include "content/character/humanoid.hpp"
#include "content/character/roster_bodies.hpp"

namespace content {
namespace {

using namespace body;

constexpr hm::Color kFur{0.84f, 0.58f, 0.27f, 1};
constexpr hm::Color kCream{0.98f, 0.9f, 0.74f, 1};
constexpr hm::Color kEars{0.45f, 0.27f, 0.12f, 1};
constexpr hm::Color kCollar{0.86f, 0.12f, 0.12f, 1};
constexpr hm::Color kNose{0.06f, 0.05f, 0.05f, 1};

// Each name goes both into the rig and to part(), tying the clips to the objects they move.
constexpr const char* kTail = "doogie_tail";
constexpr const char* kEarLeft = "doogie_earL";
constexpr const char* kEarRight = "doogie_earR";

hm::Mesh leg() {
  MeshBuilder b;
  b.add(pill(), {{0, -0.23f, 0}, {0.26f, 0.23f, 0.26f}});
  b.next_slot();
  // The lowest point is -0.49 - 0.075 = -0.565, so hip_y = 0.56 rests the paw on the floor.
  b.add(ball(), {{0, -0.49f, 0.05f}, {0.27f, 0.15f, 0.34f}});  // hind paw
  return b.take();
}

hm::Mesh torso() {
  MeshBuilder b;
  b.add(ball(), {{0, 0.3f, 0}, {0.62f, 0.68f, 0.48f}});
  b.next_slot();
  // Pushed forward so that its front, at z = 0.14 + 0.11 = 0.25, comes through the body's at 0.24;
  // set further back it would sink into the fur.
  b.add(ball(), {{0, 0.27f, 0.14f}, {0.42f, 0.48f, 0.22f}});  // belly
  b.next_slot();
  b.add(tube(), {{0, 0.57f, 0}, {0.4f, 0.07f, 0.33f}});  // collar
  b.add(ball(), {{0, 0.51f, 0.17f}, {0.07f, 0.07f, 0.04f}});  // tag
  return b.take();
}

hm::Mesh head() {
  MeshBuilder b;
  b.add(ball(), {{0, 0.26f, 0}, {0.48f, 0.44f, 0.44f}});
  b.next_slot();
  b.add_rod(pill(), {0, 0.17f, 0.12f}, {0, 0.15f, 0.34f}, 0.22f, 2);  // snout
  b.next_slot();
  b.add(ball(), {{0, 0.21f, 0.38f}, {0.11f, 0.08f, 0.08f}});  // nose
  // The eyes share the nose's slot and so its black, glossy material.
  add_eyes(b, {0, 0.33f, 0}, 0.17f, 0.19f, 0.07f);
  return b.take();
}

// Hangs from just above its origin, from 0.04 down to -0.34, so it flops about its upper end. It
// is the same on both sides, so one mesh serves both ears.
hm::Mesh ear() {
  MeshBuilder b;
  b.add(ball(), {{0, -0.15f, 0}, {0.1f, 0.38f, 0.22f}});
  return b.take();
}

// The paw is slot 0 and the fur slot 1, the reverse of leg(), which is why the two material lists
// below are in opposite order.
hm::Mesh arm() {
  MeshBuilder b;
  b.add(ball(), {{0, -0.42f, 0.02f}, {0.18f, 0.16f, 0.19f}});  // front paw
  b.next_slot();
  b.add(ball(), {{0, -0.02f, 0}, {0.18f, 0.18f, 0.18f}});
  b.add(pill(), {{0, -0.2f, 0}, {0.16f, 0.2f, 0.16f}});
  return b.take();
}

hm::Mesh tail() {
  MeshBuilder b;
  b.add_rod(pill(), {0, 0, 0}, {0, 0.12f, -0.2f}, 0.11f, 2);
  // Starts at the first rod's end so the bend has no gap; move both points together.
  b.add_rod(pill(), {0, 0.12f, -0.2f}, {0, 0.34f, -0.26f}, 0.1f, 2);
  b.next_slot();
  b.add(ball(), {{0, 0.37f, -0.27f}, {0.12f, 0.14f, 0.12f}});  // cream tip
  return b.take();
}

}  // namespace

hm::Object& build_doogie(hm::World& world, hm::Object& parent) {
  Humanoid dog;
  dog.rig = game::CharacterRig::prefixed("doogie_");
  dog.rig.tails = {kTail};
  dog.rig.ears = {kEarLeft, kEarRight};
  dog.rig.stride = 1.1f;
  dog.rig.cadence = 1.3f;  // short legs, quick steps
  dog.model_name = "DoogieCharacter";
  dog.hip_y = 0.56f;
  dog.hip_x = 0.15f;
  // With the head's top at 0.26 + 0.22 = 0.48, the dog stands 0.56 + 0.56 + 0.48 = 1.60 tall.
  dog.neck_y = 0.56f;
  dog.shoulder_y = 0.46f;
  dog.shoulder_x = 0.33f;
  const hm::Material fur = plain(kFur), cream = plain(kCream);
  dog.torso = {torso, {fur, cream, plain(kCollar, 0.3f)}};
  dog.head = {head, {fur, cream, plain(kNose, 0.6f)}};
  dog.arm = {arm, {cream, fur}};
  dog.leg = {leg, {fur, cream}};
  const HumanoidParts parts = build_humanoid(world, parent, dog);
  // Left is -x, as for the limbs in build_humanoid. Both ears pass the same mesh name, so the
  // second reuses the first one's mesh.
  for (auto [name, side] : {std::pair{kEarLeft, -1.0f}, std::pair{kEarRight, 1.0f}}) {
    part(world, *parts.head, name, {side * 0.23f, 0.38f, -0.02f}, "doogie_ear_mesh", ear, {plain(kEars)});
  }
  part(world, *parts.torso, kTail, {0, 0.12f, -0.22f}, "doogie_tail_mesh", tail, {fur, cream});
  return *parts.model;
}

}  // namespace content
