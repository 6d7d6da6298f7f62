#pragma once
// What every bot is: something that writes a frame's input the way a player's hands would,
// through hm::Input (the stick, touches), before the frame is stepped.
#include "platform/core/fwd.hpp"

namespace automation {

class Bot {
public:
  virtual ~Bot() = default;
  // Writes this frame's input. Called after the front end has begun the frame's input and
  // before the frame is stepped.
  virtual void drive(hm::World& world) = 0;
};

// One frame as the app runs it, for tests and benchmarks without a front end: the input of the
// frame begins (last frame's lifted fingers go), the bot writes it, the interface takes its
// share (taps, buttons), the frame is stepped.
void play_frame(hm::World& world, Bot& bot, float frame_delta = 1.0f / 60.0f);

}  // namespace automation
