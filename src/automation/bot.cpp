#include "automation/bot.hpp"

#include "platform/core/world.hpp"
#include "platform/input/input.hpp"
#include "platform/ui/interface_input.hpp"

namespace automation {

void play_frame(hm::World& world, Bot& bot, float frame_delta) {
  hm::input(world).begin_frame();
  bot.drive(world);
  hm::interface_input_step(world);  // as the front ends do: the bot's touches reach buttons too
  world.step_frame(frame_delta);
}

}  // namespace automation
