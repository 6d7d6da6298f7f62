/*
 * Advances the running clips and writes their weighted mix to the model's child parts. play() and
 * cross_fade() only edit states_, the list of running clips with their elapsed time, weight and
 * target; no part moves until advance() runs. advance() moves times and weights, then drops clips
 * that have faded out, and last calls pose_parts(). Poses are built from the stored rest pose, not
 * from the previous frame's result, so nothing accumulates.
 */
#include "platform/animation/animator.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/log.hpp"
#include "platform/core/object.hpp"
#include "platform/core/time.hpp"

namespace hm {

// Keys set only the rotation, so a keyed track leaves the offset at zero; a track with neither
// curve nor keys gives the rest pose.
PartPose AnimationTrack::sample(float clip_time) const {
  if (curve) return curve(clip_time);
  PartPose pose;
  if (keys.empty()) return pose;
  if (clip_time <= keys.front().time) {
    pose.rotation = quat_from_euler(keys.front().degrees);
    return pose;
  }
  if (clip_time >= keys.back().time) {
    pose.rotation = quat_from_euler(keys.back().degrees);
    return pose;
  }
  // The two checks above leave only times strictly between the first and last key, so key i + 1
  // exists. With keys at 0, 1 and 2 seconds, time 1.5 gives i = 1 and u = 0.5.
  std::size_t i = 0;
  while (i + 1 < keys.size() && keys[i + 1].time <= clip_time) ++i;
  const RotationKey& a = keys[i];
  const RotationKey& b = keys[i + 1];
  const float span = b.time - a.time;
  const float u = span > 0 ? (clip_time - a.time) / span : 1.0f;
  pose.rotation = glm::slerp(quat_from_euler(a.degrees), quat_from_euler(b.degrees), u);
  return pose;
}

float AnimationClip::clip_time(float elapsed_seconds) const {
  // Avoids fmod by zero, which would give NaN. For a length of 2, 5 elapsed seconds become 1 when
  // looping and 2 otherwise.
  if (length <= 0) return 0;
  if (loop) return std::fmod(elapsed_seconds, length);
  return std::min(elapsed_seconds, length);
}

// ---------------------------------------------------------------- clips

void Animator::add_clip(AnimationClip new_clip) {
  auto handle = std::make_shared<const AnimationClip>(std::move(new_clip));
  auto same = std::find_if(clips_.begin(), clips_.end(), [&](const auto& c) { return c->name == handle->name; });
  if (same != clips_.end()) {
    *same = std::move(handle);
  } else {
    clips_.push_back(std::move(handle));
  }
}

bool Animator::has_clip(std::string_view name) const { return clip(name) != nullptr; }

// The pointer is borrowed: replacing the clip through add_clip() can free it once no running state
// holds it.
const AnimationClip* Animator::clip(std::string_view name) const {
  auto it = std::find_if(clips_.begin(), clips_.end(), [&](const auto& c) { return c->name == name; });
  return it == clips_.end() ? nullptr : it->get();
}

std::shared_ptr<const AnimationClip> Animator::resolve(std::string_view name) {
  auto it = std::find_if(clips_.begin(), clips_.end(), [&](const auto& c) { return c->name == name; });
  if (it != clips_.end()) return *it;
  const std::string key(name);
  if (std::find(reported_missing_.begin(), reported_missing_.end(), key) == reported_missing_.end()) {
    reported_missing_.push_back(key);
    log::warning("no animation clip named \"" + key + "\" on " + object().name);
  }
  return nullptr;
}

// ---------------------------------------------------------------- playback

Animator::State* Animator::find_state(std::string_view name) {
  auto it = std::find_if(states_.begin(), states_.end(), [&](const State& s) { return s.clip->name == name; });
  return it == states_.end() ? nullptr : &*it;
}

const Animator::State* Animator::find_state(std::string_view name) const {
  auto it = std::find_if(states_.begin(), states_.end(), [&](const State& s) { return s.clip->name == name; });
  return it == states_.end() ? nullptr : &*it;
}

void Animator::play(std::string_view name) {
  auto wanted = resolve(name);
  if (!wanted) return;
  // The state is copied out because assign() below overwrites the list it lives in. The copy keeps
  // its elapsed time, and also its old clip if add_clip() has since replaced that name.
  State kept;
  if (const State* running_state = find_state(name)) {
    kept = *running_state;
  } else {
    kept.clip = std::move(wanted);
  }
  kept.weight = 1;
  kept.target = 1;
  kept.fade_speed = 0;
  states_.assign(1, std::move(kept));
}

void Animator::cross_fade(std::string_view name, float seconds) {
  if (seconds <= 0) {
    play(name);
    return;
  }
  auto wanted = resolve(name);
  if (!wanted) return;
  // The speed is for a full change from 0 to 1, so a clip picked up at weight 0.5 arrives in half
  // of `seconds`.
  const float speed = 1.0f / seconds;
  if (!find_state(name)) states_.push_back(State{std::move(wanted), 0, 0, 1, speed});
  for (State& s : states_) {
    s.target = s.clip->name == name ? 1.0f : 0.0f;
    s.fade_speed = speed;
  }
}

void Animator::stop_all() { states_.clear(); }

bool Animator::is_playing(std::string_view name) const {
  const State* s = find_state(name);
  return s && s->target > 0;
}

float Animator::weight(std::string_view name) const {
  const State* s = find_state(name);
  return s ? s->weight : 0.0f;
}

float Animator::elapsed(std::string_view name) const {
  const State* s = find_state(name);
  return s ? s->elapsed : 0.0f;
}

std::vector<std::string> Animator::running() const {
  std::vector<std::string> names;
  for (const State& s : states_) names.push_back(s.clip->name);
  return names;
}

void Animator::on_frame() { advance(time().delta); }

void Animator::advance(float seconds) {
  for (State& s : states_) {
    s.elapsed += seconds;
    // With a 0.5 second fade the speed is 2, so a 0.1 second step moves the weight by 0.2,
    // stopping at the target.
    s.weight = s.fade_speed > 0 ? move_towards(s.weight, s.target, s.fade_speed * seconds) : s.target;
  }
  // Both tests are needed: a clip just added by cross_fade() has weight 0 but target 1 and must
  // stay.
  std::erase_if(states_, [](const State& s) { return s.target <= 0 && s.weight <= 0; });
  pose_parts();
}

// ---------------------------------------------------------------- posing

Animator::Part* Animator::part(const std::string& name) {
  auto it = std::find_if(parts_.begin(), parts_.end(), [&](const Part& p) { return p.name == name; });
  if (it == parts_.end()) {
    parts_.push_back(Part{name, {}, {}, {}});
    it = parts_.end() - 1;
  }
  // A child that isn't found leaves the reference empty, so the search repeats on the next call.
  // The returned pointer is good only until parts_ grows.
  if (!it->object) {
    // First touch (or the part was replaced): its current pose becomes the rest pose.
    if (Object* found = object().find_child(name)) {
      it->object = Ref<Object>(found);
      it->rest_position = found->transform.local_position;
      it->rest_rotation = found->transform.local_rotation;
    }
  }
  return &*it;
}

// Each part shows the weighted blend of the running clips. Weights above 1 in total are scaled
// down to 1; below 1 the rest pose makes up the remainder, so a fade from nothing starts at rest.
// A clip without a track for a part holds that part at rest.
void Animator::pose_parts() {
  // This return is what lets the parts keep their last pose after stop_all().
  if (states_.empty()) return;
  // Registers every part before any is written, so rest poses are taken first and the loop below
  // doesn't grow parts_ while holding a reference into it.
  for (const State& s : states_) {
    for (const AnimationTrack& track : s.clip->tracks) part(track.part);
  }
  float total = 0;
  for (const State& s : states_) total += s.weight;
  // Weights of 0.9 and 0.6 total 1.5 and become 0.6 and 0.4.
  const float scale = total > 1.0f ? 1.0f / total : 1.0f;

  // Goes through all known parts, not just those of the running clips, so a part moved only by a
  // finished clip returns to rest.
  for (std::size_t i = 0; i < parts_.size(); ++i) {
    Part& p = *part(parts_[i].name);
    Object* target = p.object.get();
    if (!target) continue;
    Vec3 offset{0, 0, 0};
    Quat rotation{1, 0, 0, 0};
    float blended = std::max(0.0f, 1.0f - total * scale);  // the rest pose's share
    for (const State& s : states_) {
      const float w = s.weight * scale;
      if (w <= 0) continue;
      const auto track = std::find_if(s.clip->tracks.begin(), s.clip->tracks.end(),
                                      [&](const AnimationTrack& t) { return t.part == p.name; });
      const PartPose pose = track == s.clip->tracks.end() ? PartPose{} : track->sample(s.clip->clip_time(s.elapsed));
      offset += pose.offset * w;
      blended += w;
      // Folds the rotations in one at a time, each by its share of the weight so far. For weights
      // 0.25 and 0.75 the first step is 0.25 / 0.25 = 1, taking the first pose whole, and the
      // second is 0.75 / 1.
      rotation = glm::slerp(rotation, pose.rotation, w / blended);
    }
    target->transform.local_position = p.rest_position + offset;
    target->transform.local_rotation = glm::normalize(p.rest_rotation * rotation);
  }
}

}  // namespace hm
