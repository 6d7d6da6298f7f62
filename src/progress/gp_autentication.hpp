#pragma once
// The menu's link to the game-services platform: it signs the player in (silently at the menu's
// start once the player has signed in before, "GPGS_OK", otherwise at a press of the leaderboards
// or achievements button), reports the stored best time of each level to that level's
// leaderboard in whole milliseconds and the achievements bought in the menu, and opens the
// service's own leaderboards and achievements screens.
//
// The leaderboard and achievement ids are build settings: `game_services.leaderboards.level0`
// … `level7` and `game_services.achievements.{african,voxelkin,doogie,devil,shield,speed}`.
//
// A press while a sign-in is pending, or while a player is signed in but "GPGS_OK" is absent,
// shows the busy indicator and does nothing else; the indicator stops at once unless the
// pending sign-in is a press's own, whose answer stops it.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/core/component.hpp"
#include "platform/core/fwd.hpp"

namespace game {

// A best time in seconds as a leaderboard score: whole milliseconds, rounded down, within a
// signed 32-bit integer; none for a value that is not a number.
std::optional<std::int32_t> leaderboard_milliseconds(float seconds);

class GPautentication : public hm::Component {
public:
  void LeaderboardsButton();
  void AchievementsButton();
  void ShowLeaderboards();
  void ShowAchievements();
  void LeaderboardsUpdate();
  void AchievementsUpdate();

  void on_first_frame() override;

  // For the state dump and tests.
  bool waiting_for_auth() const { return mWaitingForAuth; }
  int level_index() const { return currentLevelGP; }

private:
  enum class Screen { Leaderboards, Achievements };
  void Button(Screen screen);
  hm::Sequence ActivityIndicatorStart();
  std::string setting(const std::string& key);

  bool mWaitingForAuth = false;
  std::int32_t currentLevelGP = 0;
  bool pressWaiting_ = false;  // the pending sign-in is a press's: its answer stops the indicator
};

}  // namespace game
