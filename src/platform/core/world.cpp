#include "platform/core/world.hpp"

#include <algorithm>

#include "platform/core/log.hpp"
#include "platform/core/main_thread.hpp"

namespace hm {
namespace {
// Longest stretch of game time one frame may cover, so a stall does not run a burst of steps.
constexpr double kMaxFrameDelta = 1.0 / 3.0;
// Tolerance when comparing accumulated game time with a wait's end.
constexpr double kTimeEpsilon = 1e-7;
}  // namespace

World::World(Preferences& prefs) : prefs_(prefs) {}

World::~World() {
  for (auto& running : sequences_) kill(running);
  sequences_.clear();
}

// ---------------------------------------------------------------- objects

Object& World::create(std::string name, Object* parent) {
  objects_.push_back(std::make_unique<Object>(*this, std::move(name)));
  Object& object = *objects_.back();
  // Made below an object whose destroy has taken effect (a hook that loaded a scene and then
  // used its own object), it goes with that object instead of outliving it as a stray.
  if (parent && parent->freed_) {
    free_object(object);
    return object;
  }
  if (parent) object.set_parent(parent);
  return object;
}

Object* World::find(std::string_view name) const {
  for (const auto& o : objects_) {
    if (!o->freed_ && o->name == name && o->active_in_hierarchy()) return o.get();
  }
  return nullptr;
}

Object* World::find_any(std::string_view name) const {
  for (const auto& o : objects_) {
    if (!o->freed_ && o->name == name) return o.get();
  }
  return nullptr;
}

Object* World::find_with_tag(std::string_view tag) const {
  for (const auto& o : objects_) {
    if (!o->freed_ && o->tag == tag && o->active_in_hierarchy()) return o.get();
  }
  return nullptr;
}

std::vector<Object*> World::roots() const {
  std::vector<Object*> result;
  for (const auto& o : objects_) {
    if (!o->freed_ && !o->parent()) result.push_back(o.get());
  }
  return result;
}

void World::register_pending(Object& object) { pending_creation_.emplace_back(&object); }

// ---------------------------------------------------------------- the dispatcher

template <class Call>
void World::dispatch(std::span<Component* const> targets, Reach reach, const Call& hook) {
  struct Depth {
    int& count;
    explicit Depth(int& c) : count(++c) {}
    ~Depth() { --count; }
  } depth(dispatching_);
  for (Component* c : targets) {
    if (reach == Reach::live ? c->live() : !c->destroyed_) hook(*c);
  }
}

template <class Call>
void World::dispatch_one(Component& component, Reach reach, const Call& hook) {
  Component* const target[] = {&component};
  dispatch(target, reach, hook);
}

World::Targets World::components_of(const Object& object) {
  Targets targets;
  targets.reserve(object.components_.size());
  for (const auto& c : object.components_) targets.push_back(c.get());
  return targets;
}

void World::call_live(Object& object, const Hook& hook) {
  dispatch(components_of(object), Reach::live, hook);
}

// ---------------------------------------------------------------- creation and live state

void World::settle() {
  if (building_ > 0) return;
  while (!pending_creation_.empty()) {
    auto pending = std::move(pending_creation_);
    pending_creation_.clear();
    for (auto& ref : pending) {
      Object* object = ref.get();
      if (object && !object->freed_ && object->active_in_hierarchy()) create_components(*object);
    }
  }
}

// Components a hook adds meanwhile are registered as pending and created at the next settle.
void World::create_components(Object& object) {
  if (building_ > 0) return;
  dispatch(components_of(object), Reach::present, [this](Component& c) {
    if (c.created_) return;
    c.created_ = true;
    c.on_create();
    if (c.object().active_in_hierarchy()) sync_live(c);
  });
}

void World::sync_live(Component& component) {
  if (!component.created_ || component.live() == component.live_notified_) return;
  dispatch_one(component, Reach::present, [this](Component& c) {
    const bool now = c.live();
    if (now == c.live_notified_) return;
    c.live_notified_ = now;
    if (now) {
      live_cache_dirty_ = true;
      if (!c.first_frame_done_) first_frames_pending_ = true;
      c.on_enable();
    } else {
      c.on_disable();
    }
  });
}

// Walks the object and everything below it that follows its flag. Every step reads the flags
// as they are now, so a hook that flips them again leaves a consistent state behind.
void World::activation_changed(Object& object) {
  if (object.freed_) return;
  if (object.active_in_hierarchy()) create_components(object);
  dispatch(components_of(object), Reach::present, [this](Component& c) {
    if (!c.created_) return;
    // Deactivation ends the sequences of every component of the object.
    if (!c.object().active_in_hierarchy()) stop_sequences(c);
    sync_live(c);
  });
  // A copy of the list, walked like the components: a freed child keeps its memory meanwhile.
  for (Object* child : std::vector<Object*>(object.children_)) {
    if (!child->freed_ && child->parent_ == &object && child->active_) activation_changed(*child);
  }
}

void World::broadcast(Object& object, std::string_view message) {
  const std::string name(message);  // the caller's text may go while handlers run
  dispatch(components_of(object), Reach::present, [&](Component& c) { c.receive(name); });
  for (Object* child : std::vector<Object*>(object.children_)) {
    if (!child->freed_ && child->parent_ == &object && child->active_) broadcast(*child, name);
  }
}

World::Targets World::live_components() {
  if (live_cache_dirty_) {
    live_cache_dirty_ = false;
    live_cache_.clear();
    for (const auto& o : objects_) {
      if (o->freed_ || !o->active_in_hierarchy()) continue;
      for (const auto& c : o->components_) {
        if (c->live()) live_cache_.push_back(c.get());
      }
    }
  }
  return live_cache_;
}

// ---------------------------------------------------------------- frame loop

void World::step_frame(float unscaled_dt) {
  stepping_ = true;
  advance_time(unscaled_dt);
  system<MainThread>().drain();  // what other threads posted for the frame thread
  settle();
  run_first_frames();
  physics_step();
  settle();
  run_first_frames();
  frame_step();
  resume_sequences();
  advance_scene_load();
  for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->after_frame(*this);  // by index: a callback may add a subsystem
  process_destroys();
  free_destroyed();
  ++time_.frame_count;
  stepping_ = false;
}

void World::advance_time(float unscaled_dt) {
  const double dt = std::clamp(static_cast<double>(unscaled_dt), 0.0, kMaxFrameDelta);
  unscaled_time_ += dt;
  const double scaled = game_time_held_ ? 0.0 : dt * time_.time_scale;
  game_time_ += scaled;
  physics_accumulator_ += scaled;
  time_.unscaled_delta = static_cast<float>(dt);
  time_.unscaled_time = static_cast<float>(unscaled_time_);
  time_.delta = static_cast<float>(scaled);
  time_.time = static_cast<float>(game_time_);
}

WorldClock World::clock() const {
  return {.game_time = game_time_,
          .unscaled_time = unscaled_time_,
          .physics_accumulator = physics_accumulator_,
          .time_scale = time_.time_scale,
          .game_time_held = game_time_held_};
}

void World::set_clock(const WorldClock& clock) {
  game_time_ = clock.game_time;
  unscaled_time_ = clock.unscaled_time;
  physics_accumulator_ = clock.physics_accumulator;
  game_time_held_ = clock.game_time_held;
  set_time_scale(clock.time_scale);
  time_.time = static_cast<float>(game_time_);
  time_.unscaled_time = static_cast<float>(unscaled_time_);
}

void World::run_first_frames() {
  if (!first_frames_pending_) return;
  first_frames_pending_ = false;
  dispatch(live_components(), Reach::live, [](Component& c) {
    if (c.first_frame_done_) return;
    c.first_frame_done_ = true;
    c.on_first_frame();
  });
}

void World::physics_step() {
  const double fixed = time_.fixed_delta;
  const float frame_delta = time_.delta;
  while (physics_accumulator_ + kTimeEpsilon >= fixed && fixed > 0) {
    physics_accumulator_ -= fixed;
    time_.in_physics_step = true;
    time_.delta = time_.fixed_delta;
    settle();
    run_first_frames();
    dispatch(live_components(), Reach::live, [](Component& c) { c.on_physics_step(); });
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->after_physics_step(*this);  // by index: a callback may add a subsystem
    time_.in_physics_step = false;
  }
  time_.delta = frame_delta;
}

void World::frame_step() {
  dispatch(live_components(), Reach::live, [](Component& c) { c.on_frame(); });
}

void World::app_paused(bool paused) {
  dispatch(live_components(), Reach::live, [paused](Component& c) { c.on_app_pause(paused); });
}

// ---------------------------------------------------------------- sequences

void World::start_sequence(Component& owner, Sequence sequence) {
  Sequence::Handle handle = sequence.release();
  if (!handle) return;
  if (!owner.object().active_in_hierarchy()) {
    log::warning("sequence not started: object \"" + owner.object().name + "\" is inactive");
    handle.destroy();
    return;
  }
  handle.promise().world = this;
  sequences_.push_back({handle, &owner, owner.lifetime_token()});
  // Run up to the first wait straight away. The vector may grow while it runs, so refer to the
  // entry by index afterwards.
  const std::size_t index = sequences_.size() - 1;
  resume(handle);
  if (handle.done() || sequences_[index].dead) kill(sequences_[index]);
}

// Runs a sequence up to its next wait. Like a hook it may end its own object, so memory waits
// (free_destroyed) until it returns.
void World::resume(Sequence::Handle handle) {
  resuming_.push_back(&handle.promise());
  ++dispatching_;
  handle.resume();
  --dispatching_;
  resuming_.pop_back();
}

void World::kill(Running& running) {
  running.dead = true;
  // A sequence that ends its own object, or the object of a sequence that started it, is still
  // on the stack: it is freed once it returns to the loop that resumed it.
  if (running.handle && std::find(resuming_.begin(), resuming_.end(), &running.handle.promise()) == resuming_.end()) {
    running.handle.destroy();
    running.handle = {};
  }
}

void World::stop_sequences(const Component& owner) {
  for (auto& running : sequences_) {
    if (running.owner == &owner && !running.dead) kill(running);
  }
}

std::size_t World::running_sequences() const {
  return static_cast<std::size_t>(
      std::count_if(sequences_.begin(), sequences_.end(), [](const Running& r) { return !r.dead; }));
}

bool World::wake_ready(const WakeCondition& wake) const {
  struct Visitor {
    const World& w;
    bool operator()(const wake::Now&) const { return true; }
    bool operator()(const wake::AtTime& t) const { return w.game_time_ + kTimeEpsilon >= t.time; }
    bool operator()(const wake::AfterFrame& f) const { return w.time_.frame_count > f.frame; }
    bool operator()(const wake::When& c) const { return !c.condition || c.condition(); }
    bool operator()(const wake::Loaded& l) const { return !l.load || l.load->done; }
  };
  return std::visit(Visitor{*this}, wake);
}

void World::resume_sequences() {
  const std::size_t count = sequences_.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (sequences_[i].dead) continue;
    if (sequences_[i].owner_token.expired()) {
      kill(sequences_[i]);
      continue;
    }
    Sequence::Handle handle = sequences_[i].handle;
    if (!wake_ready(handle.promise().wake)) continue;
    handle.promise().wake = wake::Now{};
    resume(handle);
    if (handle.done() || sequences_[i].dead) kill(sequences_[i]);
  }
  std::erase_if(sequences_, [](const Running& r) { return r.dead && !r.handle; });
}

