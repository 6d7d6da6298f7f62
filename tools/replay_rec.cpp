// hm_replay_rec: records the level runs the rewarded ad card plays.
//
//   hm_replay_rec --data data --out data/replays     runs the bot through each card level and
//                                                     writes level{N}.replay
//   hm_replay_rec --data data --check data/replays   fails unless the files there follow a fresh
//                                                     run of the bot at every sample
//   hm_replay_rec --level N ...                      only level N (1..8)
//
// A run is the game's own headless `--bot` run of a level started directly: a fresh store, the
// joystick controls a direct start chooses, the level bot on the help path, one frame of 1/60 s
// after another, until the exit finishes the level. The ghosts are switched off
// ("RC_CONF_GHOSTSOFF"), so the run is the bot's clean way from the spawn to the exit with no
// fight or restart in it. The runner's position is sampled every `interval` seconds of game
// time from the end of the first frame on, and the last sample is the frame the level finished.
//
// A bad argument exits with 2; a run that does not finish, a file that cannot be written or a
// committed file that no longer matches exits with 1, naming the file.
#include <CLI/CLI.hpp>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "automation/bot.hpp"
#include "automation/scene_bot.hpp"
#include "content/procedural/assets.hpp"
#include "content/replay/ad_replay.hpp"
#include "content/scenes.hpp"
#include "flow/control_choice.hpp"
#include "platform/core/data_dir.hpp"
#include "platform/core/log.hpp"
#include "platform/core/object.hpp"
#include "platform/core/process_state.hpp"
#include "platform/headless/harness.hpp"
#include "progress/end_timer2.hpp"

namespace {

constexpr double kInterval = 0.1;           // seconds of game time between samples
constexpr int kFramesPerSample = 6;         // at the run's 60 frames a second
constexpr int kFrameLimit = 60 * 60 * 10;   // ten minutes of game time: the bot is lost
// How far a fresh run may stray from the committed one and still match it: a tenth of the
// narrowest corridor. Builds with other optimisations round a little differently.
constexpr float kTolerance = 0.15f;

struct Run {
  std::optional<content::replay::Replay> replay;
  std::string error;
};

Run record(int level) {
  hm::reset_process_state();
  hm::Harness h;
  game::choose_joystick_controls(h.prefs());
  h.prefs().set_string("RC_CONF_GHOSTSOFF", "1");
  content::register_procedural_assets(h.world());
  content::register_scenes(h.world().scenes());
  if (!h.world().load_scene_now(level)) return {std::nullopt, "level " + std::to_string(level) + " could not be loaded"};
  auto bot = automation::scene_bot(h.world());
  hm::Object* player = h.world().find("Player");
  hm::Object* exit = h.world().find("Exit");
  game::EndTimer2* timer = exit ? exit->get<game::EndTimer2>() : nullptr;
  if (!bot || !player || !timer) return {std::nullopt, "level " + std::to_string(level) + " has no bot, runner or exit"};

  content::replay::Replay replay;
  replay.level = level;
  replay.interval = kInterval;
  auto sample = [&] {
    const hm::Vec3 p = player->transform.position();
    replay.samples.push_back({p.x, p.z});
  };
  // From the end of the first frame: its start places the runner (a direct joystick start
  // moves it further into the maze then).
  for (int frame = 0; frame < kFrameLimit; ++frame) {
    automation::play_frame(h.world(), *bot, h.frame_delta);
    if (timer->EndOfLevel) {
      // The finish lands between two samples: it is the last one, a little early.
      sample();
      return {std::move(replay), {}};
    }
    if (frame % kFramesPerSample == 0) sample();
  }
  return {std::nullopt, "the bot did not finish level " + std::to_string(level) + " in ten minutes"};
}

std::string comment(int level) {
  return "A bot's run of level " + std::to_string(level) +
         " for the rewarded ad card, recorded by hm_replay_rec (tools/replay_rec.cpp)\n"
         "from a headless --bot run with the ghosts off. Record it again rather than editing this file.";
}

int write(int level, const std::filesystem::path& dir) {
  const Run run = record(level);
  if (!run.replay) {
    std::cerr << "hm_replay_rec: " << run.error << "\n";
    return 1;
  }
  const auto file = dir / ("level" + std::to_string(level) + ".replay");
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << content::replay::format_replay(*run.replay, comment(level));
  out.close();
  if (!out) {
    std::cerr << "hm_replay_rec: cannot write " << file.string() << "\n";
    return 1;
  }
  std::cout << file.string() << ": " << run.replay->samples.size() << " samples, " << run.replay->seconds() << " s\n";
  return 0;
}

int check(int level, const std::filesystem::path& dir) {
  const auto file = dir / ("level" + std::to_string(level) + ".replay");
  auto committed = content::replay::load_replay(file);
  if (!committed) {
    std::cerr << "hm_replay_rec: " << committed.error().to_string() << "\n";
    return 1;
  }
  const Run run = record(level);
  if (!run.replay) {
    std::cerr << "hm_replay_rec: " << run.error << "\n";
    return 1;
  }
  const auto& fresh = run.replay->samples;
  const auto& kept = committed->samples;
  if (fresh.size() != kept.size()) {
    std::cerr << "hm_replay_rec: " << file.string() << " holds " << kept.size() << " samples; a fresh run gives "
              << fresh.size() << ": record it again\n";
    return 1;
  }
  for (std::size_t i = 0; i < kept.size(); ++i) {
    const float off = std::hypot(fresh[i].x - kept[i].x, fresh[i].y - kept[i].y);
    if (off > kTolerance) {
      std::cerr << "hm_replay_rec: " << file.string() << ":" << committed->first_sample_line + static_cast<int>(i)
                << ": sample " << i << " is " << off << " away from a fresh run (" << fresh[i].x << " " << fresh[i].y
                << "): record it again\n";
      return 1;
    }
  }
  std::cout << file.string() << ": matches a fresh run at all " << kept.size() << " samples\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App cli{"hm_replay_rec: records the bot's level runs the rewarded ad card plays."};
  std::filesystem::path data = "data", out_dir, check_dir;
  int only = 0;
  cli.add_option("--data", data, "The game's data folder (holding levels/)")->type_name("DIR");
  auto* out_opt = cli.add_option("--out", out_dir, "Write level{N}.replay into DIR")->type_name("DIR");
  auto* check_opt = cli.add_option("--check", check_dir, "Fail unless the files in DIR match a fresh run")->type_name("DIR");
  cli.add_option("--level", only, "Only level N")->check(CLI::Range(1, 8));
  out_opt->excludes(check_opt);
  try {
    cli.parse(argc, argv);
    if (!*out_opt && !*check_opt) throw CLI::RequiredError("--out or --check");
  } catch (const CLI::ParseError& e) {
    return cli.exit(e);
  }
  if (!std::filesystem::is_directory(data / "levels")) {
    std::cerr << "hm_replay_rec: " << data.string() << " holds no levels/ folder\n";
    return 1;
  }
  hm::use_data_dir(data);
  hm::log::set_quiet(true);  // the bot says what it meets; the tool says what it made
  std::vector<int> levels;
  if (only) {
    levels.push_back(only);
  } else {
    levels.assign(std::begin(content::replay::kCardLevels), std::end(content::replay::kCardLevels));
  }
  int result = 0;
  for (const int level : levels) {
    const int r = *out_opt ? write(level, out_dir) : check(level, check_dir);
    if (r != 0) result = r;
  }
  return result;
}
