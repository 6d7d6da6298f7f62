#include "replay/replay_controls.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <utility>
#include <vector>

#include "content/procedural/assets.hpp"
#include "content/ui_pieces.hpp"
#include "platform/core/object.hpp"
#include "platform/core/world.hpp"
#include "platform/desktop/card_widgets.hpp"
#include "platform/input/input.hpp"
#include "platform/ui/screen_cover.hpp"
#include "platform/ui/ui_tree.hpp"
#include "platform/ui/widgets.hpp"
#include "replay/replay_camera.hpp"
#include "replay/replay_playback.hpp"

namespace replay {
namespace {

using content::Place;

// The look: a dark bar along the bottom and a strip along the top, light captions on dark keys,
// the current speed and the run's progress in the game's gold.
constexpr hm::Color kBarColour{0.04f, 0.06f, 0.13f, 0.86f};
constexpr hm::Color kKeyColour{0.2f, 0.27f, 0.42f, 0.95f};
constexpr hm::Color kGold{1.0f, 0.82f, 0.2f, 0.97f};
constexpr hm::Color kInk{0.07f, 0.09f, 0.18f, 1};
constexpr hm::Color kTrackColour{1, 1, 1, 0.22f};
constexpr int kSortOrder = 45;  // over the level's interface, under the loading screen

constexpr float kEdge = 20;
constexpr float kBarHeight = 150;
constexpr float kTopOffset = 128;  // from the top: below the level's top row

struct Speed {
  float value;
  const char* name;
  const char* caption;
  hm::Key key;
};
constexpr Speed kSpeeds[] = {
    {0.5f, "replay_speed_half", "0.5\u00d7", hm::Key::Digit1},
    {1.0f, "replay_speed_1", "1\u00d7", hm::Key::Digit2},
    {2.0f, "replay_speed_2", "2\u00d7", hm::Key::Digit3},
    {4.0f, "replay_speed_4", "4\u00d7", hm::Key::Digit4},
};

// What a button or key asked for; answered in the watcher's frame, where seeking and stopping
// are safe (a button's press runs inside the interface step).
enum class Ask { Pause, Speed, Back, Forward, Camera, Close };
struct Request {
  Ask ask;
  float speed = 1;
};

// Where a touch began, which decides what it does until it lifts.
enum class Role { Bar, Scrub, Camera };

// "Instantiate_Doogie" reads "Doogie"; a run with no character chosen ran the default runner.
std::string character_name(std::string key) {
  if (key.empty()) return "Maze";
  constexpr std::string_view kPrefix = "Instantiate_";
  if (key.starts_with(kPrefix)) key.erase(0, kPrefix.size());
  return key;
}

class ReplayControls : public hm::Component {
public:
  hm::Ref<hm::Object> top, bar, scrub, fill, thumb, mismatch_panel;
  hm::Ref<hm::Text> time_label, pause_caption, camera_caption, mismatch_text, title;
  std::vector<std::pair<float, hm::Ref<hm::Button>>> speed_buttons;

  void ask(Request r) { asked_.push_back(r); }

  void watcher_frame(hm::World& world, float seconds) {
    ReplayPlayback& playback = replay_playback(world);
    if (!playback.active()) return;
    hm::Input& in = hm::input(world);
    FreeCamera& camera = free_camera(world);
    for (hm::Key key : in.keys_down()) answer_key(key, camera.on());
    FreeCameraInput moves = read_touches(world, in, playback);
    for (const Request& r : std::exchange(asked_, {})) {
      if (!answer(world, playback, r)) return;  // closed: nothing of this is left to update
    }
    if (camera.on()) {
      auto held = [&](std::initializer_list<hm::Key> keys) {
        return std::any_of(keys.begin(), keys.end(), [&](hm::Key k) { return in.key_held(k); });
      };
      moves.move = {(held({hm::Key::D, hm::Key::Right}) ? 1.0f : 0.0f) - (held({hm::Key::A, hm::Key::Left}) ? 1.0f : 0.0f),
                    (held({hm::Key::W, hm::Key::Up}) ? 1.0f : 0.0f) - (held({hm::Key::S, hm::Key::Down}) ? 1.0f : 0.0f)};
      moves.zoom = (held({hm::Key::Plus, hm::Key::KeypadPlus}) ? 1 : 0) - (held({hm::Key::Minus, hm::Key::KeypadMinus}) ? 1 : 0);
      moves.wheel = in.wheel();
      camera.update(world, moves, seconds);
    }
    refresh(playback, camera.on());
  }

