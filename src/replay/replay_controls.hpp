#pragma once
// The controls of a watched replay, drawn over the game and taking the watcher's whole input
// (hm::ScreenCover "replay" and a full-screen see-through backdrop): pause, the four speeds,
// five seconds back and forward, the scrub bar with the time, the camera (the run's own camera
// or a free one) and the way out. Built by the playback once the level stands; building again
// while they stand keeps the ones there.
//
// Buttons by object name, so scripts click them: replay_pause, replay_speed_half,
// replay_speed_1, replay_speed_2, replay_speed_4, replay_back_5, replay_forward_5, replay_scrub
// (a click or a drag seeks to that share of the run), replay_camera, replay_close. Keys: space
// pause, 1 … 4 the speeds, left / right five seconds (while the run's camera shows; the free
// camera takes the arrows), C the camera, Esc close.
//
// Everything goes through replay::ReplayPlayback: the buttons only note what was asked, and the
// playback's watcher_frame, once per display frame before the recorded frames play, answers it,
// the keys and the free camera's drags, and brings the labels up to date.
#include <string>

#include "platform/core/fwd.hpp"

namespace replay {

inline constexpr const char* kReplayCover = "replay";
inline constexpr const char* kReplayControlsName = "ReplayControls";
inline constexpr double kSkipSeconds = 5;

void build_replay_controls(hm::World& world);

// "0:12", "1:41", "1:02:03": whole seconds (rounded down), minutes and seconds, with hours once
// there are any.
std::string replay_clock(double seconds);

}  // namespace replay