// ---------------------------------------------------------------- scenes

LoadHandle World::load_scene_async(int build_index) {
  const SceneEntry* entry = scenes_.find(build_index);
  if (!entry) {
    log::error("no scene with build index " + std::to_string(build_index));
    return {};
  }
  pending_load_ = std::make_shared<LoadState>();
  pending_load_->build_index = build_index;
  load_frames_done_ = 0;
  return LoadHandle(pending_load_);
}

LoadHandle World::load_scene_async(std::string_view name) {
  const SceneEntry* entry = scenes_.find(name);
  if (!entry) {
    log::error("no scene named \"" + std::string(name) + "\"");
    return {};
  }
  return load_scene_async(entry->build_index);
}

bool World::load_scene_now(int build_index) {
  const SceneEntry* entry = scenes_.find(build_index);
  if (!entry) {
    log::error("no scene with build index " + std::to_string(build_index));
    return false;
  }
  pending_load_.reset();
  unload_scene();
  build_scene(*entry);
  return true;
}

void World::advance_scene_load() {
  if (!pending_load_) return;
  ++load_frames_done_;
  pending_load_->progress = std::min(0.9f, 0.9f * static_cast<float>(load_frames_done_) /
                                               static_cast<float>(load_frames_));
  if (load_frames_done_ < load_frames_) return;
  auto state = std::move(pending_load_);
  finish_load(*state);
}

