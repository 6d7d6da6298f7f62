// The soldier: broad in a camouflage uniform, with a round helmet, a backpack with a bedroll,
// webbing straps and tall boots.
#include "content/character/humanoid.hpp"
#include "content/character/roster_bodies.hpp"
#include "content/procedural/assets.hpp"

namespace content {
namespace {

using namespace body;

constexpr hm::Color kOlive{0.33f, 0.38f, 0.2f, 1};
constexpr hm::Color kWebbing{0.2f, 0.2f, 0.13f, 1};
constexpr hm::Color kPack{0.42f, 0.38f, 0.22f, 1};
constexpr hm::Color kBoots{0.12f, 0.1f, 0.08f, 1};
constexpr hm::Color kSkin{0.87f, 0.67f, 0.5f, 1};

// The origin is the hip and the leg hangs down from it. The sole's underside lies at -0.75 - 0.1 /
// 2 = -0.8, the negative of hip_y in build_soldier, so a change to one needs the other.
hm::Mesh leg() {
  MeshBuilder b;
  b.add(pill(), {{0, -0.3f, 0}, {0.23f, 0.3f, 0.23f}});
  b.next_slot();
  b.add(tube(), {{0, -0.6f, 0}, {0.23f, 0.22f, 0.25f}});       // boot shaft
  b.add(cube(), {{0, -0.75f, 0.05f}, {0.23f, 0.1f, 0.35f}});  // sole and toe
  return b.take();
}

hm::Mesh torso() {
  MeshBuilder b;
  // The body's top is at 0.34 + 0.52 / 2 = 0.6, the same height as neck_y, where the head goes on.
  b.add(cube(), {{0, 0.34f, 0}, {0.58f, 0.52f, 0.32f}});
  b.next_slot();
  b.add(cube(), {{0, 0.1f, 0}, {0.6f, 0.08f, 0.34f}});  // belt
  for (float side : {-1.0f, 1.0f}) {
    // At 0.335 deep the straps stand just proud of the body (0.32) and stay just under the belt
    // (0.34), so no two faces share a plane and flicker.
    b.add(cube(), {{side * 0.15f, 0.36f, 0}, {0.06f, 0.5f, 0.335f}});  // straps
    b.add(cube(), {{side * 0.15f, 0.2f, 0.17f}, {0.13f, 0.12f, 0.07f}});  // pouches
  }
  b.next_slot();
  // Its front face, at -0.27 + 0.22 / 2 = -0.16, meets the body's back exactly.
  b.add(cube(), {{0, 0.36f, -0.27f}, {0.46f, 0.5f, 0.22f}});  // backpack
  // The quarter turn about z lays the upright tube across the pack.
  b.add(tube(), {{0, 0.66f, -0.27f}, {0.15f, 0.5f, 0.15f}, {0, 0, 90}});  // bedroll
  return b.take();
}

hm::Mesh head() {
  MeshBuilder b;
  b.add(tube(), {{0, 0.03f, 0}, {0.14f, 0.1f, 0.14f}});
  b.add(ball(), {{0, 0.19f, 0}, {0.32f, 0.34f, 0.32f}});
  b.add(ball(), {{0, 0.17f, 0.16f}, {0.07f, 0.08f, 0.07f}});
  b.next_slot();
  b.add(ball(), {{0, 0.29f, -0.01f}, {0.42f, 0.32f, 0.44f}});  // helmet dome
  b.add(tube(), {{0, 0.24f, 0}, {0.47f, 0.035f, 0.49f}});      // rim
  b.next_slot();
  // The eyes come after the second next_slot, so they take the head's third material.
  add_eyes(b, {0, 0.2f, 0}, 0.11f, 0.145f);
  return b.take();
}

hm::Mesh arm() {
  MeshBuilder b;
  b.add(pill(), {{0, -0.44f, 0}, {0.15f, 0.2f, 0.15f}});
  b.add(ball(), {{0, -0.66f, 0}, {0.16f, 0.16f, 0.16f}});
  b.next_slot();
  b.add(ball(), {{0, -0.02f, 0}, {0.23f, 0.23f, 0.23f}});
  b.add(tube(), {{0, -0.16f, 0}, {0.22f, 0.32f, 0.22f}});
  return b.take();
}

}  // namespace

hm::Object& build_soldier(hm::World& world, hm::Object& parent) {
  const hm::Material camo = textured(asset::kCamouflage);
  Humanoid soldier;
  soldier.rig = game::CharacterRig::prefixed("soldier_");
  soldier.model_name = "SoldierCharacter";
  soldier.hip_y = 0.8f;
  soldier.hip_x = 0.14f;
  soldier.neck_y = 0.6f;
  soldier.shoulder_y = 0.54f;
  soldier.shoulder_x = 0.4f;
  // Each material list follows the slot order of its mesh function. Here camo covers the body,
  // webbing the belt, straps and pouches, and the pack colour the backpack and bedroll; a
  // next_slot added or moved there needs the same change here.
  soldier.torso = {torso, {camo, plain(kWebbing), plain(kPack)}};
  soldier.head = {head, {plain(kSkin), plain(kOlive, 0.3f), plain({0.08f, 0.08f, 0.1f, 1}, 0.5f)}};
  // The arm starts with bare skin and the sleeve comes second, the reverse of a body part that
  // starts with camo.
  soldier.arm = {arm, {plain(kSkin), camo}};
  soldier.leg = {leg, {camo, plain(kBoots, 0.3f)}};
  return *build_humanoid(world, parent, soldier).model;
}

}  // namespace content
