#pragma once
// Counts the launches of the app: one per process, kept across scene loads. On its first frame
// it reads "TimesLaunched" (0 when missing), adds one, keeps the result as this run's launch
// number and stores it. The first scene that loads carries it (the menu, or a level started
// directly from the command line, through the start-up gate's builder); a copy brought by a
// later scene destroys itself and counts nothing.
#include <cstdint>

#include "platform/core/component.hpp"
#include "platform/core/process_state.hpp"
#include "platform/core/ref.hpp"

namespace game {

class GameLauncherCounter : public hm::Component {
public:
  static inline hm::Static<hm::Ref<GameLauncherCounter>> Instance{};
  static constexpr const char* kTimesLaunchedKey = "TimesLaunched";

  std::int32_t launchCount = 0;  // the launch number of this run

  void on_create() override;
  void on_first_frame() override;

private:
  bool owner_ = false;  // this copy holds Instance (a second copy goes without counting)
};

}  // namespace game
