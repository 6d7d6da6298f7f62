#pragma once
// Scene objects: a name, a tag, an active flag, a place in the parent/child tree, a transform,
// and the components that give it behaviour. Objects are owned by the World; everyone else holds
// raw pointers for the length of a call or Ref<Object> for longer.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/ref.hpp"
#include "platform/core/transform.hpp"

namespace hm {

class Component;
class World;

class Object : public Lifetimed {
public:
  Object(World& world, std::string name);
  ~Object() override;

  std::string name;
  std::string tag;
  Transform transform{*this};

  World& world() const { return world_; }

  // Active flags: an object takes part in the frame only while it and every parent are active.
  bool active_self() const { return active_; }
  bool active_in_hierarchy() const { return active_in_hierarchy_; }
  void set_active(bool active);

  Object* parent() const { return parent_; }
  const std::vector<Object*>& children() const { return children_; }
  // Re-parents; with keep_world the object stays where it is in the world. Making an object
  // the child of itself or of one of its descendants, and moving an object below or out of one
  // whose destroy has taken effect, are refused with an error line.
  void set_parent(Object* parent, bool keep_world = false);
  bool is_ancestor_of(const Object& other) const;
  Object* find_child(std::string_view child_name) const;  // depth-first, self excluded

  template <class T, class... Args>
  T& add(Args&&... args);
  template <class T>
  T* get() const;
  template <class T>
  T* get_in_children() const;  // self first, then depth-first
  template <class T>
  std::vector<T*> get_all_in_children() const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Invokes the handler registered under `message` on every component of this object and of all
  // active objects below it; components without that handler are skipped.
  void broadcast(std::string_view message);

  // Destroyed at the end of the current frame, or once `delay` seconds of game time have passed.
  void destroy(float delay = 0.0f);
  bool destroy_pending() const { return destroy_requested_; }

  // Survives scene loads (applies to the root of this object's tree).
  void keep_across_scenes();
  bool survives_scene_load() const;

private:
  friend class World;
  Component& attach(std::unique_ptr<Component> component);
  // Recomputes the cached hierarchy flag of this object and everything below it.
  void refresh_active_in_hierarchy();

  World& world_;
  bool active_ = true;
  bool active_in_hierarchy_ = true;  // active_ of this object and every parent, kept up to date
  bool keep_across_scenes_ = false;
  bool destroy_requested_ = false;
  bool freed_ = false;  // destroy done, Refs empty; memory goes once no hook is running
  Object* parent_ = nullptr;
  std::vector<Object*> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

// Activates or deactivates an optional object; one left unassigned, or destroyed, is skipped.
inline void set_active(const Ref<Object>& object, bool active) {
  if (Object* o = object.get()) o->set_active(active);
}

}  // namespace hm

#include "platform/core/component.hpp"

namespace hm {

template <class T, class... Args>
T& Object::add(Args&&... args) {
  auto component = std::make_unique<T>(std::forward<Args>(args)...);
  return static_cast<T&>(attach(std::move(component)));
}

template <class T>
T* Object::get() const {
  for (const auto& c : components_) {
    if (auto* typed = dynamic_cast<T*>(c.get()); typed && !c->destroyed()) return typed;
  }
  return nullptr;
}

template <class T>
T* Object::get_in_children() const {
  if (auto* own = get<T>()) return own;
  for (const Object* child : children_) {
    if (auto* found = child->get_in_children<T>()) return found;
  }
  return nullptr;
}

template <class T>
std::vector<T*> Object::get_all_in_children() const {
  std::vector<T*> found;
  for (const auto& c : components_) {
    if (auto* typed = dynamic_cast<T*>(c.get()); typed && !c->destroyed()) found.push_back(typed);
  }
  for (const Object* child : children_) {
    auto below = child->get_all_in_children<T>();
    found.insert(found.end(), below.begin(), below.end());
  }
  return found;
}

}  // namespace hm
