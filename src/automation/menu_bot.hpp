#pragma once
// The bot that starts a level from the menu the way a new player does, with real taps where the
// window shows things: it clicks "Play_Button", taps the level's object ("L1" for level 1) where
// the main camera sees it, and when the game asks for a control mode it clicks
// "Controls_Joystick" and then "Choose_Level". With a mode already stored the game loads the
// level at the tap and the bot has nothing more to do; the level's own bot takes over once the
// level is there. When the consent dialog of a fresh install comes up, the bot clicks
// "consent_accept_all" first and then goes on.
//
// Each step waits until its target can be touched (a button visible and not covered, the level
// object on screen and not hidden), so the menu's camera moves and panel changes need no timing.
// A step that waits for long says once, in the log, what it is waiting for and why.
#include <string>

#include "automation/bot.hpp"

namespace automation {

class MenuBot : public Bot {
public:
  // `level_index`: the build index of the level to start (1 … 8).
  explicit MenuBot(int level_index = 1);

  void drive(hm::World& world) override;

  enum class Step { Play, Level, Controls, ChooseLevel, Done };
  Step step() const { return step_; }

  // Frames left between two touches, so the menu shows the outcome of one before the next.
  static constexpr int kSettleFrames = 12;
  // What the bot answers the consent dialog with.
  static constexpr const char* kConsentButton = "consent_accept_all";
  // Frames a step may wait before the bot says what it waits for.
  static constexpr int kPatienceFrames = 600;

private:
  bool tap_button(hm::World& world, const char* name);
  bool tap_object(hm::World& world, const std::string& name);
  void waiting(const std::string& what, const std::string& why);

  std::string level_object_;
  int scene_ = -1;  // the menu's build index, noted at the first frame
  Step step_ = Step::Play;
  int settle_ = 0;
  int waited_ = 0;
  bool told_ = false;
};

}  // namespace automation
