#include "automation/bot.hpp"

#include "platform/core/world.hpp"
#include "platform/input/input.hpp"

namespace automation {

void play_frame(hm::World& world, Bot& bot, float frame_delta) {
  hm::input(world).begin_frame();
  bot.drive(world);
  world.step_frame(frame_delta);
}

}  // namespace automation
