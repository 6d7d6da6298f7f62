#pragma once
// The crash reporter's switch, as the consent and privacy choices set it. Off until the player's
// consent turns it on.
#include "platform/core/subsystem.hpp"

namespace hm {

class CrashReporter : public Subsystem {
public:
  void set_collection_enabled(bool enabled) { collection_ = enabled; }
  bool collection_enabled() const { return collection_; }

private:
  bool collection_ = false;
};

CrashReporter& crash_reporter(World& world);

}  // namespace hm
