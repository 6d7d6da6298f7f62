/*
 * Turns the stored character choice into the level's running state. The first frame reads the
 * select keys, takes the matching roster entry and from it sets the shared Devil flag, the
 * controller's speed and which of the character objects survives. Shirt textures come last and
 * only for the default character, whose object has been kept by then.
 */
#include "flow/inst_character.hpp"

#include <array>

#include "control/camera_relative_control.hpp"
#include "flow/roster.hpp"
#include "platform/core/object.hpp"
#include "platform/prefs/preferences.hpp"
#include "platform/render/mesh_renderer.hpp"

namespace game {
namespace {

// Order decides when several select keys are stored: with both a Soldier and a Devil key, Soldier
// is taken.
constexpr std::array kLookupOrder{Character::Maze,  Character::Soldier,  Character::Doogie,
                                  Character::Devil, Character::Voxelkin, Character::African};

void set_texture(const hm::Ref<hm::Object>& part, std::size_t slot, const std::string& texture) {
  hm::Object* o = part.get();
  if (!o || texture.empty()) return;
  if (hm::MeshRenderer* renderer = o->get_in_children<hm::MeshRenderer>()) renderer->material(slot).main_texture = texture;
}

}  // namespace

// Devil shares the final return, so a value outside the listed ones also yields the Devil's
// object.
hm::Ref<hm::Object>& instCharacter::object_of(Character character) {
  switch (character) {
    case Character::Maze: return maze_character;
    case Character::Soldier: return maze_character_moro;
    case Character::African: return maze_character_african;
    case Character::Voxelkin: return maze_character_voxelkin;
    case Character::Doogie: return maze_character_doogie;
    case Character::Devil: break;
  }
  return maze_character_devil;
}

void instCharacter::on_first_frame() {
  const CharacterEntry* selected = nullptr;
  for (Character c : kLookupOrder) {
    if (prefs().has_key(entry_of(c).select_key)) {
      selected = &entry_of(c);
      break;
    }
  }
  if (!selected) {
    character_speed = 4.5f;
    return;
  }
  isDevil = selected->character == Character::Devil;
  character_speed = selected->swipe_speed;
  if (CameraRelativeControl* control = speedScript.get()) control->speed = character_speed;
  for (const CharacterEntry& entry : kCharacters) {
    hm::Object* o = object_of(entry.character).get();
    if (!o) continue;
    // Compares addresses, so `entry_of` must return a reference into `kCharacters` itself; with a
    // copy no entry would match and the chosen character would be destroyed too.
    if (&entry == selected) {
      o->set_active(true);
    } else {
      o->destroy();
    }
  }
  if (selected->character == Character::Maze) apply_shirt();
}

void instCharacter::apply_shirt() {
  struct Parts {
    const std::string& torso;
    const std::string& left;
    const std::string& right;
  };
  // Mexico is the one shirt with different left and right arms; Indonesia changes the torso and
  // keeps the default arms.
  const Parts parts = [&]() -> Parts {
    switch (stored_shirt(prefs())) {
      case Shirt::Brazil: return {tulowTexture_brazil, rekaTexture_brazil, rekaTexture_brazil};
      case Shirt::Turkey: return {tulowTexture_turkey, rekaTexture_turkey, rekaTexture_turkey};
      case Shirt::Mexico: return {tulowTexture_mexico, rekaLTexture_mexico, rekaPTexture_mexico};
      case Shirt::Russia: return {tulowTexture_russia, rekaTexture_russia, rekaTexture_russia};
      case Shirt::Indonesia: return {tulowTexture_indo, rekaTexture, rekaTexture};
      case Shirt::Normal: break;
    }
    return {tulowTexture, rekaTexture, rekaTexture};
  }();
  set_texture(maze_tulow, 0, parts.torso);
  set_texture(maze_rekaL, 1, parts.left);
  set_texture(maze_rekaP, 1, parts.right);
}

}  // namespace game