  void on_frame() override {
    // Watching ended some other way (the playback stopped): the controls go with it.
    if (!replay_playback(world()).active()) close_down();
  }

  void on_destroy() override { close_down(); }

private:
  void answer_key(hm::Key key, bool free) {
    switch (key) {
      case hm::Key::Space: ask({Ask::Pause}); return;
      case hm::Key::C: ask({Ask::Camera}); return;
      case hm::Key::Escape: case hm::Key::Back: case hm::Key::PadBack: ask({Ask::Close}); return;
      case hm::Key::Left: if (!free) ask({Ask::Back}); return;
      case hm::Key::Right: if (!free) ask({Ask::Forward}); return;
      default: break;
    }
    for (const Speed& s : kSpeeds) {
      if (s.key == key) ask({Ask::Speed, s.value});
    }
  }

  // False once watching has ended.
  bool answer(hm::World& world, ReplayPlayback& playback, const Request& r) {
    switch (r.ask) {
      case Ask::Pause:
        if (playback.at_end()) {
          // Play again from the start.
          playback.seek(world, 0);
          playback.set_paused(false);
        } else {
          playback.set_paused(!playback.paused());
        }
        return true;
      case Ask::Speed: playback.set_speed(r.speed); return true;
      case Ask::Back: seek(world, playback, playback.position() - kSkipSeconds); return true;
      case Ask::Forward: seek(world, playback, playback.position() + kSkipSeconds); return true;
      case Ask::Camera: {
        FreeCamera& camera = free_camera(world);
        camera.set_on(world, !camera.on());
        return true;
      }
      case Ask::Close:
        close_down();
        playback.stop(world);
        return false;
    }
    return true;
  }

  // To the millisecond: the position is a sum of recorded float deltas, a hair off the whole
  // second it shows, and a skip of five seconds from it must land on the frame at that second,
  // not the one after.
  static void seek(hm::World& world, ReplayPlayback& playback, double seconds) {
    const double length = playback.length();
    seconds = std::round(std::clamp(seconds, 0.0, length) * 1000) / 1000;
    playback.seek(world, std::min(seconds, length));
  }

  // The share of the run at a point of the scrub bar.
  double share_at(hm::World& world, float x) const {
    const hm::Object* bar_object = scrub.get();
    if (!bar_object) return 0;
    for (const hm::UiItem& item : hm::collect_ui(world, hm::input(world).screen_size)) {
      if (item.object == bar_object && item.pixels.width > 0) {
        return std::clamp(static_cast<double>((x - item.pixels.x) / item.pixels.width), 0.0, 1.0);
      }
    }
    return 0;
  }

  Role role_at(hm::World& world, hm::Vec2 p) const {
    const hm::Object* scrub_object = scrub.get();
    const hm::Object* bar_object = bar.get();
    const hm::Object* top_object = top.get();
    Role role = Role::Camera;
    for (const hm::UiItem& item : hm::collect_ui(world, hm::input(world).screen_size)) {
      if (!item.pixels.contains(p)) continue;
      if (item.object == scrub_object) return Role::Scrub;
      if (item.object == bar_object || item.object == top_object) role = Role::Bar;
      if (item.button && item.object->name != "ReplayBackdrop") role = Role::Bar;
    }
    return role;
  }

