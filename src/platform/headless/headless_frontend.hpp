#pragma once
// The headless front end: no window, no audio device, a fixed frame delta, so the same inputs
// give the same run. How long a run lasts is the caller's business.
#include "platform/frontend.hpp"

namespace hm {

class HeadlessFrontEnd : public FrontEnd {
public:
  explicit HeadlessFrontEnd(float frame_delta = 1.0f / 60.0f) : frame_delta_(frame_delta) {}

  bool begin_frame(World& world) override;
  void finish_input(World& world) override;
  float frame_delta() override { return frame_delta_; }
  void end_frame(World& /*world*/) override {}
  bool save_screenshot(const std::filesystem::path& file) override;

private:
  float frame_delta_;
};

}  // namespace hm
