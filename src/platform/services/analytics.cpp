#include "platform/services/analytics.hpp"

#include "platform/core/world.hpp"

namespace hm {

void Analytics::log_event(std::string_view name, bool send) {
  const bool sent = send && sink_ != nullptr;
  events_.push_back({std::string(name), sent});
  if (sent) sink_->log_event(name);
}

Analytics& analytics(World& world) { return world.system<Analytics>(); }

}  // namespace hm
