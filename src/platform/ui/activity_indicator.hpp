#pragma once
// The system's "busy" spinner that the game switches on while it waits (a purchase, a video, a
// sign-in). The window draws it over everything while it is shown, in its style; headless runs
// just keep the flag and the style.
#include "platform/core/subsystem.hpp"

namespace hm {

// As a phone's spinner offers them: light dots for dark screens, or inversed (dark dots on a
// light disc, which reads over any screen), each small or large.
enum class ActivityIndicatorStyle { Large, InversedLarge, Small, InversedSmall };

class ActivityIndicator : public Subsystem {
public:
  void set_style(ActivityIndicatorStyle style) { style_ = style; }
  ActivityIndicatorStyle style() const { return style_; }
  void start() { shown_ = true; }
  void stop() { shown_ = false; }
  bool shown() const { return shown_; }

private:
  ActivityIndicatorStyle style_ = ActivityIndicatorStyle::Large;
  bool shown_ = false;
};

ActivityIndicator& activity_indicator(World& world);

}  // namespace hm
