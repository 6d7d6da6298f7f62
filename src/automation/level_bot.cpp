/*
 * Wraps a route-running bot and adds the answers to ghosts. On each call drive asks encounter_of
 * for the situation: with no ghost holding the runner it passes the frame on, otherwise it leaves
 * the runner bot idle and, for a panel, goes through choose and may_restart to a single tap.
 * RunMemory links one run to the next: may_restart writes the ghost's trigger and the points into
 * it, and level_bot reads it back to lay a route with detours.
 */
#include "automation/level_bot.hpp"

#include <algorithm>
#include <cstdio>
#include <string>

#include "automation/help_path_bot.hpp"
#include "automation/run_summary.hpp"
#include "flow/control_choice.hpp"
#include "pickups/gem_blue.hpp"
#include "platform/core/log.hpp"
#include "platform/core/world.hpp"
#include "platform/input/input.hpp"
#include "platform/ui/interface_input.hpp"
#include "progress/end_timer2.hpp"
#include "progress/score_counter.hpp"

namespace automation {

namespace {

std::string where(const hm::Object* player) {
  if (!player) return "?";
  const hm::Vec3 p = player->transform.position();
  char buf[64];
  std::snprintf(buf, sizeof buf, "(%.1f, %.1f)", static_cast<double>(p.x), static_cast<double>(p.z));
  return buf;
}

}  // namespace

LevelBot::LevelBot(std::unique_ptr<Bot> runner, SwipeBot* swipe, int level, std::optional<content::maze::Maze> maze,
                   std::optional<content::maze::HelpPath> path, RunMemory* memory,
                   std::vector<std::size_t> fetched_all_before)
    : runner_(std::move(runner)), swipe_(swipe), level_(level), maze_(std::move(maze)), path_(std::move(path)),
      memory_(memory), fetched_all_before_(std::move(fetched_all_before)) {}

void LevelBot::drive(hm::World& world) {
  // Once the level is finished the run is over: whatever comes after is the end panel's.
  if (const game::EndTimer2* exit = find_exit(world); exit && exit->EndOfLevel) return;
  const Encounter now = encounter_of(world);
  // Being free again clears the per-panel state, so a later panel gets its own reading time and
  // its own tap. gave_up_ is not cleared here and lasts as long as this bot.
  if (now == Encounter::None) {
    last_ = now;
    chosen_ = false;
    panel_frames_ = 0;
    runner_->drive(world);
    return;
  }
  // True only on the first held frame, because last_ is updated just below; the pause, the log
  // line and the 'S' therefore happen once per encounter.
  if (last_ == Encounter::None) {
    // The runner is held from now on: hands off the controls.
    if (swipe_) swipe_->pause(world);
    shield_at_fight_ = game::GemBlue::shieldOnBool;
    hm::log::info("bot: a ghost caught the runner at " + where(world.find_with_tag("Player")) + " with " +
                  std::to_string(game::scoreCounter::score.get()) + " points, shield " + (shield_at_fight_ ? "on" : "off"));
    if (shield_at_fight_) answers_ += 'S';
  }
  last_ = now;
  if (!swipe_) hm::input(world).set_joystick("Movement", {0, 0});
  if (now != Encounter::Panel) return;
  // Only panel frames are counted, so with kReadFrames at 20 the first attempt comes on the 20th
  // of them. The increment stands first and runs even after a choice.
  if (++panel_frames_ < kReadFrames || chosen_ || gave_up_) return;
  choose(world);
}

void LevelBot::choose(hm::World& world) {
  std::string why;
  const PanelChoice choice = panel_choice(world, why);
  if (!choice.centre) return;  // not touchable yet: the next frame looks again
  const bool pay = std::string(choice.button) == "button_20p_normal";
  // may_restart records the restart as a side effect, so it is asked only once the button is known
  // to be touchable and is followed at once by the tap; asking earlier would count a restart again
  // on each frame of waiting.
  if (!pay && !may_restart(world)) {
    gave_up_ = true;
    answers_ += 'X';
    return;
  }
  hm::interface_input(world).tap(*choice.centre);
  chosen_ = true;
  answers_ += pay ? 'P' : 'R';
  hm::log::info(pay ? "bot: pays 20 points to go on" : "bot: restarts the level");
}

bool LevelBot::may_restart(hm::World& world) {
  // Without a memory the limit is one restart for this bot object, kept in restarted_.
  if (!memory_) {
    if (restarted_) return false;
    restarted_ = true;
    return true;
  }
  const int points = game::scoreCounter::score.get();
  if (!maze_ || !path_) {
    hm::log::warning("bot: the level's maze is unknown, so another run would meet the ghost the same way; it stays");
    return false;
  }
  const hm::Object* player = world.find_with_tag("Player");
  const std::size_t here = player ? nearest_route_index(*path_, player->transform.position()) : 0;
  // If no trigger lies before the runner, its own route index stands in. The same number is looked
  // up among the exhausted triggers and recorded for the next run.
  const std::size_t trigger = trigger_before(*maze_, *path_, here).value_or(here);
  if (std::find(fetched_all_before_.begin(), fetched_all_before_.end(), trigger) != fetched_all_before_.end()) {
    hm::log::warning("bot: this run already fetched every gem it could before the ghost and still had only " +
                     std::to_string(points) + " points; it does not restart again");
    return false;
  }
  // Five recorded restarts are allowed; the sixth request is refused.
  if (memory_->restarts(level_) >= kMaxRestarts) {
    hm::log::warning("bot: restarted level " + std::to_string(level_) + " " + std::to_string(kMaxRestarts) +
                     " times; it does not restart again");
    return false;
  }
  memory_->restarted(level_, trigger, points);
  return true;
}

// Returns null when there is no route at all, so callers must check the result.
std::unique_ptr<Bot> level_bot(const hm::World& world, RunMemory* memory) {
  const int level = world.active_scene_index();
  std::optional<content::maze::Maze> maze;
  std::optional<content::maze::HelpPath> path;
  if (auto loaded = content::maze::load_level(level)) {
    // maze and path are set together or not at all, which the detour planning and may_restart
    // depend on.
    if (auto found = content::maze::find_help_path(*loaded)) {
      maze = std::move(loaded).value();
      path = std::move(found).value();
    }
  }
  std::vector<hm::Vec3> corners = HelpPathBot::markers_of(world);
  std::vector<std::size_t> fetched_all_before;
  // A first run has nothing to fetch and keeps the plain help-path markers; so does a level whose
  // maze could not be loaded.
  if (memory && maze && path && !memory->fetches(level).empty()) {
    const DetourPlan plan = plan_detours(*maze, *path, memory->fetches(level));
    fetched_all_before = plan.short_before;
    corners = plan.corners;
    hm::log::info("bot: run " + std::to_string(memory->restarts(level) + 1) + " of level " + std::to_string(level) +
                  " fetches " + std::to_string(plan.fetched.size()) + " gems off the route first" +
                  (plan.complete ? "" : " (all there are before the ghost)"));
  }
  if (corners.empty()) return nullptr;
  if (game::joystick_mode(world.prefs())) {
    return std::make_unique<LevelBot>(std::make_unique<HelpPathBot>(std::move(corners)), nullptr, level, std::move(maze),
                                      std::move(path), memory, fetched_all_before);
  }
  auto swipe = std::make_unique<SwipeBot>(std::move(corners));
  // The raw pointer is taken before ownership moves into the LevelBot, where runner_ keeps the
  // object alive for as long as swipe_ points to it.
  SwipeBot* raw = swipe.get();
  return std::make_unique<LevelBot>(std::move(swipe), raw, level, std::move(maze), std::move(path), memory,
                                    std::move(fetched_all_before));
}

}  // namespace automation
