#include "flow/best_run_bar.hpp"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "flow/gui_controller.hpp"
#include "platform/core/log.hpp"
#include "platform/core/object.hpp"
#include "platform/core/sequence.hpp"
#include "platform/core/world.hpp"
#include "platform/prefs/preferences.hpp"
#include "platform/ui/interface_input.hpp"
#include "platform/ui/keyboard_target.hpp"
#include "progress/best_time_keys.hpp"
#include "progress/timer.hpp"
#include "replay/replay_library.hpp"
#include "replay/replay_playback.hpp"

namespace game {
namespace {

// Breaks a reason into lines of at most `width` characters at spaces (a longer word stands on a
// line of its own), since labels do not wrap by themselves.
constexpr std::size_t kClockTextLength = 12;  // "99:59:59" and some; longer is not a clock text

std::string wrapped(const std::string& text, std::size_t width) {
  std::string out, line, word;
  auto flush_word = [&] {
    if (word.empty()) return;
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      out += (out.empty() ? "" : "\n") + line;
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
    word.clear();
  };
  for (char c : text) {
    if (c == ' ' || c == '\n') {
      flush_word();
    } else {
      word += c;
    }
  }
  flush_word();
  if (!line.empty()) out += (out.empty() ? "" : "\n") + line;
  return out;
}

}  // namespace

int level_of_object(const std::string& name) {
  if (name.size() != 2 || name[0] != 'L' || name[1] < '1' || name[1] > '0' + BestRunBar::kLevels) return 0;
  return name[1] - '0';
}

std::string best_time_line(const hm::Preferences& store, int level) {
  const std::string time = best_time_of(store, level);
  return time.empty() ? "No best time yet" : "Best time " + time;
}

std::string best_time_of(const hm::Preferences& store, int level) {
  const int n = level - 1;
  // The seconds key is the record; its text is written with it, so an empty text (a store
  // changed by hand) falls back to the seconds.
  if (n < 0 || n >= kLevelCount || !store.has_key(best_time_key(0, n))) return "";
  std::string text = store.get_string(best_time_text_key(0, n));
  if (text.empty() || text.size() > kClockTextLength) {
    const float seconds = std::max(0.0f, store.get_float(best_time_key(0, n)));
    const auto whole = static_cast<std::int32_t>(std::min(seconds, 359999.0f));
    text = clock_text(whole / 3600, whole / 60 % 60, whole % 60);
  }
  return text;
}

// ---------------------------------------------------------------- the notice card

void BestRunNotice::show(const std::string& why) {
  std::string shown = wrapped(why, kLineLength);
  // The reasons are written as parts of log lines; on the card they start a sentence.
  if (!shown.empty() && shown[0] >= 'a' && shown[0] <= 'z') shown[0] = static_cast<char>(shown[0] - 'a' + 'A');
  if (hm::Text* t = text.get()) t->text = shown;
  hm::set_active(card, true);
  ++shown_;
  start(hide_later());
}

hm::Sequence BestRunNotice::hide_later() {
  const int showing = shown_;
  co_await hm::wait(kSeconds);
  if (showing == shown_) hm::set_active(card, false);
}

// ---------------------------------------------------------------- the bar

void BestRunBar::on_enable() {
  Check_Best_Runs();
  auto has_run = [&](int level) { return level >= 1 && level <= kLevels && kept[static_cast<std::size_t>(level - 1)]; };
  // Back from watching: that level; back from another panel of this menu: the level it showed.
  const int watched = returnToLevel;
  int first = watched != 0 ? watched : selected;
  returnToLevel = 0;
  if (watched >= 1 && watched <= kLevels) {
    // The keyboard's way starts from the podium watched too, rather than from level 1's.
    for (int level = 1; level <= kLevels; ++level) {
      hm::Object* podium = world().find_any("L" + std::to_string(level));
      if (auto* target = podium ? podium->get<hm::KeyboardTarget>() : nullptr) target->default_focus = level == watched;
    }
  }
  for (int level = 1; level <= kLevels && !has_run(first); ++level) first = level;
  Select_Level(has_run(first) ? first : 0);
}

void BestRunBar::Check_Best_Runs() {
  for (int level = 1; level <= kLevels; ++level) {
    kept[static_cast<std::size_t>(level - 1)] = replay::read_best_run(world(), level).has_value();
  }
}

void BestRunBar::on_frame() {
  // Only while the outline shows: a mouse or touch player's focus sits unseen on level 1 and
  // must not take the bar away from the level they picked with ‹ ›.
  const hm::InterfaceInput& interface = hm::interface_input(world());
  if (!interface.highlight_shown()) return;
  const hm::FocusCandidate* focus = interface.focus().current();
  const hm::Object* on = focus ? focus->object.get() : nullptr;
  if (!on) return;
  // Podiums without a run leave the bar as it is: the way down from a level's podium to the
  // button passes others.
  const int level = level_of_object(on->name);
  if (level != 0 && level != selected && kept[static_cast<std::size_t>(level - 1)]) Select_Level(level);
}

void BestRunBar::Select_Level(int level) {
  selected = level >= 1 && level <= kLevels ? level : 0;
  refresh();
}

void BestRunBar::refresh() {
  int with_run = 0;
  for (bool k : kept) with_run += k ? 1 : 0;
  const bool has_run = selected != 0 && kept[static_cast<std::size_t>(selected - 1)];
  hm::set_active(BestRun_card, with_run > 0);
  hm::set_active(watch_best_run, has_run);
  hm::set_active(BestRun_previous, with_run > 1);
  hm::set_active(BestRun_next, with_run > 1);
  if (hm::Text* t = BestRun_text.get()) {
    if (selected == 0) {
      t->text.clear();
    } else {
      const std::string& name = levelNames[static_cast<std::size_t>(selected - 1)];
      // One line: the level, then its best time (or that there is no run to watch).
      t->text = "<COLOR=YELLOW>" + std::to_string(selected) + "</COLOR>  " + name + "   " +
                (has_run ? best_time_of(prefs(), selected) : "no run");
    }
  }
}

void BestRunBar::Previous_Best_Run() { step(-1); }
void BestRunBar::Next_Best_Run() { step(1); }

// To the next level that has a run that way round, wrapping past the ends.
void BestRunBar::step(int direction) {
  int level = selected == 0 ? (direction > 0 ? 0 : 1) : selected;
  for (int i = 0; i < kLevels; ++i) {
    level = (level - 1 + direction + kLevels) % kLevels + 1;
    if (kept[static_cast<std::size_t>(level - 1)]) {
      Select_Level(level);
      return;
    }
  }
}

void BestRunBar::Watch_Best_Run() {
  const int level = selected;
  if (level == 0) return;
  // A level tapped just before is on its way: it goes first.
  if (const GUIController* gui = GUIController::Instance->get(); gui && gui->loadOnce) return;
  hm::World& w = world();
  auto run = replay::read_best_run(w, level);
  if (!run) {
    // Gone or damaged since the chooser opened (the log says which file and why).
    kept[static_cast<std::size_t>(level - 1)] = false;
    refresh();
    if (BestRunNotice* card = notice.get()) card->show("The best run of level " + std::to_string(level) + " can no longer be read.");
    return;
  }
  // A started run loads its level: this bar may be gone when start() returns.
  const hm::Ref<BestRunNotice> card(notice);
  returnToLevel = level;
  const std::string why = replay::replay_playback(w).start(w, std::move(*run), replay::PlaybackOrigin::Menu);
  if (why.empty()) {
    hm::log::info("watching the best run of level " + std::to_string(level));
    // The level loads over frames, behind the loading screen as a level started here does;
    // meanwhile a tap on a podium starts nothing.
    if (GUIController* gui = GUIController::Instance->get()) {
      gui->loadOnce = true;
      hm::set_active(gui->LoadingScreen, true);
    }
    return;
  }
  returnToLevel = 0;
  hm::log::warning("the best run of level " + std::to_string(level) + " cannot be watched: " + why);
  if (BestRunNotice* c = card.get()) c->show(why);
}

}  // namespace game
