/*
 * Holds the crash reporter's switch and keeps the backend in step with it, whichever of the two is
 * set first.
 */
#include "platform/services/crash_reporter.hpp"

#include "platform/core/world.hpp"

namespace hm {

void CrashReporter::set_collection_enabled(bool enabled) {
  collection_ = enabled;
  if (backend_) backend_(enabled);
}

void CrashReporter::set_backend(std::function<void(bool)> backend) {
  backend_ = std::move(backend);
  if (backend_) backend_(collection_);
}

CrashReporter& crash_reporter(World& world) { return world.system<CrashReporter>(); }

}  // namespace hm
