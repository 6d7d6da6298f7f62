#pragma once
// The system's "busy" spinner that the game switches on while it waits (a purchase, a video).
// The window draws it over everything while it is shown; headless runs just keep the flag.
#include "platform/core/subsystem.hpp"

namespace hm {

class ActivityIndicator : public Subsystem {
public:
  void start() { shown_ = true; }
  void stop() { shown_ = false; }
  bool shown() const { return shown_; }

private:
  bool shown_ = false;
};

ActivityIndicator& activity_indicator(World& world);

}  // namespace hm
