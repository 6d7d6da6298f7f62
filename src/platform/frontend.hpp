#pragma once
// A front end shows a World and feeds it input: the desktop window or the headless test bed.
// The app's loop is the same for both:
//   while (front.begin_frame(world)) {
//     automation.drive(world);    // a script or the bot adds its input
//     front.finish_input(world);  // buttons, keyboard focus, key swipes and joysticks
//     world.step_frame(front.frame_delta());
//     front.end_frame(world);
//   }
#include <filesystem>

#include "platform/core/fwd.hpp"

namespace hm {

class FrontEnd {
public:
  virtual ~FrontEnd() = default;
  // Polls the devices into the input model; false once the player asked to quit.
  virtual bool begin_frame(World& world) = 0;
  // After every source wrote the frame's input and before the World steps: routes touches to
  // buttons and answers keys with the keyboard focus (platform/ui/interface_input.hpp), so a
  // scripted touch on a button presses it exactly as a finger in the window does.
  virtual void finish_input(World& world) = 0;
  // Seconds of real time this frame stands for (fixed for headless runs).
  virtual float frame_delta() = 0;
  // Draws the frame and plays what the audio sources ask for.
  virtual void end_frame(World& world) = 0;
  // Writes the last drawn frame as PNG; false (with a log line) if there is nothing to write.
  virtual bool save_screenshot(const std::filesystem::path& /*file*/) { return false; }
};

}  // namespace hm
