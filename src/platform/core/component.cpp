/*
 * Passes a component's requests to its object and that object's world, so object_ must be set
 * before they are made. Message handlers are the exception: they stay in the component.
 */
#include "platform/core/component.hpp"

#include <algorithm>

#include "platform/core/world.hpp"

namespace hm {

Transform& Component::transform() const { return object_->transform; }
World& Component::world() const { return object_->world(); }
Preferences& Component::prefs() const { return world().prefs(); }
const Time& Component::time() const { return world().time(); }

bool Component::live() const {
  return enabled_ && created_ && !destroyed_ && object_->active_in_hierarchy();
}

void Component::set_enabled(bool enabled) {
  if (enabled_ == enabled) return;
  // Set before sync_live(), so live() already gives the new answer there. Setting the same value
  // again never reaches the world.
  enabled_ = enabled;
  world().sync_live(*this);
}

void Component::start(Sequence sequence) { world().start_sequence(*this, std::move(sequence)); }

void Component::stop_all_sequences() { world().stop_sequences(*this); }

void Component::handle(std::string message, std::function<void()> handler) {
  handlers_.emplace_back(std::move(message), std::move(handler));
}

bool Component::receive(std::string_view message) {
  // The first handler registered for a message wins; a later one of the same name is never called.
  auto it = std::find_if(handlers_.begin(), handlers_.end(),
                         [&](const auto& h) { return h.first == message; });
  if (it == handlers_.end()) return false;
  // A copy: the handler may register further handlers, which moves the list.
  const auto handler = it->second;
  handler();
  return true;
}

void Component::destroy() { world().schedule_destroy(*this); }

}  // namespace hm
