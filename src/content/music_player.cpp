/*
 * Puts a sound source and the music switcher on one new object and hands the switcher its clips
 * from the world's library.
 */
#include "content/music_player.hpp"

#include "content/procedural/assets.hpp"
#include "control/music_switcher.hpp"
#include "platform/audio/audio.hpp"
#include "platform/core/world.hpp"

namespace content {

game::musicSwitcher& build_music_player(hm::World& world) {
  hm::ClipLibrary& lib = hm::clips(world);
  hm::Object& o = world.create("MusicSwitcher");
  o.add<hm::AudioSource>();
  auto& sound = o.add<game::musicSwitcher>();
  // register_procedural_assets files clips under these names, so it has to run on the world first.
  sound.menuMusic = lib.get(asset::kMusicMenu);
  sound.desertMusic = lib.get(asset::kMusicDesert);
  sound.hedgeMusic = lib.get(asset::kMusicHedge);
  sound.rainyMusic = lib.get(asset::kMusicRainy);
  sound.circleMusic = lib.get(asset::kMusicCircle);
  sound.volcanoMusic = lib.get(asset::kMusicVolcano);
  sound.gemsound = lib.get(asset::kSfxGem);
  return sound;
}

}  // namespace content
