/*
 * Maintains the object tree and the cached active flags, and passes work that needs the whole
 * scene, such as broadcasts and destruction, to the World. Both set_active() and set_parent()
 * compare the cached flag before and after their change and notify the World only if it differs.
 * Links between parent and child are raw pointers kept in step on both sides, so set_parent()
 * rejects bad moves before touching either.
 */
#include "platform/core/object.hpp"

#include <algorithm>

#include "platform/core/log.hpp"
#include "platform/core/world.hpp"

namespace hm {

Object::Object(World& world, std::string object_name) : name(std::move(object_name)), world_(world) {}

Object::~Object() = default;

void Object::refresh_active_in_hierarchy() {
  // Reads the parent's cached flag, so the parent must be up to date first; the recursion
  // therefore runs from the top down.
  active_in_hierarchy_ = active_ && (!parent_ || parent_->active_in_hierarchy_);
  for (Object* child : children_) child->refresh_active_in_hierarchy();
}

void Object::set_active(bool active) {
  if (active_ == active) return;
  const bool was = active_in_hierarchy();
  active_ = active;
  refresh_active_in_hierarchy();
  // Under an inactive parent, active_ can change while the effective flag stays false, and then
  // nothing is reported.
  if (active_in_hierarchy() != was) world_.activation_changed(*this);
}

bool Object::is_ancestor_of(const Object& other) const {
  for (const Object* up = other.parent_; up; up = up->parent_) {
    if (up == this) return true;
  }
  return false;
}

void Object::set_parent(Object* new_parent, bool keep_world) {
  if (new_parent == parent_) return;
  // A destroyed object's memory goes at the end of the frame: a tree that still led to it (or
  // from it) would then point into freed memory.
  if (freed_ || (new_parent && new_parent->freed_)) {
    log::error("cannot make \"" + (new_parent ? new_parent->name : std::string("nothing")) +
               "\" the parent of \"" + name + "\": \"" + (freed_ ? name : new_parent->name) +
               "\" is already destroyed");
    return;
  }
  if (new_parent && (new_parent == this || is_ancestor_of(*new_parent))) {
    // The tree would become a loop, which every walk down it would follow forever.
    log::error("cannot make \"" + new_parent->name + "\" the parent of \"" + name +
               "\": it is that object itself or one of its descendants");
    return;
  }
  // The world pose is read while the old parent is still linked; after the relink it would be
  // worked out from the new one.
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
  if (active_in_hierarchy() != was) world_.activation_changed(*this);
}

Object* Object::find_child(std::string_view child_name) const {
  for (Object* child : children_) {
    if (child->name == child_name) return child;
    // One child's whole branch is searched before the next child, so a deep match under the first
    // child beats a direct second child of the same name.
    if (Object* below = child->find_child(child_name)) return below;
  }
  return nullptr;
}

Component& Object::attach(std::unique_ptr<Component> component) {
  // Set only after the component's constructor has finished, so object() must not be used inside
  // that constructor.
  component->object_ = this;
  components_.push_back(std::move(component));
  world_.register_pending(*this);
  return *components_.back();
}

void Object::broadcast(std::string_view message) { world_.broadcast(*this, message); }

void Object::destroy(float delay) { world_.schedule_destroy(*this, delay); }

void Object::keep_across_scenes() {
  Object* root = this;
  while (root->parent_) root = root->parent_;
  // The flag lands on the root of this moment. survives_scene_load() asks the current root, so a
  // later set_parent() can change the answer.
  root->keep_across_scenes_ = true;
}

bool Object::survives_scene_load() const {
  const Object* root = this;
  while (root->parent_) root = root->parent_;
  return root->keep_across_scenes_;
}

}  // namespace hm
