/*
 * Gathers the state of the world into one JSON object and returns it as text. state_dump fills the
 * sections one after another, and ordered_json keeps that order in the output. The helpers here
 * read the preferences, the interface tree, the analytics, the picture, the ghosts and the opened
 * pages; the other sections come from the *_state functions. Labels, active parts and the focus
 * all name objects through object_path, so their entries can be matched by path. The view uses the
 * same sight_points and blocks_sight as the runner's visibility tally, so both agree on where the
 * body is and what is solid.
 */
#include "automation/state_dump.hpp"

#include <cmath>
#include <nlohmann/json.hpp>
#include <variant>

#include "automation/ads_state.hpp"
#include "automation/game_services_state.hpp"
#include "automation/consent_state.hpp"
#include "automation/help_path_state.hpp"
#include "automation/race_state.hpp"
#include "automation/remote_state.hpp"
#include "automation/replay_state.hpp"
#include "automation/rewards_state.hpp"
#include "automation/runner_visibility.hpp"
#include "automation/settings_state.hpp"
#include "pickups/ghost.hpp"
#include "platform/core/world.hpp"
#include "platform/input/input.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/prefs/preferences.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/shadow_caster.hpp"
#include "platform/services/analytics.hpp"
#include "platform/services/crash_reporter.hpp"
#include "platform/services/url_opener.hpp"
#include "platform/ui/interface_input.hpp"
#include "platform/ui/rect_layout.hpp"
#include "platform/ui/widgets.hpp"

