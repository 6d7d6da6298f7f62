/*
 * Builds the default runner by turning a CharacterLook into materials and pairing them with four
 * mesh functions in a Humanoid, which build_humanoid assembles. The look changes only materials,
 * never shapes, so runners dressed differently can share the same meshes.
 */
#include "content/character/character_model.hpp"

#include "content/character/humanoid.hpp"
#include "content/character/shirt_textures.hpp"

namespace content {
namespace {

using body::ball;
using body::cube;
using body::MeshBuilder;
using body::pill;
using body::tube;

hm::Mesh maze_leg() {
  MeshBuilder b;
  b.add(pill(), {{0, -0.34f, 0}, {0.2f, 0.34f, 0.2f}});  // trouser
  b.next_slot();
  // The trainer's box ends at -0.76 - 0.06 = -0.82, matching Humanoid's default hip_y of 0.82,
  // which this model keeps.
  b.add(cube(), {{0, -0.76f, 0.05f}, {0.19f, 0.12f, 0.3f}});  // trainer
  b.add(cube(), {{0, -0.815f, 0.05f}, {0.2f, 0.015f, 0.31f}});
  return b.take();
}

hm::Mesh maze_torso() {
  MeshBuilder b;
  b.add(cube(), {{0, 0.33f, 0}, {0.5f, 0.5f, 0.28f}});  // the shirt
  b.next_slot();
  b.add(cube(), {{0, 0.06f, 0}, {0.44f, 0.16f, 0.26f}});  // shorts' waist
  return b.take();
}

hm::Mesh maze_head() {
  MeshBuilder b;
  b.add(tube(), {{0, 0.03f, 0}, {0.13f, 0.1f, 0.13f}});
  b.add(ball(), {{0, 0.2f, 0}, {0.32f, 0.35f, 0.32f}});
  b.add(ball(), {{0, 0.18f, 0.16f}, {0.07f, 0.08f, 0.07f}});  // nose
  for (float side : {-1.0f, 1.0f}) b.add(ball(), {{side * 0.16f, 0.2f, 0}, {0.06f, 0.09f, 0.05f}});
  b.next_slot();
  b.add(ball(), {{0, 0.29f, -0.01f}, {0.345f, 0.22f, 0.345f}});  // short hair
  // Set back to cover the nape: it reaches forward only to z = -0.07 + 0.11 = 0.04, leaving the
  // face free.
  b.add(ball(), {{0, 0.22f, -0.07f}, {0.33f, 0.26f, 0.22f}});
  b.next_slot();
  body::add_eyes(b, {0, 0.23f, 0}, 0.11f, 0.145f);
  return b.take();
}

// The hand has to stay in slot 0 and the sleeve in slot 1, because shirts are changed by setting
// the texture of slot 1.
hm::Mesh maze_arm() {
  MeshBuilder b;
  b.add(pill(), {{0, -0.44f, 0}, {0.13f, 0.2f, 0.13f}});  // forearm
  b.add(ball(), {{0, -0.66f, 0}, {0.15f, 0.15f, 0.15f}});  // hand
  b.next_slot();
  b.add(ball(), {{0, -0.02f, 0}, {0.2f, 0.2f, 0.2f}});  // shoulder
  b.add(tube(), {{0, -0.14f, 0}, {0.2f, 0.28f, 0.2f}});  // sleeve
  return b.take();
}

}  // namespace

hm::Object& build_character_model(hm::World& world, hm::Object& parent, const CharacterLook& look) {
  const ShirtTextures& shirts = shirt_textures();
  hm::Material shirt = body::textured(look.shirt_texture ? look.shirt_texture : shirts.tulowTexture);
  hm::Material sleeve = body::textured(look.sleeve_texture ? look.sleeve_texture : shirts.rekaTexture);
  // Replaces the white that textured() set, so one tint covers torso and sleeves; it has to come
  // after both materials are made.
  shirt.color = sleeve.color = look.shirt;
  const hm::Material skin = body::plain(look.skin);
  const hm::Material trousers = body::plain(look.trousers);

  // The rig and proportions keep their defaults. The hair then tops out at 0.82 + 0.58 + 0.40 =
  // 1.80, the model's stated height.
  body::Humanoid maze;
  maze.model_name = "MazeCharacter";
  maze.torso = {maze_torso, {shirt, trousers}};
  maze.head = {maze_head, {skin, body::plain(look.hair), body::plain({0.08f, 0.08f, 0.1f, 1}, 0.5f)}};
  maze.arm = {maze_arm, {skin, sleeve}};
  maze.leg = {maze_leg, {trousers, body::plain(look.shoes, 0.2f)}};
  return *body::build_humanoid(world, parent, maze).model;
}

}  // namespace content