void World::finish_load(LoadState& state) {
  const SceneEntry* entry = scenes_.find(state.build_index);
  unload_scene();
  if (entry) build_scene(*entry);
  state.progress = 1.0f;
  state.done = true;
}

void World::unload_scene() {
  for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->before_scene_unload(*this);  // by index: a callback may add a subsystem
  // Run the destroys that are due; a surviving object's delayed destroy keeps its time.
  process_destroys();
  // Again while hooks of the dying scene made new objects, which belong to it too.
  for (bool again = true; again;) {
    again = false;
    for (Object* root : roots()) {
      if (root->freed_ || root->survives_scene_load()) continue;  // a hook may have ended it
      destroy_now(*root);
      again = true;
    }
  }
  free_destroyed();
}

void World::build_scene(const SceneEntry& entry) {
  for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->before_scene_build(*this, entry.build_index);  // by index: a callback may add a subsystem
  scene_name_ = entry.name;
  scene_index_ = entry.build_index;
  ++building_;
  entry.build(*this);
  --building_;
  settle();
}

// ---------------------------------------------------------------- destroys

void World::schedule_destroy(Object& object, float delay) {
  object.destroy_requested_ = true;
  destroys_.push_back({Ref<Object>(&object), {}, game_time_ + std::max(0.0f, delay)});
}

