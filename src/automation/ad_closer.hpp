#pragma once
// What a player does when an interstitial covers the game: hands off the controls and, once the
// card offers its close button ("ad_close"), taps it where the card shows it. Meanwhile the bot
// of the scene rests; with no interstitial on screen it plays as before. Banners are left be, and
// rewarded videos are their own bots' business.
#include <memory>

#include "automation/bot.hpp"

namespace automation {

class AdCloser : public Bot {
public:
  // `inner`: the scene's bot, or null for a scene without one.
  explicit AdCloser(std::unique_ptr<Bot> inner) : inner_(std::move(inner)) {}

  void drive(hm::World& world) override;

  int closed() const { return closed_; }

  // Frames after a tap before the next: a tap takes a frame or two to land.
  static constexpr int kSettleFrames = 12;

private:
  std::unique_ptr<Bot> inner_;
  int closed_ = 0;
  int settle_ = 0;
};

}  // namespace automation
