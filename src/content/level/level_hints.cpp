#include "content/level/level_hints.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <unordered_map>

#include "content/procedural/assets.hpp"
#include "content/procedural/hint_pictures.hpp"
#include "content/ui_pieces.hpp"
#include "control/arrow_0.hpp"
#include "control/infographics3d.hpp"
#include "control/ocean_tex_movement.hpp"
#include "control/swipe_manager.hpp"
#include "control/touch_camera.hpp"
#include "platform/core/log.hpp"
#include "platform/core/time.hpp"
#include "platform/core/world.hpp"
#include "platform/physics/colliders.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/render/texture.hpp"

namespace content {
namespace {

namespace p = procedural;
using maze::Cell;

constexpr float kVolumeHeight = 2.5f;
constexpr int kMostAcross = 8;  // cells scanned to either side for the corridor's width
// The stop hint's volume runs from two cells before its spot to kStopDepth cells past it, but ends
// kStopClearOfStartLine cells before the start line, so that it never touches the line's own
// trigger: on level 1 about a second and a half of running, to read "tap" and tap.
constexpr int kStopClearOfStartLine = 2;
constexpr int kStopDepth = 6;

// ---------------------------------------------------------------- pictures

struct Picture {
  const char* texture;
  p::HintGesture gesture;
};
constexpr Picture kPictures[] = {
    {"hint_swipe_up", p::HintGesture::SwipeUp},     {"hint_swipe_down", p::HintGesture::SwipeDown},
    {"hint_swipe_left", p::HintGesture::SwipeLeft}, {"hint_swipe_right", p::HintGesture::SwipeRight},
    {"hint_tap", p::HintGesture::Tap},              {"hint_drag", p::HintGesture::Drag},
    {"hint_pinch", p::HintGesture::Pinch},
};
constexpr const char* kChevrons = "hint_chevrons";
constexpr const char* kFloorArrow = "hint_floor_arrow";
constexpr const char* kStartArrow = "hint_start_arrow";

const char* texture_of(p::HintGesture gesture) {
  for (const Picture& picture : kPictures) {
    if (picture.gesture == gesture) return picture.texture;
  }
  return "";
}

// A flat arrow on the floor pointing along +z, its texture's u running from tail to tip.
hm::Mesh floor_arrow_mesh() {
  constexpr float kTail = -0.9f, kNeck = 0.25f, kTip = 1.0f, kShaft = 0.32f, kHead = 0.62f, kY = 0.04f;
  auto u = [](float z) { return (z - kTail) / (kTip - kTail); };
  auto v = [](float x) { return 0.5f + x / (2 * kHead); };
  hm::Mesh m;
  const hm::Vec3 a{-kShaft, kY, kTail}, b{-kShaft, kY, kNeck}, c{kShaft, kY, kNeck}, d{kShaft, kY, kTail};
  m.add_triangle(a, b, c, {u(kTail), v(-kShaft)}, {u(kNeck), v(-kShaft)}, {u(kNeck), v(kShaft)});
  m.add_triangle(a, c, d, {u(kTail), v(-kShaft)}, {u(kNeck), v(kShaft)}, {u(kTail), v(kShaft)});
  m.add_triangle({-kHead, kY, kNeck}, {0, kY, kTip}, {kHead, kY, kNeck}, {u(kNeck), v(-kHead)}, {u(kTip), 0.5f},
                 {u(kNeck), v(kHead)});
  return m;
}

// A thick arrow pointing down, its tip at the origin, its faces towards -z and +z.
hm::Mesh start_arrow_mesh() {
  constexpr float kHalfDepth = 0.09f;
  // The outline, counter-clockwise seen from -z.
  const std::vector<hm::Vec2> outline = {{0, 0},        {-0.45f, 0.6f}, {-0.17f, 0.6f}, {-0.17f, 1.3f},
                                         {0.17f, 1.3f}, {0.17f, 0.6f},  {0.45f, 0.6f}};
  auto front = [&](hm::Vec2 p) { return hm::Vec3{p.x, p.y, -kHalfDepth}; };
  auto back = [&](hm::Vec2 p) { return hm::Vec3{p.x, p.y, kHalfDepth}; };
  hm::Mesh m;
  const hm::Vec2 tip = outline[0], left = outline[1], right = outline[6];
  m.add_triangle(front(tip), front(left), front(right));
  m.add_triangle(back(tip), back(right), back(left));
  const hm::Vec2 a = outline[2], b = outline[3], c = outline[4], d = outline[5];
  m.add_quad(front(a), front(b), front(c), front(d));
  m.add_quad(back(d), back(c), back(b), back(a));
  for (std::size_t i = 0; i < outline.size(); ++i) {
    const hm::Vec2 p = outline[i], q = outline[(i + 1) % outline.size()];
    // The side's outward normal in the outline's plane; wind the quad to face it.
    const hm::Vec3 out{q.y - p.y, p.x - q.x, 0};
    hm::Vec3 v0 = front(p), v1 = back(p), v2 = back(q), v3 = front(q);
    if (glm::dot(glm::cross(v1 - v0, v2 - v0), out) < 0) std::swap(v1, v3);
    m.add_quad(v0, v1, v2, v3);
  }
  return m;
}

void register_assets(hm::World& world) {
  hm::TextureLibrary& lib = hm::textures(world);
  for (const Picture& picture : kPictures) {
    if (!lib.has(picture.texture)) lib.add_generator(picture.texture, [g = picture.gesture] { return p::hint_picture(g); });
  }
  if (!lib.has(kChevrons)) lib.add_generator(kChevrons, [] { return p::hint_chevrons(); });
  if (!hm::meshes(world).has(kFloorArrow)) hm::meshes(world).add(kFloorArrow, floor_arrow_mesh());
  if (!hm::meshes(world).has(kStartArrow)) hm::meshes(world).add(kStartArrow, start_arrow_mesh());
}

// Moves a picture back and forth along its gesture, a swipe every `period` seconds: out over the
// first two thirds, then back at once, so it reads as the finger's stroke.
class HintPictureMotion : public hm::Component {
public:
  hm::Vec2 travel{0, 0};  // reference pixels of the whole stroke
  float period = 1.2f;
  void on_first_frame() override {
    if (auto* layout = object().get<hm::RectLayout>()) rest_ = layout->offset;
  }
  void on_frame() override {
    auto* layout = object().get<hm::RectLayout>();
    if (!layout) return;
    const float phase = std::fmod(time().unscaled_time, period) / period;
    const float s = std::min(phase * 1.5f, 1.0f);
    const float eased = s * s * (3 - 2 * s);
    layout->offset = rest_ + travel * (eased - 0.5f);
  }

private:
  hm::Vec2 rest_{0, 0};
};

// Of its slots (children, each holding one card), shows only the one whose card was switched on
// last: when the runner reaches a hint while an earlier one still waits for its gesture, the new
// one takes its place, and the earlier one does not come back (its hint still goes at the next
// gesture). So a lesson the runner has run past does not reappear later, at the start line say.
class HintCardStack : public hm::Component {
public:
  void on_frame() override {
    ++frame_;
    hm::Object* newest = nullptr;
    long newest_since = -1;
    for (hm::Object* slot : object().children()) {
      const hm::Object* card = slot->children().empty() ? nullptr : slot->children().front();
      const bool on = card && card->active_self() && !card->destroy_pending();
      long& since = since_[slot];
      if (!on) {
        since = 0;
      } else if (since == 0) {
        since = frame_;
      }
      if (on && since > newest_since) {
        newest = slot;
        newest_since = since;
      }
    }
    // Only a card newer than the one shown before may take its place.
    if (newest && newest_since < shown_since_) newest = nullptr;
    if (newest) shown_since_ = newest_since;
    for (hm::Object* slot : object().children()) {
      if (slot->active_self() != (slot == newest)) slot->set_active(slot == newest);
    }
  }

private:
  long frame_ = 0;
  long shown_since_ = 0;
  std::unordered_map<const hm::Object*, long> since_;
};

// Draws its canvas only while `watched` is active: the map hint's pictures show over the map
// view and nowhere else, though the hint itself runs all the time.
class CanvasWhileActive : public hm::Component {
public:
  hm::Ref<hm::Object> watched;
  void on_frame() override {
    const hm::Object* w = watched.get();
    const bool on = w && w->active_in_hierarchy();
    if (auto* canvas = object().get<hm::Canvas>(); canvas && canvas->enabled() != on) canvas->set_enabled(on);
  }
};

struct CardText {
  const char* name;
  p::HintGesture gesture;
  const char* caption;
  const char* keys;  // how the same is done with the keyboard or mouse
  hm::Vec2 travel;   // of the picture's stroke, reference pixels
};

constexpr hm::Vec2 kCard{300, 352};

// A hint card: a plate with the gesture's picture, what it does in large letters and the
// desktop's way in small ones, at `place`. It starts hidden; its hint shows it.
hm::Object& card(hm::World& world, hm::Object& parent, const CardText& text, const Place& place) {
  hm::Object& o = widget(world, parent, text.name, place);
  plate(o);
  hm::Object& picture = widget(world, o, "Picture", {{0.5f, 1}, {0, -16}, {206, 206}});
  picture.add<hm::Image>().sprite = texture_of(text.gesture);
  if (text.travel != hm::Vec2{0, 0}) picture.add<HintPictureMotion>().travel = text.travel;
  label(world, o, "Caption", {{0.5f, 1}, {0, -222}, {kCard.x - 24, 80}}, 30, text.caption);
  hm::Text& keys = label(world, o, "Keys", {{0.5f, 1}, {0, -306}, {kCard.x - 24, 36}}, 22, text.keys);
  keys.color = {0.78f, 0.84f, 0.95f, 1};
  keys.bold = false;
  o.set_active(false);
  return o;
}

// ---------------------------------------------------------------- the plan

int route_index(const maze::HelpPath& route, Cell c) {
  for (std::size_t i = 0; i < route.cells.size(); ++i) {
    if (route.cells[i] == c) return static_cast<int>(i);
  }
  return -1;
}

Cell step(const maze::HelpPath& route, int from) {
  const auto n = static_cast<int>(route.cells.size());
  if (n < 2) return {0, 1};
  const int a = std::clamp(from, 0, n - 2);
  return {route.cells[a + 1].col - route.cells[a].col, route.cells[a + 1].row - route.cells[a].row};
}

Cell right_of(Cell d) { return {d.row, -d.col}; }

// The volume: the route's cells `a`..`b` along, the open corridor at the spot across.
void set_volume(PlannedHint& h, const maze::Maze& maze, const maze::HelpPath& route, int spot, int a, int b) {
  const auto n = static_cast<int>(route.cells.size());
  a = std::clamp(a, 0, n - 1);
  b = std::clamp(b, a, n - 1);
  Cell lo = route.cells[a], hi = route.cells[a];
  for (int i = a; i <= b; ++i) {
    lo = {std::min(lo.col, route.cells[i].col), std::min(lo.row, route.cells[i].row)};
    hi = {std::max(hi.col, route.cells[i].col), std::max(hi.row, route.cells[i].row)};
  }
  const Cell side = right_of(step(route, spot));
  const Cell at = route.cells[spot];
  for (int sign : {-1, 1}) {
    for (int k = 1; k <= kMostAcross; ++k) {
      const Cell c{at.col + side.col * k * sign, at.row + side.row * k * sign};
      if (!maze.walkable(c)) break;
      lo = {std::min(lo.col, c.col), std::min(lo.row, c.row)};
      hi = {std::max(hi.col, c.col), std::max(hi.row, c.row)};
    }
  }
  h.first = lo;
  h.last = hi;
}

hm::Vec3 volume_centre(const maze::Maze& maze, const PlannedHint& h) {
  const hm::Vec3 a = maze.centre(h.first), b = maze.centre(h.last);
  return {(a.x + b.x) / 2, kVolumeHeight / 2, (a.z + b.z) / 2};
}

hm::Vec3 volume_size(const maze::Maze& maze, const PlannedHint& h) {
  return {static_cast<float>(h.last.col - h.first.col + 1) * maze.cell, kVolumeHeight,
          static_cast<float>(h.last.row - h.first.row + 1) * maze.cell};
}

// The marker over the start line: an arrow bobbing over its middle, facing the spawn, that goes
// when the runner crosses the line; on the four darker last levels a column of light there too,
// seen from across the start yard, which goes with it.
void build_start_arrow(hm::World& world, const maze::Maze& maze) {
  const hm::Vec3 line = maze.start_line.centre;
  hm::Object& o = world.create("StartArrow");
  o.transform.local_position = {line.x, 1, line.z};
  const hm::Vec3 to_spawn = maze.spawn.position - line;
  o.transform.set_local_euler_angles(
      {0, std::atan2(-to_spawn.x, -to_spawn.z) * 180 / std::numbers::pi_v<float>, 0});
  auto& look = o.add<hm::MeshRenderer>();
  look.mesh = hm::meshes(world).get(kStartArrow);
  look.material().color = {1.0f, 0.78f, 0.15f, 1};
  look.material().emission = 0.55f;
  look.material().specular = 0.4f;
  // Below the arrow down to the floor at its lowest, as wide as the line: the runner crosses it
  // wherever it runs through.
  auto& volume = o.add<hm::BoxCollider>();
  volume.is_trigger = true;
  const float across = std::max(maze.start_line.size.x, maze.start_line.size.z);
  volume.size = {across, 2.2f, maze.cell};
  volume.center = {0, -0.2f, 0};
  auto& marker = o.add<game::arrow_0>();
  marker.arrow = &o;
  if (maze.level >= game::arrow_0::kFirstLevelWithRays && maze.level <= game::arrow_0::kLastLevelWithRays) {
    hm::Object& rays = world.create("StartRays");
    rays.transform.local_position = {line.x, 6, line.z};
    rays.transform.local_scale = {across * 0.45f, 12, across * 0.45f};
    auto& beam = rays.add<hm::MeshRenderer>();
    beam.mesh = hm::meshes(world).get(asset::kCylinder);
    beam.material().color = {1.0f, 0.9f, 0.55f, 0.13f};
    beam.material().emission = 1;
    marker.rays = &rays;
  }
}

}  // namespace

const char* hint_object_name(HintRole role) {
  switch (role) {
    case HintRole::Up: return game::infographics3d::kUp;
    case HintRole::Down: return game::infographics3d::kDown;
    case HintRole::Stop: return game::infographics3d::kStop;
    case HintRole::Right: return game::infographics3d::kRight;
    case HintRole::Left: return game::infographics3d::kLeft;
    case HintRole::Destroy: break;
  }
  return game::infographics3d::kDestroy;
}

std::vector<PlannedHint> plan_hints(const maze::Maze& maze, const maze::HelpPath& route) {
  // The start yard teaches the moves in the order a runner needs them, before the clock runs.
  constexpr HintRole kYard[] = {HintRole::Up, HintRole::Down, HintRole::Stop};
  std::vector<PlannedHint> plan;
  std::size_t yard = 0;
  bool taught_left = false, taught_right = false;
  const auto start_line = static_cast<int>(route.start_line_index);
  for (const maze::HintSpot& spot : maze.hints) {
    const int i = route_index(route, spot.spot.cell);
    if (i < 0) {
      hm::log::warning(maze.source + ": hint spot " + std::to_string(spot.number) + " is off the route; it gets no hint");
      continue;
    }
    PlannedHint h;
    h.number = spot.number;
    h.spot = spot.spot.cell;
    if (i < start_line) {
      if (yard >= std::size(kYard)) {
        hm::log::warning(maze.source + ": hint spot " + std::to_string(spot.number) + " is one too many in the start yard");
        continue;
      }
      h.role = kYard[yard++];
      if (h.role == HintRole::Up) {
        set_volume(h, maze, route, i, 0, i + 1);
      } else if (h.role == HintRole::Stop) {
        set_volume(h, maze, route, i, i - 2, std::max(i + 1, std::min(i + kStopDepth, start_line - kStopClearOfStartLine)));
      } else {
        set_volume(h, maze, route, i, i - 1, i + 1);
      }
      plan.push_back(h);
      continue;
    }
    // The next turn of the route from here.
    const auto n = static_cast<int>(route.cells.size());
    int j = i + 1;
    while (j + 1 < n && step(route, j - 1) == step(route, j)) ++j;
    std::optional<HintRole> turn;
    if (j + 1 < n) {
      const Cell in = step(route, j - 1), out = step(route, j);
      if (out == right_of(in)) turn = HintRole::Right;
      if (right_of(out) == in) turn = HintRole::Left;
    }
    if (turn == HintRole::Right && !taught_right) {
      taught_right = true;
    } else if (turn == HintRole::Left && !taught_left) {
      taught_left = true;
    } else {
      turn.reset();
    }
    h.role = turn.value_or(HintRole::Destroy);
    if (turn) {
      h.corner = route.cells[j];
      h.way_on = step(route, j);
    }
    set_volume(h, maze, route, i, i - 1, i + 1);
    plan.push_back(h);
  }
  // The left hint marks the hints seen; without one, the last spot does.
  const bool marks = std::any_of(plan.begin(), plan.end(), [](const PlannedHint& h) {
    return h.role == HintRole::Left || h.role == HintRole::Destroy;
  });
  if (!marks && !plan.empty() && route_index(route, plan.back().spot) >= start_line) {
    plan.back().role = HintRole::Destroy;
    plan.back().corner.reset();
  }
  return plan;
}

void build_level_hints(hm::World& world, const maze::Maze& maze, const PlayerRig& rig, const LevelGui& gui) {
  register_assets(world);
  if (!maze.start_line.cells.empty()) build_start_arrow(world, maze);

  // The map hint, in every level.
  {
    hm::Object& hint = world.create(game::infographics3d::kMap);
    auto& canvas = hint.add<hm::Canvas>();
    canvas.sort_order = 1;  // over the level's interface
    canvas.set_enabled(false);
    hint.add<CanvasWhileActive>().watched = rig.map_rig;
    const Place right_middle{{1, 0.5f}, {-24, 0}, kCard};
    auto& info = hint.add<game::infographics3d>();
    info.slide_infographics = &card(world, hint, {"MapHint_Drag", p::HintGesture::Drag, "Drag to move the map",
                                                  "or drag with the mouse", {40, 0}}, right_middle);
    info.slide_pinch = &card(world, hint, {"MapHint_Pinch", p::HintGesture::Pinch, "Pinch with two fingers to zoom",
                                           "or turn the mouse wheel", {0, 0}}, right_middle);
    info.Camera2D = rig.map_rig;
    hm::Object* map_camera = rig.map_rig ? rig.map_rig->find_child("MapCamera") : nullptr;
    info.touchcameraScript = map_camera ? map_camera->get<game::TouchCamera>() : nullptr;
    if (!info.touchcameraScript) hm::log::warning("level: the map camera has no TouchCamera; the map hint stays on its first picture");
  }

  if (maze.hints.empty() || !gui.on_screen) return;
  auto route = maze::find_help_path(maze);
  if (!route) return;  // the level logs this itself when it builds the help path
  const std::vector<PlannedHint> plan = plan_hints(maze, *route);

  // The cards sit at the left edge, vertically centred: clear of the top row, the jump button
  // and the runner in the middle, in landscape and portrait alike.
  hm::Object& cards = filling(world, *gui.on_screen, "HintCards");
  cards.add<HintCardStack>();
  const Place left_middle{{0, 0.5f}, {24, 0}, kCard};
  auto slot_card = [&](const CardText& text) -> hm::Object& {
    hm::Object& slot = filling(world, cards, "HintSlot");
    slot.set_active(false);
    return card(world, slot, text, left_middle);
  };

  hm::Object* stop_up_card = nullptr;
  hm::Object* up_card = nullptr;
  std::vector<game::infographics3d*> destroyers;
  hm::Object& root = world.create("Hints");
  for (const PlannedHint& h : plan) {
    hm::Object& o = world.create(hint_object_name(h.role), &root);
    o.transform.local_position = volume_centre(maze, h);
    auto& volume = o.add<hm::BoxCollider>();
    volume.is_trigger = true;
    volume.size = volume_size(maze, h);
    auto& info = o.add<game::infographics3d>();
    info.SwipeManagerScript = rig.swipe_detector;
    switch (h.role) {
      case HintRole::Up:
        up_card = &slot_card({"HintCard_Up", p::HintGesture::SwipeUp, "Swipe up to run", "or press \xE2\x86\x91", {0, 30}});
        info.slide_infographics = up_card;
        break;
      case HintRole::Down:
        info.slide_infographics =
            &slot_card({"HintCard_Down", p::HintGesture::SwipeDown, "Swipe down to turn round", "or press \xE2\x86\x93", {0, -30}});
        break;
      case HintRole::Stop:
        info.slide_infographics = &slot_card({"HintCard_Stop", p::HintGesture::Tap, "Tap to stop", "or click", {0, 0}});
        stop_up_card = &slot_card({"HintCard_RunOn", p::HintGesture::SwipeUp, "Swipe up to run on", "or press \xE2\x86\x91", {0, 30}});
        info.slide_up = stop_up_card;
        break;
      case HintRole::Right:
      case HintRole::Left: {
        const bool right = h.role == HintRole::Right;
        hm::Object& c = slot_card({right ? "HintCard_Right" : "HintCard_Left",
                                   right ? p::HintGesture::SwipeRight : p::HintGesture::SwipeLeft,
                                   right ? "Swipe right to turn right" : "Swipe left to turn left",
                                   right ? "or press \xE2\x86\x92" : "or press \xE2\x86\x90", {right ? 44.0f : -44.0f, 0}});
        info.slide_infographics = &c;
        info.infoToDestroy = &c;
        if (h.corner) {
          // Where to turn: a glowing arrow on the floor of the corner, its chevrons running the
          // way on. It goes with the hint.
          hm::Object& arrow = world.create("TurnArrow", &o);
          arrow.transform.local_position = maze.centre(*h.corner) - o.transform.local_position;
          const float yaw = std::atan2(static_cast<float>(h.way_on.col), static_cast<float>(h.way_on.row)) * 180 /
                            std::numbers::pi_v<float>;
          arrow.transform.set_local_euler_angles({0, yaw, 0});
          const float size = maze.cell * 1.4f;
          arrow.transform.local_scale = {size, 1, size};
          auto& look = arrow.add<hm::MeshRenderer>();
          look.mesh = hm::meshes(world).get(kFloorArrow);
          look.material().main_texture = kChevrons;
          look.material().color = {1, 1, 1, 0.95f};
          look.material().emission = 0.85f;
          look.material().texture_scale = {2, 1};
          arrow.add<game::OceanTexMovement>().scrollSpeed = 0.8f;
        }
        break;
      }
      case HintRole::Destroy: destroyers.push_back(&info); break;
    }
  }
  // The last marker clears the start yard's "swipe up" pictures should one still show.
  for (game::infographics3d* d : destroyers) {
    d->slide_up = stop_up_card;
    d->slide_pinch = up_card;
  }
}

}  // namespace content
