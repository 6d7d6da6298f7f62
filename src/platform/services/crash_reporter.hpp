#pragma once
// The crash reporter's switch, as the consent and privacy choices set it. Off until the player's
// consent turns it on. The reporter behind it (the desktop crash handler, which writes a report
// when the process dies of a fatal signal) is plugged in as a backend and told every change.
#include <functional>

#include "platform/core/subsystem.hpp"

namespace hm {

class CrashReporter : public Subsystem {
public:
  void set_collection_enabled(bool enabled);
  bool collection_enabled() const { return collection_; }
  // Called with the switch now and at every change; empty for none.
  void set_backend(std::function<void(bool)> backend);

private:
  bool collection_ = false;
  std::function<void(bool)> backend_;
};

CrashReporter& crash_reporter(World& world);

}  // namespace hm
