#pragma once
// The World runs one app: it owns every object, the clock, the scenes, the timed sequences and
// the engine's subsystems (physics, visibility, input, audio …), and steps them frame by frame.
// The order of one frame and the lifecycle of a component are written down once, in
// docs/engine.md; every hook call goes through the dispatcher below.
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/object.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/sequence.hpp"
#include "platform/core/subsystem.hpp"
#include "platform/core/time.hpp"

namespace hm {

class Preferences;

// The clock as a whole, to the bit: what a run replay needs to start a scene again exactly as
// it started when recorded (float times rounded from the same doubles, the same share of a
// physics step waiting in the accumulator).
struct WorldClock {
  double game_time = 0;
  double unscaled_time = 0;
  double physics_accumulator = 0;
  float time_scale = 1;
  bool game_time_held = false;
};

// One hook call on one component, e.g. [](Component& c) { c.on_frame(); }.
using Hook = std::function<void(Component&)>;

class World {
public:
  explicit World(Preferences& prefs);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  Preferences& prefs() const { return prefs_; }
  const Time& time() const { return time_; }
  double precise_time() const { return game_time_; }  // game time without float rounding
  // The frame being stepped, or between frames the last one finished (-1 before the first).
  long current_frame() const { return stepping_ ? time_.frame_count : time_.frame_count - 1; }
  void set_time_scale(float scale) { time_.time_scale = scale < 0 ? 0 : scale; }
  // While held, game time stands still whatever the time scale (a full-screen ad covers the game,
  // as a phone stops an app under one); unscaled time runs on. The game's own time scale is left
  // as it set it, so its pauses and this hold do not undo each other.
  void hold_game_time(bool held) { game_time_held_ = held; }
  bool game_time_held() const { return game_time_held_; }
  void set_target_frame_rate(int fps) { time_.target_frame_rate = fps; }
  WorldClock clock() const;
  // Sets the clock (the frame count runs on); the frame's delta is left as it is.
  void set_clock(const WorldClock& clock);

  // Objects
  // Made below an object whose destroy has taken effect, the new object goes with it at once.
  Object& create(std::string name, Object* parent = nullptr);
  Object* find(std::string_view name) const;  // first active object with that name
  Object* find_any(std::string_view name) const;  // also inactive ones
  Object* find_with_tag(std::string_view tag) const;
  std::vector<Object*> roots() const;
  const std::vector<std::unique_ptr<Object>>& objects() const { return objects_; }
  // Runs every pending creation now (the frame loop does this itself).
  void settle();

  // The frame loop
  void step_frame(float unscaled_dt);
  void step_frames(int count, float unscaled_dt) {
    for (int i = 0; i < count; ++i) step_frame(unscaled_dt);
  }
  void app_paused(bool paused);

  // Scenes
  SceneRegistry& scenes() { return scenes_; }
  LoadHandle load_scene_async(int build_index);
  LoadHandle load_scene_async(std::string_view name);
  bool load_scene_now(int build_index);  // synchronous: unload, build, settle
  const std::string& active_scene_name() const { return scene_name_; }
  int active_scene_index() const { return scene_index_; }
  bool loading() const { return pending_load_ != nullptr; }
  // Progress of the pending load, 0 … 1 (0 when nothing is loading), for the loading screen.
  float load_progress() const { return pending_load_ ? pending_load_->progress : 0.0f; }
  // Build index of the scene being loaded, -1 when nothing is loading (the loading screen names it).
  int loading_index() const { return pending_load_ ? pending_load_->build_index : -1; }
  // Frames a load takes from request to completion, so a loading screen can show progress.
  void set_load_frames(int frames) { load_frames_ = frames < 1 ? 1 : frames; }

  // Subsystems are made on first use and live as long as the World.
  template <class T>
  T& system();

  // Sequences (components call Component::start)
  void start_sequence(Component& owner, Sequence sequence);
  void stop_sequences(const Component& owner);
  std::size_t running_sequences() const;

  // Calls `hook` on every live component of `object` (trigger, mover contact and visibility
  // events of the subsystems). Like every hook call it goes through the dispatcher.
  void call_live(Object& object, const Hook& hook);

