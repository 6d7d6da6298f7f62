#pragma once
// The bot of a level: a runner bot of the stored control mode (the joystick bot or the swipe
// bot) on the level's route, and a player's answer to the ghosts.
//
// While a ghost holds the runner (the fight, the panel, the runner gone after a restart) the
// runner bot rests: the stick is let go, a swipe under way is called off, no new one begins.
// With the shield on the fight ends with the ghost beaten and the bot runs on. Without it, once
// the panel has been shown for a moment the bot clicks, where the panel shows it, the pay button
// while the game offers it (20 points or more), else the restart button, and remembers in the
// run's RunMemory why it restarted, so that the next run of the level fetches the gems it
// lacked first (see detour_plan.hpp). It stops restarting (and says so once in the log) when
// this run already fetched all the gems it could before that ghost's trigger, or after
// kMaxRestarts restarts of the level: a restart loop cannot go on for ever. Once the level is
// finished the bot does nothing more.
#include <memory>
#include <optional>
#include <string>

#include "automation/bot.hpp"
#include "automation/detour_plan.hpp"
#include "automation/ghost_watch.hpp"
#include "automation/swipe_bot.hpp"
#include "content/maze/help_path.hpp"
#include "content/maze/maze_file.hpp"

namespace automation {

class LevelBot : public Bot {
public:
  // `runner`: the bot that runs the route; `swipe` the same object when it is the swipe bot.
  // `maze` and `path`: the level's (none when the level file could not be read: then the bot
  // restarts without a memory of where). `memory` may be null (a single run: nothing is
  // remembered and the bot restarts at most once per scene).
  LevelBot(std::unique_ptr<Bot> runner, SwipeBot* swipe, int level, std::optional<content::maze::Maze> maze,
           std::optional<content::maze::HelpPath> path, RunMemory* memory,
           std::vector<std::size_t> fetched_all_before = {});

  void drive(hm::World& world) override;

  // Frames the panel shows before the bot chooses, as a player reads it first.
  static constexpr int kReadFrames = 20;
  static constexpr int kMaxRestarts = 5;

  // What the bot did at each encounter, in order: 'S' shield (no panel), 'P' paid, 'R' restarted,
  // 'X' gave up.
  const std::string& answers() const { return answers_; }

private:
  void choose(hm::World& world);
  bool may_restart(hm::World& world);

  std::unique_ptr<Bot> runner_;
  SwipeBot* swipe_;
  int level_;
  std::optional<content::maze::Maze> maze_;
  std::optional<content::maze::HelpPath> path_;
  RunMemory* memory_;
  std::vector<std::size_t> fetched_all_before_;  // triggers before which no more gems can be had
  Encounter last_ = Encounter::None;
  bool shield_at_fight_ = false;
  int panel_frames_ = 0;
  bool chosen_ = false;  // for the panel now open
  bool gave_up_ = false;
  bool restarted_ = false;
  std::string answers_;
};

// The level bot for the scene `world` is in, of the stored control mode, on the route the
// memory asks for (the help path, with detours after a restart).
std::unique_ptr<Bot> level_bot(const hm::World& world, RunMemory* memory);

}  // namespace automation
