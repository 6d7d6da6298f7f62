#pragma once
// The headless front end: no window, no audio device, a fixed frame delta. Same inputs, same
// run. It ends after a set number of frames (or never, if that is 0).
#include "platform/frontend.hpp"

namespace hm {

class HeadlessFrontEnd : public FrontEnd {
public:
  explicit HeadlessFrontEnd(long max_frames, float frame_delta = 1.0f / 60.0f)
      : max_frames_(max_frames), frame_delta_(frame_delta) {}

  bool begin_frame(World& world) override;
  float frame_delta() override { return frame_delta_; }
  void end_frame(World& /*world*/) override { ++frames_; }
  bool save_screenshot(const std::filesystem::path& file) override;

  long frames() const { return frames_; }

private:
  long max_frames_;
  float frame_delta_;
  long frames_ = 0;
};

}  // namespace hm