  // Used by Object and Component
  void schedule_destroy(Object& object, float delay);
  void schedule_destroy(Component& component);
  void register_pending(Object& object);
  bool building() const { return building_ > 0; }
  // Brings the components of `object` and of its active descendants in line with their
  // active flags: creation, on_enable, on_disable (and an end to sequences on deactivation).
  void activation_changed(Object& object);
  // on_enable / on_disable when the component's live state differs from what it was told.
  void sync_live(Component& component);
  void broadcast(Object& object, std::string_view message);

private:
  // Which components of a snapshot a hook reaches when its turn comes.
  enum class Reach {
    live,     // live ones (steps, events)
    present,  // every one whose destroy has not yet taken effect (lifecycle, broadcast)
  };
  using Targets = std::vector<Component*>;

  // The dispatcher. It walks `targets`, a snapshot taken before the first call, and checks each
  // component just before its call, so a hook may add, destroy, re-parent or deactivate anything:
  // what it removes is skipped, what it adds takes part from the next phase on. Plain pointers
  // are enough: nothing is freed while a dispatch runs (see free_destroyed), and every component
  // whose destroy took effect, alone or with its object, reads destroyed.
  // A template (defined in world.cpp) so the per-component call in the frame's hot loops is
  // direct; the subsystems come in through call_live with a Hook.
  template <class Call>
  void dispatch(std::span<Component* const> targets, Reach reach, const Call& hook);
  template <class Call>
  void dispatch_one(Component& component, Reach reach, const Call& hook);
  static Targets components_of(const Object& object);

  struct Running {
    Sequence::Handle handle;
    const Component* owner;
    std::weak_ptr<const int> owner_token;
    bool dead = false;
  };
  struct PendingDestroy {
    Ref<Object> object;
    Ref<Component> component;
    double due;
  };

  void advance_time(float unscaled_dt);
  void run_first_frames();
  void physics_step();
  void frame_step();
  void resume_sequences();
  bool wake_ready(const WakeCondition& wake) const;
  void advance_scene_load();
  void finish_load(LoadState& state);
  void unload_scene();
  void build_scene(const SceneEntry& entry);
  void process_destroys();
  void destroy_now(Object& object);
  void destroy_now(Component& component);
  void end_component(Component& component);
  void free_object(Object& object);
  void free_destroyed();
  void kill(Running& running);
  void resume(Sequence::Handle handle);
  void create_components(Object& object);
  Targets live_components();

  Preferences& prefs_;
  bool game_time_held_ = false;
  Time time_;
  double game_time_ = 0;
  double unscaled_time_ = 0;
  double physics_accumulator_ = 0;
  std::vector<std::unique_ptr<Object>> objects_;
  std::vector<Ref<Object>> pending_creation_;
  std::vector<PendingDestroy> destroys_;
  std::vector<Running> sequences_;
  // The sequences running now, innermost last (one may start another).
  std::vector<const Sequence::promise_type*> resuming_;
  SceneRegistry scenes_;
  std::shared_ptr<LoadState> pending_load_;
  int load_frames_ = 3;
  int load_frames_done_ = 0;
  std::string scene_name_;
  int scene_index_ = -1;
  int building_ = 0;
  // Live components in object order, rebuilt only when a component may have become live or
  // been freed; the dispatcher still checks live() since a cached one may have stopped being live.
  Targets live_cache_;
  bool live_cache_dirty_ = true;
  // Components destroyed alone, kept until free_destroyed; and how many dispatches are running.
  std::vector<std::unique_ptr<Component>> graveyard_;
  int dispatching_ = 0;
  bool first_frames_pending_ = false;
  bool stepping_ = false;
  std::vector<std::unique_ptr<Subsystem>> systems_;
  std::unordered_map<std::type_index, Subsystem*> systems_by_type_;
};

template <class T>
T& World::system() {
  auto it = systems_by_type_.find(typeid(T));
  if (it != systems_by_type_.end()) return static_cast<T&>(*it->second);
  auto owned = std::make_unique<T>();
  T& ref = *owned;
  systems_by_type_[typeid(T)] = owned.get();
  systems_.push_back(std::move(owned));
  return ref;
}

// Claims a singleton slot for a component that survives scene loads: the first one keeps it
// and survives; a later copy destroys its own object and returns false.
template <class T, class Slot>
bool claim_surviving_instance(Slot& instance, T& self) {
  if (T* existing = instance.get().get(); existing && existing != &self) {
    self.object().destroy();
    return false;
  }
  instance = Ref<T>(&self);
  self.object().keep_across_scenes();
  return true;
}

}  // namespace hm