namespace automation {
namespace {

nlohmann::ordered_json prefs_of(const hm::World& world) {
  // A default-constructed JSON value is null, so the explicit object makes a world without
  // preferences print {}.
  nlohmann::ordered_json prefs = nlohmann::ordered_json::object();
  for (const auto& entry : world.prefs().entries()) {
    // Each preference is a variant; visiting it stores the held type, so numbers stay numbers and
    // text stays text in the dump.
    std::visit([&](const auto& v) { prefs[entry.key] = v; }, entry.value);
  }
  return prefs;
}

nlohmann::ordered_json labels_of(const hm::World& world) {
  nlohmann::ordered_json labels = nlohmann::ordered_json::object();
  // Goes through the object list without testing for activity, so labels on inactive objects are
  // listed as well.
  for (const auto& object : world.objects()) {
    const auto* text = object->get<hm::Text>();
    if (text == nullptr) continue;
    const std::string path = object_path(*object);
    std::string key = path;
    // Tries suffixes until a key is free: three labels at Canvas/Row get "Canvas/Row",
    // "Canvas/Row#2" and "Canvas/Row#3". Without this a later label would overwrite an earlier
    // one.
    for (int n = 2; labels.contains(key); ++n) key = path + "#" + std::to_string(n);
    labels[key] = text->text;
  }
  return labels;
}

bool is_panel(const hm::Object& object) { return object.get<hm::RectLayout>() && !object.children().empty(); }

bool is_button(const hm::Object& object) {
  const auto* button = object.get<hm::Button>();
  return button && button->enabled();
}

// Walks the active part of the tree; below a live Canvas it lists panels and buttons.
void collect_active(const hm::Object& object, bool below_canvas, nlohmann::ordered_json& out) {
  // An inactive object ends the walk for its whole branch, so nothing below it is visited.
  if (!object.active_in_hierarchy()) return;
  // Set before the test below, so a canvas that is itself a panel is listed too. The flag is
  // passed by value: it reaches the descendants but not the siblings, and a disabled canvas
  // further down does not clear it.
  if (const auto* canvas = object.get<hm::Canvas>(); canvas && canvas->enabled()) below_canvas = true;
  if (below_canvas && (is_panel(object) || is_button(object))) out.push_back(object_path(object));
  for (const hm::Object* child : object.children()) collect_active(*child, below_canvas, out);
}

nlohmann::ordered_json active_of(const hm::World& world) {
  nlohmann::ordered_json active = nlohmann::ordered_json::array();
  for (const hm::Object* root : world.roots()) collect_active(*root, false, active);
  return active;
}

nlohmann::ordered_json events_of(hm::World& world) {
  nlohmann::ordered_json events = nlohmann::ordered_json::array();
  for (const hm::LoggedEvent& event : hm::analytics(world).events()) {
    // A braced list of pairs that each start with a string becomes a JSON object, so every event
    // is one object in the array.
    events.push_back({{"name", event.name}, {"sent", event.sent()}, {"fate", hm::fate_name(event.fate)}});
  }
  return events;
}

// The analytics service's switches and where its events go: the local log, the upload.
nlohmann::ordered_json analytics_of(hm::World& world) {
  nlohmann::ordered_json out;
  out["collection"] = hm::analytics(world).collection_enabled();
  out["crash_reports"] = hm::crash_reporter(world).collection_enabled();
  long counts[3] = {0, 0, 0};
  // The fate serves as the index, so its values must stay within 0 to 2, the three slots of the
  // array.
  for (const hm::LoggedEvent& event : hm::analytics(world).events()) ++counts[static_cast<int>(event.fate)];
  out["sent"] = counts[static_cast<int>(hm::EventFate::Sent)];
  out["dropped"] = counts[static_cast<int>(hm::EventFate::Dropped)];
  out["discarded"] = counts[static_cast<int>(hm::EventFate::Discarded)];
  nlohmann::ordered_json sinks = nlohmann::ordered_json::array();
  for (const hm::SinkStatus& sink : hm::analytics(world).sink_status()) {
    sinks.push_back({{"kind", sink.kind},
                     {"where", sink.where},
                     {"delivered", sink.delivered},
                     {"pending", sink.pending},
                     {"lost", sink.lost},
                     {"problem", sink.problem}});
  }
  out["sinks"] = sinks;
  return out;
}

// A world point as pixels of the picture, from its top left as in a screenshot.
nlohmann::ordered_json pixel_of(const hm::Camera& camera, const hm::Vec3& point, hm::Vec2 screen) {
  const hm::Vec3 at = camera.world_to_screen_point(point, screen);
  // Screen points count y from the bottom and screenshots from the top, hence the flip: on a
  // picture 720 high, y 700 becomes 20.
  return {std::lround(at.x), std::lround(screen.y - at.y)};
}

// Where the main camera shows the runner and the floor under it, or null outside a level (no
// runner or no live main camera, as under the map).
nlohmann::ordered_json view_of(hm::World& world) {
  hm::Object* runner = world.find_with_tag("Player");
  hm::Camera* camera = hm::main_camera(world);
  if (!runner || !camera) return nullptr;
  const hm::Vec2 screen = hm::input(world).screen_size;
  nlohmann::ordered_json view;
  view["screen"] = {std::lround(screen.x), std::lround(screen.y)};
  nlohmann::ordered_json points = nlohmann::ordered_json::array();
  for (const hm::Vec3& p : sight_points(*runner, *camera)) points.push_back(pixel_of(*camera, p, screen));
  view["runner"] = points;  // feet, waist, head, left, right
  // The floor straight below the runner's feet, where its shadow falls.
  const hm::Vec3 feet = sight_points(*runner, *camera)[0];
  hm::RayHit hit;
  // Fades::Solid keeps faded scenery as floor, while triggers and the runner's own colliders are
  // passed over; otherwise the cast could stop at the runner's own capsule, inside which the feet
  // point lies.
  const auto floor = [runner](const hm::Collider& c) { return blocks_sight(c, *runner, Fades::Solid); };
  // The cast reaches 50 units down. When it meets no floor, "ground" and "shadow_edge" are left
  // out and the rest of the view stays.
  if (hm::physics(world).raycast_filtered(feet, {0, -1, 0}, 50, hit, floor)) {
    view["ground"] = pixel_of(*camera, hit.point, screen);
    const auto* caster = runner->get_in_children<hm::ShadowCaster>();
    // Without a shadow caster the radius is 0 and "shadow_edge" falls on the same pixel as
    // "ground".
    const float radius = caster ? caster->radius : 0;
    view["shadow_edge"] = pixel_of(*camera, hit.point + camera->transform().right() * radius, screen);
  }
  return view;
}

const char* ghost_state(const hm::Object& group, const game::ghost& g) {
  // Tested before the stage, so a ghost in an inactive group reads "hidden" whatever stage it is
  // in.
  if (!group.active_in_hierarchy()) return "hidden";
  switch (g.stage()) {
    case game::ghost::Stage::Hunting: return "hunting";
    case game::ghost::Stage::Fighting: return "fighting";
    case game::ghost::Stage::Beaten: return "beaten";
    case game::ghost::Stage::Waiting: return "waiting";
    case game::ghost::Stage::Released: return "released";
    case game::ghost::Stage::Killer: return "killer";
  }
  // Reached only by a stage that none of the cases names.
  return "hunting";
}

// Every ghost still in the scene, in maze order: its state and where its body floats (the
// group's spot once the body has gone).
nlohmann::ordered_json ghosts_of(const hm::World& world) {
  nlohmann::ordered_json ghosts = nlohmann::ordered_json::array();
  for (const auto& object : world.objects()) {
    const auto* g = object->get<game::ghost>();
    if (g == nullptr) continue;
    const hm::Object* body = g->ghost_main.get();
    const hm::Vec3 at = body ? body->transform.position() : object->transform.position();
    // Widened to double before rounding, so that 1.23f prints as 1.23 and not with the long tail
    // of the float's exact value.
    auto round = [](float v) { return std::round(static_cast<double>(v) * 100) / 100; };
    ghosts.push_back({{"name", object->name}, {"state", ghost_state(*object, *g)}, {"position", {round(at.x), round(at.y), round(at.z)}}});
  }
  return ghosts;
}

// The pages the run asked the system to open (store page, the maker's pages), in order, with
// what became of each: "recorded" (no handler in a headless run), "opened", "failed", "refused".
nlohmann::ordered_json urls_of(hm::World& world) {
  nlohmann::ordered_json urls = nlohmann::ordered_json::array();
  for (const hm::UrlRequest& request : hm::url_opener(world).requests()) {
    // The starting value stands when the outcome matches none of the cases, so the pointer is
    // always set.
    const char* outcome = "recorded";
    switch (request.outcome) {
      case hm::UrlOutcome::Recorded: outcome = "recorded"; break;
      case hm::UrlOutcome::Opened: outcome = "opened"; break;
      case hm::UrlOutcome::Failed: outcome = "failed"; break;
      case hm::UrlOutcome::Refused: outcome = "refused"; break;
    }
    urls.push_back({{"url", request.url}, {"outcome", outcome}});
  }
  return urls;
}

}  // namespace

std::string object_path(const hm::Object& object) {
  std::string path = object.name;
  // Each parent's name goes in front, so the walk from the bottom up yields a path from the top
  // down: "Caption", "Jump_Joy/Caption", "Canvas/Jump_Joy/Caption".
  for (const hm::Object* up = object.parent(); up != nullptr; up = up->parent()) path = up->name + "/" + path;
  return path;
}

std::string state_dump(hm::World& world) {
  nlohmann::ordered_json dump;
  dump["prefs"] = prefs_of(world);
  dump["labels"] = labels_of(world);
  dump["scene"] = {{"index", world.active_scene_index()}, {"name", world.active_scene_name()}};
  dump["time_scale"] = world.time().time_scale;
  dump["active"] = active_of(world);
  dump["events"] = events_of(world);
  dump["analytics"] = analytics_of(world);
  // Where the keyboard and gamepad focus sits (null when nothing can take it), for reports of
  // keyboard play.
  const hm::FocusCandidate* focus = hm::interface_input(world).focus().current();
  // Two cases end in null here: no current candidate, and a candidate whose object reference gives
  // none.
  const hm::Object* focused = focus ? focus->object.get() : nullptr;
  dump["focus"] = focused ? nlohmann::json(object_path(*focused)) : nlohmann::json(nullptr);
  dump["view"] = view_of(world);
  dump["help_path"] = help_path_state(world);
  dump["ghosts"] = ghosts_of(world);
  dump["settings"] = settings_state(world);
  dump["ads"] = ads_state(world);
  dump["rewards"] = rewards_state(world);
  dump["game_services"] = game_services_state(world);
  dump["consent"] = consent_state(world);
  dump["urls"] = urls_of(world);
  dump["remote"] = remote_state(world);
  dump["replay"] = replay_state(world);
  dump["race"] = race_state(world);
  // dump() without an indent puts everything on one line. It throws when a string is not valid
  // UTF-8, so one malformed label or preference would cost the whole dump.
  return dump.dump();
}

}  // namespace automation
