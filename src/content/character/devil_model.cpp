// The Devil: red skin, curved ivory horns, pointed ears and a little goatee, glowing yellow
// eyes, a dark cape with a red lining, a long tail ending in an arrowhead, and a trident in the
// right hand.
#include "content/character/humanoid.hpp"
#include "content/character/roster_bodies.hpp"

namespace content {
namespace {

using namespace body;

constexpr hm::Color kRed{0.82f, 0.12f, 0.1f, 1};
constexpr hm::Color kDark{0.12f, 0.05f, 0.08f, 1};
constexpr hm::Color kCape{0.16f, 0.04f, 0.14f, 1};
constexpr hm::Color kLining{0.6f, 0.05f, 0.08f, 1};
constexpr hm::Color kHorn{0.95f, 0.9f, 0.78f, 1};
constexpr hm::Color kEyes{1.0f, 0.85f, 0.1f, 1};
constexpr hm::Color kGold{0.95f, 0.72f, 0.2f, 1};

// These names are used twice, in the rig for the clips and in part() for the objects; the two must
// agree for the clips to move the cape and tail.
constexpr const char* kCapePart = "devil_cape";
constexpr const char* kTailPart = "devil_tail";

hm::Mesh leg() {
  MeshBuilder b;
  b.add(pill(), {{0, -0.33f, 0}, {0.21f, 0.33f, 0.21f}});
  b.next_slot();
  // The hoof ends at -0.77 - 0.07 = -0.84, so hip_y = 0.84 stands it on the floor.
  b.add(tube(), {{0, -0.77f, 0.02f}, {0.2f, 0.14f, 0.24f}});  // hoof
  return b.take();
}

hm::Mesh torso() {
  MeshBuilder b;
  b.add(cube(), {{0, 0.33f, 0}, {0.5f, 0.5f, 0.28f}});
  b.next_slot();
  b.add(cube(), {{0, 0.1f, 0}, {0.52f, 0.09f, 0.3f}});  // belt
  b.add(cube(), {{0, 0.02f, 0}, {0.46f, 0.12f, 0.27f}});
  b.next_slot();
  // Its front is at z = 0.165 and the belt's at 0.15, so the buckle stands out by 0.015.
  b.add(cube(), {{0, 0.1f, 0.155f}, {0.1f, 0.07f, 0.02f}});  // buckle
  return b.take();
}

hm::Mesh head() {
  MeshBuilder b;
  b.add(tube(), {{0, 0.03f, 0}, {0.13f, 0.1f, 0.13f}});
  b.add(ball(), {{0, 0.2f, 0}, {0.31f, 0.35f, 0.32f}});
  b.add(ball(), {{0, 0.17f, 0.16f}, {0.07f, 0.08f, 0.07f}});
  for (float side : {-1.0f, 1.0f}) {
    // The rod runs from the cone's base to its tip, so the second point is where the ear ends;
    // swapping the two would turn the point into the head.
    b.add_rod(cone(), {side * 0.14f, 0.22f, 0}, {side * 0.26f, 0.3f, -0.03f}, 0.08f);  // pointed ears
  }
  b.next_slot();
  b.add(ball(), {{0, 0.31f, -0.03f}, {0.33f, 0.17f, 0.33f}});  // slicked hair
  b.add_rod(cone(), {0, 0.07f, 0.13f}, {0, -0.06f, 0.15f}, 0.08f);  // goatee
  b.next_slot();
  for (float side : {-1.0f, 1.0f}) {
    b.add_rod(cone(), {side * 0.09f, 0.34f, 0.03f}, {side * 0.16f, 0.52f, 0.0f}, 0.1f);  // horns
  }
  b.next_slot();
  add_eyes(b, {0, 0.23f, 0}, 0.11f, 0.145f);
  return b.take();
}

// Shared by both arms so that they match. It returns with slot 1 still open, so whatever a caller
// adds next without next_slot() joins the upper arm.
void add_arm(MeshBuilder& b) {
  b.add(pill(), {{0, -0.44f, 0}, {0.13f, 0.2f, 0.13f}});
  b.add(ball(), {{0, -0.66f, 0}, {0.15f, 0.15f, 0.15f}});
  b.next_slot();
  b.add(ball(), {{0, -0.02f, 0}, {0.2f, 0.2f, 0.2f}});
  b.add(tube(), {{0, -0.14f, 0}, {0.2f, 0.26f, 0.2f}});
}

hm::Mesh arm() {
  MeshBuilder b;
  add_arm(b);
  return b.take();
}

// The right arm holds the trident upright, its shaft through the fist.
hm::Mesh trident_arm() {
  MeshBuilder b;
  add_arm(b);
  b.next_slot();
  // Just in front of the hand, whose ball has a radius of 0.075. The trident is placed relative to
  // this point, so moving it moves the whole weapon.
  const hm::Vec3 fist{0, -0.66f, 0.08f};
  b.add_rod(tube(), fist + hm::Vec3{0, -0.5f, 0}, fist + hm::Vec3{0, 0.85f, 0}, 0.045f);
  b.add(cube(), {fist + hm::Vec3{0, 0.86f, 0}, {0.3f, 0.04f, 0.04f}});  // crossbar
  for (float x : {-0.14f, 0.0f, 0.14f}) {
    // The middle prong is longer, 1.14 - 0.86 = 0.28 against 0.20. Comparing floats with == works
    // here because x comes straight from the literal 0.0f.
    const float top = x == 0 ? 1.14f : 1.06f;
    b.add_rod(cone(), fist + hm::Vec3{x, 0.86f, 0}, fist + hm::Vec3{x, top, 0}, 0.06f);
  }
  return b.take();
}

// The origin is the top edge, where the cape is attached, so turning the object swings the cape
// from the shoulders.
hm::Mesh cape() {
  MeshBuilder b;
  b.add(cube(), {{0, -0.55f, -0.02f}, {0.6f, 1.1f, 0.03f}});
  b.add(cube(), {{0, 0.02f, 0.06f}, {0.62f, 0.08f, 0.16f}});  // collar over the shoulders
  b.next_slot();
  // Smaller than the outer cloth, which shows as a border around it. With the joint at z = -0.17
  // its front lies at -0.155, just clear of the belt's back at -0.15.
  b.add(cube(), {{0, -0.54f, 0.005f}, {0.56f, 1.06f, 0.02f}});
  return b.take();
}

hm::Mesh tail() {
  MeshBuilder b;
  const hm::Vec3 points[] = {{0, 0, 0}, {0, -0.2f, -0.22f}, {0, -0.18f, -0.46f}, {0, 0.02f, -0.6f}};
  // Four points give three rods, each starting where the last one ended. The final 2 is the pill's
  // own height; the cones and tubes, of height 1, leave it out.
  for (std::size_t i = 0; i + 1 < std::size(points); ++i) b.add_rod(pill(), points[i], points[i + 1], 0.06f, 2);
  b.add_rod(cone(), {0, 0.0f, -0.6f}, {0, 0.2f, -0.68f}, 0.16f);  // arrowhead
  return b.take();
}

}  // namespace

hm::Object& build_devil(hm::World& world, hm::Object& parent) {
  Humanoid devil;
  devil.rig = game::CharacterRig::prefixed("devil_");
  // Tail and cape must be in the rig before build_humanoid, which passes it on to
  // add_character_clips; their objects are added afterwards.
  devil.rig.tails = {kTailPart};
  devil.rig.capes = {kCapePart};
  devil.model_name = "DevilCharacter";
  devil.hip_y = 0.84f;
  devil.neck_y = 0.56f;
  const hm::Material skin = plain(kRed, 0.25f);
  devil.torso = {torso, {skin, plain(kDark), plain(kGold, 0.6f)}};
  devil.head = {head, {skin, plain(kDark), plain(kHorn, 0.4f), glowing(kEyes)}};
  // The arms are bare, yet add_arm fills two slots, so skin is given twice.
  devil.arm = {arm, {skin, skin}};
  devil.arm_right = PartMesh{trident_arm, {skin, skin, plain(kGold, 0.6f)}};
  devil.leg = {leg, {plain(kDark), plain({0.05f, 0.03f, 0.03f, 1})}};
  const HumanoidParts parts = build_humanoid(world, parent, devil);
  // Cape and tail hang from the torso, not the model, so they follow its movements.
  part(world, *parts.torso, kCapePart, {0, 0.56f, -0.17f}, "devil_cape_mesh", cape, {plain(kCape), plain(kLining)});
  part(world, *parts.torso, kTailPart, {0, 0.06f, -0.15f}, "devil_tail_mesh", tail, {skin});
  return *parts.model;
}

}  // namespace content
