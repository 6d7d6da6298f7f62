#pragma once
// Counts the levels started in this run: each level scene carries one counter, which adds one
// on its first frame. The one-time offer reads the count as the games played so far and sets it
// back to 1 after a threshold offer.
#include "platform/core/component.hpp"
#include "platform/core/process_state.hpp"

namespace game {

class playedGamesCounter : public hm::Component {
public:
  static inline hm::Static<int> played_games_count{0};

  void on_first_frame() override;
};

}  // namespace game
