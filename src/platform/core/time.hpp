#pragma once
// The clock of the frame loop. `time` and `delta` are scaled game time: they stand still while
// `time_scale` is 0 (the pause panel) and drive the level clock, waits and physics steps.
// Inside a physics step `delta` reads the fixed step, as movement code expects.
namespace hm {

struct Time {
  float time = 0;            // scaled seconds since the app started
  float delta = 0;           // scaled seconds of this frame (fixed step inside a physics step)
  float unscaled_time = 0;
  float unscaled_delta = 0;
  float time_scale = 1;
  float fixed_delta = 0.02f;
  int target_frame_rate = -1;  // -1: as fast as the display allows
  long frame_count = 0;
  bool in_physics_step = false;
};

}  // namespace hm
