#pragma once
// The character set-up of a level. On its first frame it finds the selected character (the first
// select key in the order Maze, Soldier, Doogie, Devil, Voxelkin, African), keeps that
// character's object and destroys the other five, gives the swipe-mode controller the
// character's speed and, for the default character, puts the stored shirt's textures on its
// torso and arms (the arms wear the shirt on their second material). With no select key stored
// the level keeps the objects its content gives it and the speed 4.5.
//
// `character_speed` is also the normal speed the speed pickup restores when its boost ends.
#include <string>

#include "platform/core/component.hpp"
#include "platform/core/process_state.hpp"
#include "platform/core/ref.hpp"

namespace hm {
class Object;
}

namespace game {

class CameraRelativeControl;
enum class Character;

class instCharacter : public hm::Component {
public:
  // True while the Devil runs the level: it makes no footstep sound and shows no stop.
  static inline hm::Static<bool> isDevil{false};

  hm::Ref<CameraRelativeControl> speedScript;
  hm::Ref<hm::Object> maze_character;
  hm::Ref<hm::Object> maze_character_moro;
  hm::Ref<hm::Object> maze_character_doogie;
  hm::Ref<hm::Object> maze_character_devil;
  hm::Ref<hm::Object> maze_character_african;
  hm::Ref<hm::Object> maze_character_voxelkin;
  float character_speed = 4.5f;

  // The default character's torso and arms.
  hm::Ref<hm::Object> maze_tulow;
  hm::Ref<hm::Object> maze_rekaL;
  hm::Ref<hm::Object> maze_rekaP;
  // Shirt textures, by texture name; an empty name leaves the part's texture as it is.
  std::string tulowTexture;
  std::string rekaTexture;
  std::string tulowTexture_brazil;
  std::string rekaTexture_brazil;
  std::string tulowTexture_turkey;
  std::string rekaTexture_turkey;
  std::string tulowTexture_mexico;
  std::string rekaLTexture_mexico;
  std::string rekaPTexture_mexico;
  std::string tulowTexture_russia;
  std::string rekaTexture_russia;
  std::string tulowTexture_indo;

  void on_first_frame() override;

private:
  hm::Ref<hm::Object>& object_of(Character character);
  void apply_shirt();
};

}  // namespace game