  // The scrub finger seeks where it lifts (a click, or the end of a drag) and meanwhile shows
  // where it would land; the camera's fingers orbit (one) and zoom (two).
  FreeCameraInput read_touches(hm::World& world, const hm::Input& in, ReplayPlayback& playback) {
    std::vector<hm::Touch> touches = in.touches;
    touches.insert(touches.end(), in.withheld().begin(), in.withheld().end());
    std::erase_if(roles_, [&](const auto& entry) {
      return std::none_of(touches.begin(), touches.end(), [&](const hm::Touch& t) { return t.id == entry.first; });
    });
    preview_.reset();
    std::vector<const hm::Touch*> fingers;
    for (const hm::Touch& t : touches) {
      if (t.phase == hm::TouchPhase::Began) roles_[t.id] = role_at(world, t.position);
      auto it = roles_.find(t.id);
      if (it == roles_.end()) continue;
      const bool lifting = t.phase == hm::TouchPhase::Ended || t.phase == hm::TouchPhase::Canceled;
      if (it->second == Role::Scrub) {
        const double share = share_at(world, t.position.x);
        if (t.phase == hm::TouchPhase::Ended) {
          seek(world, playback, share * playback.length());
        } else if (!lifting) {
          preview_ = share;
        }
      } else if (it->second == Role::Camera && t.phase != hm::TouchPhase::Began) {
        fingers.push_back(&t);
      }
      if (lifting) roles_.erase(it);
    }
    FreeCameraInput moves;
    if (fingers.size() == 1) {
      moves.drag = fingers[0]->delta;
    } else if (fingers.size() >= 2) {
      const hm::Touch& a = *fingers[0];
      const hm::Touch& b = *fingers[1];
      moves.pinch = glm::length(a.position - b.position) - glm::length((a.position - a.delta) - (b.position - b.delta));
    }
    return moves;
  }

  void refresh(ReplayPlayback& playback, bool free) {
    const double length = playback.length();
    const double shown = preview_ ? *preview_ * length : playback.position();
    const double share = length > 0 ? std::clamp(shown / length, 0.0, 1.0) : 0.0;
    if (hm::Text* t = time_label.get()) t->text = replay_clock(shown) + " / " + replay_clock(length);
    if (hm::Text* t = pause_caption.get()) t->text = playback.paused() || playback.at_end() ? "\u25b6" : "\u275a\u275a";
    if (hm::Text* t = camera_caption.get()) t->text = free ? "FREE CAMERA" : "RUN CAMERA";
    for (auto& [speed, ref] : speed_buttons) {
      hm::Button* button = ref.get();
      if (!button) continue;
      const bool current = std::abs(speed - playback.speed()) < 0.01f;
      if (auto* image = button->object().get<hm::Image>()) image->color = current ? kGold : kKeyColour;
      if (auto* caption = button->object().get_in_children<hm::Text>()) caption->color = current ? kInk : hm::Color::white();
    }
    if (hm::Object* f = fill.get()) f->get<hm::RectLayout>()->anchor_max.x = static_cast<float>(share);
    if (hm::Object* th = thumb.get()) {
      auto* layout = th->get<hm::RectLayout>();
      layout->anchor_min.x = layout->anchor_max.x = static_cast<float>(share);
    }
    const auto& mismatch = playback.mismatch();
    if (hm::Object* panel = mismatch_panel.get()) {
      if (panel->active_self() != mismatch.has_value()) panel->set_active(mismatch.has_value());
    }
    if (hm::Text* t = mismatch_text.get(); t && mismatch) t->text = *mismatch;
  }

  void close_down() {
    if (closed_) return;
    closed_ = true;
    hm::World& w = world();
    hm::screen_cover(w).set(kReplayCover, false);
    free_camera(w).reset(w);
    if (!object().destroy_pending()) object().destroy();
  }