void World::schedule_destroy(Component& component) {
  // It keeps every call of this frame: only the flag says a destroy is coming.
  component.destroy_pending_ = true;
  destroys_.push_back({{}, Ref<Component>(&component), game_time_});
}

void World::process_destroys() {
  auto due = std::stable_partition(destroys_.begin(), destroys_.end(), [&](const PendingDestroy& d) {
    return d.due > game_time_ + kTimeEpsilon;
  });
  std::vector<PendingDestroy> now(std::make_move_iterator(due), std::make_move_iterator(destroys_.end()));
  destroys_.erase(due, destroys_.end());
  for (auto& d : now) {
    // A component whose object went first was destroyed with it.
    if (Component* c = d.component.get()) destroy_now(*c);
    if (Object* o = d.object.get(); o && !o->freed_) destroy_now(*o);
  }
  free_destroyed();
}

// Disables, ends the sequences of and calls on_destroy on a component whose destroy has come.
void World::end_component(Component& c) {
  c.destroyed_ = true;
  stop_sequences(c);
  if (c.live_notified_) {
    c.live_notified_ = false;
    c.on_disable();
  }
  if (c.created_) c.on_destroy();
}

void World::destroy_now(Component& component) {
  dispatch_one(component, Reach::present, [this](Component& c) { end_component(c); });
  if (component.object().freed_) return;  // a hook ended the whole object meanwhile
  auto& owned = component.object().components_;
  auto it = std::find_if(owned.begin(), owned.end(), [&](const auto& c) { return c.get() == &component; });
  if (it == owned.end()) return;
  component.end_lifetime();
  graveyard_.push_back(std::move(*it));
  owned.erase(it);
  live_cache_dirty_ = true;
}

// Children first, then the object's own components. Hooks may give the object new children
// meanwhile; those go with it, so the walk repeats until none are left.
void World::destroy_now(Object& object) {
  if (object.freed_) return;
  do {
    for (Object* child : std::vector<Object*>(object.children_)) {
      if (!child->freed_ && child->parent_ == &object) destroy_now(*child);
    }
    dispatch(components_of(object), Reach::present, [this](Component& c) { end_component(c); });
  } while (!object.freed_ && !object.children_.empty());
  // Components added by those hooks were never created: they go without calls.
  for (auto& c : object.components_) c->destroyed_ = true;
  free_object(object);
}

void World::free_object(Object& object) {
  live_cache_dirty_ = true;
  if (object.parent_) std::erase(object.parent_->children_, &object);
  object.parent_ = nullptr;
  object.children_.clear();
  object.freed_ = true;
  for (auto& c : object.components_) c->end_lifetime();
  object.end_lifetime();
}

// Memory goes only while no hook runs: a hook that loads a scene or ends its own object
// returns into code that still reads it.
void World::free_destroyed() {
  if (dispatching_ > 0) return;
  graveyard_.clear();
  std::erase_if(objects_, [](const auto& o) { return o->freed_; });
}

}  // namespace hm
