#pragma once
// Animation playback of a model by clip name. A clip moves the model's named child parts (head,
// arms, legs …) relative to the pose they had when the animator first touched them; the model
// object itself is never written, so whoever turns or moves the model keeps doing so.
//
// Clips are plain data built in code: each track drives one part, either by a curve (a function
// of clip time giving a position offset and a rotation) or by rotation keyframes. Playback is
// pure arithmetic on the scaled frame delta, with no renderer involved, so it runs the same
// headless and in the window build, frame for frame.
//
// Starting a clip:
//   play(X)           X shows at once at full weight and every other clip stops; a clip that is
//                     already playing goes on where it is instead of rewinding.
//   cross_fade(X, s)  X fades in over s seconds while every other clip fades out and stops when
//                     its weight reaches 0; a clip already playing or fading in goes on without
//                     restarting, and one still fading out is picked up where it is.
// Both are meant to be repeated every frame or physics step without effect after the first.
//
// A clip that is fading out no longer counts as playing: after cross_fade(B), is_playing(A) is
// false at once, although A still shows for the length of the fade.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"
#include "platform/core/ref.hpp"

namespace hm {

class Object;

// How one part stands relative to its rest pose.
struct PartPose {
  Vec3 offset{0, 0, 0};          // added to the rest position (in the parent's frame)
  Quat rotation{1, 0, 0, 0};     // applied after the rest rotation
};

struct RotationKey {
  float time = 0;             // seconds into the clip
  Vec3 degrees{0, 0, 0};      // Euler angles, the engine's convention
};

struct AnimationTrack {
  std::string part;  // name of an object below the model
  // A curve of clip time wins over the keys when set.
  std::function<PartPose(float)> curve;
  // Sorted by time; spherical interpolation between keys, the first and last key held outside.
  std::vector<RotationKey> keys;

  PartPose sample(float clip_time) const;
};

struct AnimationClip {
  std::string name;
  float length = 1.0f;  // seconds
  bool loop = true;     // otherwise the last pose holds once the clip has played through
  std::vector<AnimationTrack> tracks;

  // Clip time for `elapsed` seconds of playback: wrapped when looping, held at the end otherwise.
  float clip_time(float elapsed) const;
};

class Animator : public Component {
public:
  // Adds a clip, replacing one of the same name.
  void add_clip(AnimationClip clip);
  bool has_clip(std::string_view name) const;
  const AnimationClip* clip(std::string_view name) const;

  // Unknown clip names are logged once each and ignored.
  void play(std::string_view name);
  void cross_fade(std::string_view name, float seconds);
  // Stops every clip; the parts keep the pose they show.
  void stop_all();

  // Playing or fading in (see above).
  bool is_playing(std::string_view name) const;
  // Current blend weight, 0 … 1; 0 for a clip that is not running at all.
  float weight(std::string_view name) const;
  // Seconds the clip has been playing since it (re)started; 0 when not running.
  float elapsed(std::string_view name) const;
  // Names of every running clip, fading ones included, in the order they were started.
  std::vector<std::string> running() const;

  // Advances playback and fades by `seconds` and poses the parts. The frame step calls it with
  // the frame's scaled delta, so a paused game holds the pose.
  void advance(float seconds);
  void on_frame() override;

private:
  struct State {
    std::shared_ptr<const AnimationClip> clip;  // a replaced clip plays on until it stops
    float elapsed = 0;
    float weight = 0;
    float target = 1;      // 1 while playing or fading in, 0 while fading out
    float fade_speed = 0;  // weight per second; 0 means the weight jumps to the target
  };
  struct Part {
    std::string name;
    Ref<Object> object;
    Vec3 rest_position{0, 0, 0};
    Quat rest_rotation{1, 0, 0, 0};
  };

  State* find_state(std::string_view name);
  const State* find_state(std::string_view name) const;
  std::shared_ptr<const AnimationClip> resolve(std::string_view name);
  Part* part(const std::string& name);
  void pose_parts();

  std::vector<std::shared_ptr<const AnimationClip>> clips_;
  std::vector<State> states_;
  std::vector<Part> parts_;
  std::vector<std::string> reported_missing_;
};

}  // namespace hm
