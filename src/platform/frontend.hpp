#pragma once
// A front end shows a World and feeds it input: the desktop window or the headless test bed.
// The app's loop is the same for both:
//   while (front.begin_frame(world)) { world.step_frame(front.frame_delta()); front.end_frame(world); }
#include <filesystem>

#include "platform/core/fwd.hpp"

namespace hm {

class FrontEnd {
public:
  virtual ~FrontEnd() = default;
  // Polls the devices into the input model; false once the player asked to quit.
  virtual bool begin_frame(World& world) = 0;
  // Seconds of real time this frame stands for (fixed for headless runs).
  virtual float frame_delta() = 0;
  // Draws the frame and plays what the audio sources ask for.
  virtual void end_frame(World& world) = 0;
  // Writes the last drawn frame as PNG; false (with a log line) if there is nothing to write.
  virtual bool save_screenshot(const std::filesystem::path& /*file*/) { return false; }
};

}  // namespace hm