  std::vector<Request> asked_;
  std::map<int, Role> roles_;
  std::optional<double> preview_;
  bool closed_ = false;

public:
  void first_refresh(hm::World& world) { refresh(replay_playback(world), free_camera(world).on()); }
};

hm::Button& key_button(hm::World& world, hm::Object& parent, const char* name, const Place& place, const char* caption,
                       ReplayControls& controls, Request request, float font_size = 26) {
  content::ButtonLook look;
  look.color = kKeyColour;
  look.font_size = font_size;
  hm::Button& button = content::text_button(world, parent, name, place, caption, name,
                                             [target = hm::Ref<ReplayControls>(&controls), request] {
                                               if (ReplayControls* c = target.get()) c->ask(request);
                                             },
                                             look);
  // The keys of their own are the keyboard's way in; the arrows belong to the seek and the camera.
  button.keyboard_focus = false;
  return button;
}

// The title and the way out sit in plates of their own just below the level's top row (its
// pause and map buttons, clock and points stay in sight: they are part of what the run showed).
void build_top(hm::World& world, hm::Object& canvas, ReplayControls& controls, const ReplayPlayback& playback) {
  std::string title = "REPLAY";
  if (const content::replay::RunReplay* run = playback.replay()) {
    title += "  \u00b7  Level " + std::to_string(run->header.level);
    title += "  \u00b7  " + character_name(run->header.character);
    if (!run->header.game_version.empty()) title += "  \u00b7  v" + run->header.game_version;
  }
  hm::Object& top = content::widget(world, canvas, "ReplayTitlePlate", {{0, 1}, {kEdge, -kTopOffset}, {420, 48}});
  content::plate(top, kBarColour, 16);
  controls.top = &top;
  hm::Text& t = content::label(world, top, "ReplayTitle", {{0.5f, 0.5f}, {0, 0}, {396, 40}}, 21);
  t.text = title;
  t.rich = false;
  controls.title = &t;
  hm::Button& close = key_button(world, canvas, "replay_close", {{1, 1}, {-kEdge, -kTopOffset}, {140, 48}}, "\u2715 CLOSE",
                                 controls, {Ask::Close}, 22);
  close.object().get<hm::Image>()->color = {0.62f, 0.16f, 0.16f, 0.95f};
}

void build_bar(hm::World& world, hm::Object& canvas, ReplayControls& controls) {
  hm::Object& bar = hm::widget(world, canvas, "ReplayBar", {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, kBarHeight});
  bar.add<hm::Image>().color = kBarColour;
  controls.bar = &bar;

  // Upper row: the time, then the scrub bar over the rest of the width.
  hm::Text& time = content::label(world, bar, "ReplayTime", {{0, 0}, {kEdge, 92}, {196, 44}}, 26);
  time.rich = false;
  controls.time_label = &time;
  hm::Object& scrub = hm::widget(world, bar, "replay_scrub", {0, 0}, {1, 0}, {0, 0}, {232, 92}, {-232 - kEdge - 12, 44});
  auto& hit = scrub.add<hm::Image>();
  hit.color = {0, 0, 0, 0};  // the bar takes taps over its whole height; only the track shows
  auto& scrub_button = scrub.add<hm::Button>();
  scrub_button.operation = "replay_scrub";
  scrub_button.keyboard_focus = false;
  hm::Object& track = hm::widget(world, scrub, "ReplayScrubTrack", {0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 12});
  content::plate(track, kTrackColour, 6);
  hm::Object& fill = hm::widget(world, track, "ReplayScrubFill", {0, 0}, {0, 1}, {0, 0.5f}, {0, 0}, {0, 0});
  content::plate(fill, kGold, 6);
  hm::Object& thumb = hm::widget(world, scrub, "ReplayScrubThumb", {0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {0, 0}, {30, 30});
  auto& disc = thumb.add<hm::Image>();
  disc.sprite = content::asset::kUiDisc;
  disc.color = {1, 1, 1, 1};
  controls.scrub = &scrub;
  controls.fill = &fill;
  controls.thumb = &thumb;

  // Lower row: back, play/pause, forward at the left; the speeds; the camera at the right. At
  // the narrowest canvas (720 wide) the three groups still stand apart.
  key_button(world, bar, "replay_back_5", {{0, 0}, {kEdge, 18}, {64, 64}}, "\u00ab 5s", controls, {Ask::Back}, 21);
  hm::Button& pause = key_button(world, bar, "replay_pause", {{0, 0}, {kEdge + 72, 18}, {76, 64}}, "", controls, {Ask::Pause}, 30);
  controls.pause_caption = pause.object().get_in_children<hm::Text>();
  key_button(world, bar, "replay_forward_5", {{0, 0}, {kEdge + 156, 18}, {64, 64}}, "5s \u00bb", controls, {Ask::Forward}, 21);
  for (std::size_t i = 0; i < std::size(kSpeeds); ++i) {
    const Speed& s = kSpeeds[i];
    const float x = 20 + (static_cast<float>(i) - 1.5f) * 62;
    hm::Button& b = key_button(world, bar, s.name, {{0.5f, 0}, {x, 18}, {56, 64}}, s.caption, controls, {Ask::Speed, s.value}, 22);
    controls.speed_buttons.emplace_back(s.value, hm::Ref<hm::Button>(&b));
  }
  hm::Button& camera = key_button(world, bar, "replay_camera", {{1, 0}, {-kEdge, 18}, {170, 64}}, "", controls, {Ask::Camera}, 20);
  controls.camera_caption = camera.object().get_in_children<hm::Text>();
}

// A replay that no longer comes out as recorded says so in the middle of the screen.
void build_mismatch(hm::World& world, hm::Object& canvas, ReplayControls& controls) {
  hm::Object& panel = content::widget(world, canvas, "ReplayMismatch", {{0.5f, 0.55f}, {0, 0}, {680, 280}});
  content::plate(panel, {0.1f, 0.12f, 0.2f, 0.94f}, 28);
  hm::Text& heading = content::label(world, panel, "ReplayMismatchTitle", {{0.5f, 1}, {0, -26}, {620, 56}}, 38,
                                     "THIS REPLAY CANNOT BE SHOWN");
  heading.color = kGold;
  heading.rich = false;
  hm::Text& text = content::label(world, panel, "ReplayMismatchText", {{0.5f, 0}, {0, 28}, {620, 170}}, 28);
  text.bold = false;
  text.rich = false;
  controls.mismatch_panel = &panel;
  controls.mismatch_text = &text;
  panel.set_active(false);
}

}  // namespace

std::string replay_clock(double seconds) {
  const long total = seconds > 0 ? static_cast<long>(std::floor(seconds)) : 0;
  char text[32];
  if (total >= 3600) {
    std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", total / 3600, total / 60 % 60, total % 60);
  } else {
    std::snprintf(text, sizeof text, "%ld:%02ld", total / 60, total % 60);
  }
  return text;
}

void build_replay_controls(hm::World& world) {
  if (hm::Object* standing = world.find_any(kReplayControlsName); standing && !standing->destroy_pending()) return;
  ReplayPlayback& playback = replay_playback(world);
  hm::Object& canvas = world.create(kReplayControlsName);
  // Kept while the run is played again from its start for a seek, which may build the level anew.
  canvas.keep_across_scenes();
  canvas.add<hm::Canvas>().sort_order = kSortOrder;
  // The backdrop takes every touch the bars do not: the camera's drags, and nothing of the game.
  hm::Object& backdrop = content::filling(world, canvas, "ReplayBackdrop");
  backdrop.add<hm::Image>().color = {0, 0, 0, 0};
  auto& backdrop_button = backdrop.add<hm::Button>();
  backdrop_button.operation = "replay_backdrop";
  backdrop_button.keyboard_focus = false;
  auto& controls = canvas.add<ReplayControls>();
  build_mismatch(world, canvas, controls);
  build_top(world, canvas, controls, playback);
  build_bar(world, canvas, controls);
  controls.first_refresh(world);
  // Made between frames (once the level stands): settled now, so the first frame's input (a
  // script's first click) already finds the buttons.
  world.settle();
  hm::screen_cover(world).set(kReplayCover, true);
  playback.watcher_frame = [target = hm::Ref<ReplayControls>(&controls)](hm::World& w, float seconds) {
    if (ReplayControls* c = target.get()) c->watcher_frame(w, seconds);
  };
}

}  // namespace replay
