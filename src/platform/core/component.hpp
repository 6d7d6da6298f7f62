#pragma once
// Components give objects behaviour. The World calls the hooks below; a component overrides the
// ones it needs. When each hook is called, and the order of one frame, are written down in
// docs/engine.md ("Lifecycle of a component").
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/ref.hpp"
#include "platform/core/sequence.hpp"

namespace hm {

class Collider;
class Object;
class Preferences;
class Transform;
class World;
struct MoverContact;
struct Time;

class Component : public Lifetimed {
public:
  Component() = default;
  ~Component() override = default;

  Object& object() const { return *object_; }
  Transform& transform() const;
  World& world() const;
  Preferences& prefs() const;
  const Time& time() const;

  bool enabled() const { return enabled_; }
  void set_enabled(bool enabled);
  // Enabled, created, its destroy not yet in effect, and its object active in the hierarchy.
  bool live() const;
  // Destroy asked for (of this component alone); it still gets every call of this frame.
  bool destroy_pending() const { return destroy_pending_; }
  // The destroy has taken effect: on_disable / on_destroy are running or done.
  bool destroyed() const { return destroyed_; }

  // Starts a timed sequence owned by this component; it ends early when the object is
  // destroyed or deactivated, or when the scene is left.
  void start(Sequence sequence);
  // Ends every sequence this component started.
  void stop_all_sequences();

  // Registers a handler for a broadcast message (see Object::broadcast).
  void handle(std::string message, std::function<void()> handler);
  bool receive(std::string_view message);

  // Destroys this component alone, at the end of the frame.
  void destroy();

  virtual void on_create() {}
  virtual void on_enable() {}
  virtual void on_disable() {}
  virtual void on_first_frame() {}
  virtual void on_frame() {}
  virtual void on_physics_step() {}
  virtual void on_trigger_enter(Collider& /*other*/) {}
  virtual void on_trigger_leave(Collider& /*other*/) {}
  virtual void on_mover_contact(const MoverContact& /*contact*/) {}
  virtual void on_became_visible() {}
  virtual void on_became_invisible() {}
  virtual void on_app_pause(bool /*paused*/) {}
  virtual void on_destroy() {}

private:
  friend class Object;
  friend class World;

  Object* object_ = nullptr;
  bool enabled_ = true;
  bool created_ = false;
  bool live_notified_ = false;  // on_enable seen without a matching on_disable
  bool first_frame_done_ = false;
  bool destroy_pending_ = false;
  bool destroyed_ = false;
  std::vector<std::pair<std::string, std::function<void()>>> handlers_;
};

}  // namespace hm
