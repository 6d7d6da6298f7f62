#include "platform/core/object.hpp"

#include <algorithm>

#include "platform/core/world.hpp"

namespace hm {

Object::Object(World& world, std::string object_name) : name(std::move(object_name)), world_(world) {}

Object::~Object() = default;

void Object::refresh_active_in_hierarchy() {
  active_in_hierarchy_ = active_ && (!parent_ || parent_->active_in_hierarchy_);
  for (Object* child : children_) child->refresh_active_in_hierarchy();
}

void Object::set_active(bool active) {
  if (active_ == active) return;
  const bool was = active_in_hierarchy();
  active_ = active;
  refresh_active_in_hierarchy();
  on_hierarchy_active_changed(was);
}

// Walks this object and everything below it whose live state changed with the flag.
void Object::on_hierarchy_active_changed(bool was_active) {
  const bool now = active_in_hierarchy();
  if (now == was_active) return;
  if (now) {
    world_.create_components(*this);
  }
  for (auto& c : components_) {
    if (!c->created_) continue;
    // Deactivation ends the sequences of every component of the object.
    if (!now) world_.stop_sequences(*c);
    world_.notify_live_change(*c, c->live_notified_);
  }
  for (Object* child : children_) {
    if (child->active_) child->on_hierarchy_active_changed(was_active);
  }
}

void Object::set_parent(Object* new_parent, bool keep_world) {
  if (new_parent == parent_ || new_parent == this) return;
  const Vec3 position = transform.position();
  const Quat rotation = transform.rotation();
  const bool was = active_in_hierarchy();
  if (parent_) std::erase(parent_->children_, this);
  parent_ = new_parent;
  if (parent_) parent_->children_.push_back(this);
  refresh_active_in_hierarchy();
  if (keep_world) {
    transform.set_position(position);
    transform.set_rotation(rotation);
  }
  if (active_) on_hierarchy_active_changed(was);
}

Object* Object::find_child(std::string_view child_name) const {
  for (Object* child : children_) {
    if (child->name == child_name) return child;
    if (Object* below = child->find_child(child_name)) return below;
  }
  return nullptr;
}

Component& Object::attach(std::unique_ptr<Component> component) {
  component->object_ = this;
  components_.push_back(std::move(component));
  world_.register_pending(*this);
  return *components_.back();
}

void Object::broadcast(std::string_view message) {
  for (auto& c : components_) {
    if (!c->destroyed()) c->receive(message);
  }
  for (Object* child : std::vector<Object*>(children_)) {
    if (child->active_) child->broadcast(message);
  }
}

void Object::destroy(float delay) { world_.schedule_destroy(*this, delay); }

void Object::keep_across_scenes() {
  Object* root = this;
  while (root->parent_) root = root->parent_;
  root->keep_across_scenes_ = true;
}

bool Object::survives_scene_load() const {
  const Object* root = this;
  while (root->parent_) root = root->parent_;
  return root->keep_across_scenes_;
}

}  // namespace hm
