#pragma once
// Full-screen cards of the outside services other than ads (the consent dialog, the game
// services' own screens) that take the whole input while they are up, as a full-screen ad does:
// only the buttons drawn over the card's full-screen backdrop answer, and nothing under it. Each
// service says by name whether its card is up.
#include <set>
#include <string>
#include <string_view>

#include "platform/core/subsystem.hpp"

namespace hm {

class ScreenCover : public Subsystem {
public:
  void set(std::string_view owner, bool covering);
  bool covered() const { return !owners_.empty(); }
  bool covered_by(std::string_view owner) const { return owners_.find(owner) != owners_.end(); }

private:
  std::set<std::string, std::less<>> owners_;
};

ScreenCover& screen_cover(World& world);

// Whether anything full-screen covers the game now: an ad or one of the cards above.
bool game_covered(World& world);

}  // namespace hm
