#include "platform/services/crash_reporter.hpp"

#include "platform/core/world.hpp"

namespace hm {

CrashReporter& crash_reporter(World& world) { return world.system<CrashReporter>(); }

}  // namespace hm
