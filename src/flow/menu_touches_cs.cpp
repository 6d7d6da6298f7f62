/*
 * Turns touches on the menu's 3D objects into level starts, selections, purchases and switches.
 * `on_frame` finds the object under a finger and hands its name and the tap flag to `touch_hit`,
 * which offers them to one handler per kind of item. The handlers compare the name with the
 * roster's and keep their results as keys in the preferences, which are the lasting state; the
 * objects on screen are set from those keys. Purchases meet in `buy`, and panels, sounds and the
 * points display are left to the GUIController. `touchMove` carries the first finger's movement
 * into the next frame.
 */
#include "flow/menu_touches_cs.hpp"

#include <array>
#include <limits>
#include <vector>

#include "control/swipe_manager.hpp"
#include "flow/gui_controller.hpp"
#include "platform/core/log.hpp"
#include "platform/core/object.hpp"
#include "platform/core/world.hpp"
#include "platform/input/input.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/prefs/preferences.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/services/url_opener.hpp"
#include "progress/hedra_points.hpp"
#include "services/analytics_events.hpp"

namespace game {
namespace {

constexpr int kLevelObjects = 11;
constexpr int kLevelsWithScenes = 8;  // "L9" … "L11" open store pages instead
constexpr std::string_view kWatchObject = "A6_watch";
// The handler's object name under which a slide releases every pressed level object.
constexpr std::string_view kLevelChooserName = "LevelChooseTEST";

// Maze and Soldier are absent because `selections` picks them without an unlock key. A character
// added here also needs its own case in the four switches at the end, whose default is the Devil.
constexpr std::array<Character, 4> kUnlockable{Character::African, Character::Voxelkin, Character::Doogie,
                                               Character::Devil};

std::string level_object_name(int k) { return "L" + std::to_string(k); }

// May be null, so callers test the result before using it.
GUIController* gui() { return GUIController::Instance->get(); }

// Asks for activity in the hierarchy: a panel that is active under an inactive parent counts as
// closed, and so does an unassigned one.
bool open(const hm::Ref<hm::Object>& panel) {
  const hm::Object* o = panel.get();
  return o && o->active_in_hierarchy();
}

// A reward panel over the menu takes every touch: a tap on its buttons must not also buy or
// select whatever 3D object lies under them.
bool reward_panel_open() {
  const GUIController* g = gui();
  return g && (open(g->Panel_Congrats) || open(g->Panel_needmoregems) || open(g->testOfferPanel));
}

// Takes the renderer from the part itself, not from its children; a part without one is left
// alone.
void set_texture(const hm::Ref<hm::Object>& part, std::size_t slot, const std::string& texture) {
  hm::Object* o = part.get();
  if (hm::MeshRenderer* renderer = o ? o->get<hm::MeshRenderer>() : nullptr) {
    renderer->material(slot).main_texture = texture;
  }
}

}  // namespace

// One unlockable item as a purchase sees it.
struct menuTouchesCS::Purchase {
  std::string_view price_field;  // for the error line of a bad price
  std::int32_t price;
  std::array<std::pair<std::string_view, std::string_view>, 3> keys;  // key and code; empty key: none
  // Must not be null: `buy` dereferences it without a test, unlike `shown`.
  hm::Ref<hm::Object>* locked;
  hm::Ref<hm::Object>* shown;  // the variant shown once bought; none for the banner option
  std::string_view event;      // empty: none
};

void menuTouchesCS::on_create() { Instance = hm::Ref<menuTouchesCS>(this); }

void menuTouchesCS::on_first_frame() { LoadedLevelID = world().active_scene_index(); }

void menuTouchesCS::on_frame() {
  // Level scenes have another index, so there the handler does nothing at all.
  if (LoadedLevelID != 0) return;
  // `touchMove` still holds the previous frame's value here, so pressed objects are released one
  // frame after the slide was seen. This stands before the panel test so that an open reward panel
  // does not keep them shrunk.
  if (touchMove && object().name == kLevelChooserName) {
    for (int k = 1; k <= kLevelObjects; ++k) {
      if (hm::Object* o = level_scale(k).get()) o->transform.local_scale = defaultScale;
    }
  }

  if (reward_panel_open()) return;
  hm::Input& input = hm::input(world());
  // A copy: what a touch starts (a selection, a purchase) must not change the list being walked.
  const std::vector<hm::Touch> touches = input.touches;
  for (const hm::Touch& touch : touches) {
    // A touch that began on an interface button is the button's: a tap on the level chooser's
    // bar or back button must not also start the level drawn behind it.
    if (touch.on_button) continue;
    // Looked up for each touch: a selection may switch the menu to another camera.
    hm::Camera* camera = hm::main_camera(world());
    // Leaves the loop, not the method, so `touchMove` is still updated below.
    if (!camera) break;
    // The factors stretch the touch position per axis before the ray is cast: 1 keeps it, while a
    // `debugSlideX` of 2 would move x = 100 to 200.
    const hm::Vec2 point{debugSlideX * touch.position.x, debugSlideY * touch.position.y};
    const hm::Ray ray = camera->screen_point_to_ray(point, input.screen_size);
    // Trigger volumes count as well: a tappable object may be made of one.
    hm::RayHit hit;
    if (!hm::physics(world()).raycast(ray.origin, ray.direction, std::numeric_limits<float>::infinity(), hit, true) ||
        !hit.object) {
      continue;
    }
    // The tap flag stays set until the next first finger comes down, so a second finger resting
    // on an object would see it every frame; a tap belongs to the finger that has just lifted.
    const SwipeManager* swipe = _SwipeManager.get();
    const bool tap = swipe && swipe->itsTap && touch.phase == hm::TouchPhase::Ended;
    // A copy, because the handlers receive a view of it: the text stays valid whatever they do to
    // the object.
    const std::string name = hit.object->name;
    touch_hit(name, tap, touch.phase == hm::TouchPhase::Stationary);
  }
  // Set after the walk, so the handlers above judged this frame's touches by the last frame's
  // movement. Only the first touch counts, and with no touches the flag falls back to false.
  touchMove = !touches.empty() && touches.front().phase == hm::TouchPhase::Moved;
}

// No handler ends the chain, even when the name is its own. The last four must run for foreign
// names too, because they refresh their items from the store before they look at the name.
void menuTouchesCS::touch_hit(std::string_view hit, bool tap, bool resting) {
  level_objects(hit, tap, resting);
  selections(hit, tap);
  unlockable_characters(hit, tap);
  power_up_switch(PowerUp::Shield, hit, tap);
  power_up_switch(PowerUp::SuperSpeed, hit, tap);
  banner_option(hit, tap);
}

void menuTouchesCS::level_objects(std::string_view hit, bool tap, bool resting) {
  using LevelButton = void (GUIController::*)();
  // Indexed by level number minus one, so "L3" calls the third entry. Raising `kLevelsWithScenes`
  // without adding a button would leave a null member pointer that a tap would call.
  static constexpr std::array<LevelButton, kLevelsWithScenes> kButtons{
      &GUIController::Level1_button, &GUIController::Level2_button, &GUIController::Level3_button,
      &GUIController::Level4_button, &GUIController::Level5_button, &GUIController::Level6_button,
      &GUIController::Level7_button, &GUIController::Level8_button};
  for (int k = 1; k <= kLevelObjects; ++k) {
    // Compares whole names, so a hit on "L11" does not also count as "L1".
    if (hit != level_object_name(k)) continue;
    hm::Object* scale = level_scale(k).get();
    // A finger that moved in the previous frame does not press yet; if it is the first finger, it
    // must rest for a second frame before the object shrinks.
    if (resting && !touchMove && scale) scale->transform.local_scale = newScale;
    if (!tap) continue;
    // Undone before the level or page opens, since the finger has lifted and will send no further
    // resting touch.
    if (scale) scale->transform.local_scale = defaultScale;
    if (k <= kLevelsWithScenes) {
      if (GUIController* controller = gui()) (controller->*kButtons[static_cast<std::size_t>(k - 1)])();
      continue;
    }
    const std::string& url = cross_promo_url(k);
    if (url.empty()) {
      hm::log::warning("menuTouchesCS: no store page configured for " + level_object_name(k));
      continue;
    }
    // Reported only when the page is on its way: a refused or failed address says so in the log.
    const hm::UrlOutcome outcome = hm::url_opener(world()).open(url);
    if (outcome == hm::UrlOutcome::Opened || outcome == hm::UrlOutcome::Recorded) {
      log_event(world(), "crosspromo_" + level_object_name(k));
    }
  }
}

void menuTouchesCS::selections(std::string_view hit, bool tap) {
  if (!tap) return;
  // No unlock key is consulted for these two, nor for the shirts below.
  for (const Character always : {Character::Maze, Character::Soldier}) {
    if (hit == entry_of(always).select_object) select_character(always);
  }
  for (const ShirtEntry& shirt : kShirts) {
    if (hit == shirt.object) select_shirt(shirt.shirt);
  }
}

void menuTouchesCS::unlockable_characters(std::string_view hit, bool tap) {
  for (const Character who : kUnlockable) {
    const CharacterEntry& entry = entry_of(who);
    // Ownership is read before the name is compared. An owned character is therefore refreshed by
    // a hit on anything, and the purchase branch is reached only while the key is missing, so
    // nothing is paid for twice.
    if (prefs().has_key(entry.unlock_key)) {
      hm::set_active(locked_object(who), false);
      hm::set_active(select_object(who), true);
      if (tap && hit == entry.select_object) select_character(who);
    } else if (tap && hit == entry.unlock_object) {
      buy({price_field_of(who), price_of(who),
           {{{entry.unlock_key, entry.unlock_code}, {entry.achievement_key, entry.achievement_code}, {}}},
           &locked_object(who), &select_object(who), entry.unlock_event});
    }
  }
  // Outside the loop, so one tap asks for one video rather than one for each character.
  if (tap && hit == kWatchObject) {
    if (GUIController* controller = gui()) controller->ShowRewardedAd_ExtraPoints_Button();
  }
}

// Three stored states: no unlock key means locked, otherwise the off key or the on key tells the
// switch position. A purchase writes the off key along with the unlock key, so a new power-up
// starts switched off. Tapping its off object then replaces the off key with the on key and swaps
// the two objects.
void menuTouchesCS::power_up_switch(PowerUp which, std::string_view hit, bool tap) {
  const PowerUpEntry& entry = entry_of(which);
  const bool shield = which == PowerUp::Shield;
  hm::Ref<hm::Object>& locked = shield ? unlockShield : unlockSuperSpeed;
  hm::Ref<hm::Object>& off = shield ? OffShield : OffSuperSpeed;
  hm::Ref<hm::Object>& on = shield ? OnShield : OnSuperSpeed;
  hm::Preferences& store = prefs();
  if (!store.has_key(entry.unlock_key)) {
    if (tap && hit == entry.unlock_object) {
      buy({shield ? "scoreShield" : "scoreSuperSpeed", shield ? scoreShield : scoreSuperSpeed,
           {{{entry.unlock_key, entry.unlock_code},
             {entry.achievement_key, entry.achievement_code},
             {entry.off_key, entry.off_code}}},
           &locked, &off, entry.unlock_event});
    }
    return;
  }
  // The off key wins if both are stored; with neither, the objects stay as they are.
  if (store.has_key(entry.off_key)) {
    hm::set_active(locked, false);
    hm::set_active(off, true);
    if (tap && hit == entry.off_object) {
      // The old position's key goes before the new one is written, so the off state tested first
      // cannot hide the new position.
      store.delete_key(entry.off_key);
      store.set_string(entry.on_key, entry.on_code);
      hm::set_active(off, false);
      hm::set_active(on, true);
      log_event(world(), entry.switch_on_event);
    }
  } else if (store.has_key(entry.on_key)) {
    hm::set_active(locked, false);
    hm::set_active(on, true);
    if (tap && hit == entry.on_object) {
      store.delete_key(entry.on_key);
      store.set_string(entry.off_key, entry.off_code);
      hm::set_active(off, true);
      hm::set_active(on, false);  // switching off reports nothing
    }
  }
}

// The option has no variant to show once bought and reports no event, hence the null pointer and
// the empty event in the purchase.
void menuTouchesCS::banner_option(std::string_view hit, bool tap) {
  if (prefs().has_key(kBannerOption.unlock_key)) {
    hm::set_active(unlockBannerAds, false);
  } else if (tap && hit == kBannerOption.unlock_object) {
    buy({"scoreBannerAds", scoreBannerAds, {{{kBannerOption.unlock_key, kBannerOption.unlock_code}, {}, {}}},
         &unlockBannerAds, nullptr, {}});
  }
}

void menuTouchesCS::select_character(Character who) {
  // Runs while the store still holds the previous selection.
  if (GUIController* controller = gui()) controller->Restore_User_Character();
  const CharacterEntry& chosen = entry_of(who);
  // Only one select key may remain, because a level takes the first it finds in its own order: a
  // leftover Maze key would win over a newly chosen Devil.
  for (const CharacterEntry& other : kCharacters) {
    if (other.character != who) prefs().delete_key(other.select_key);
  }
  prefs().set_string(chosen.select_key, chosen.code);
  GoToChooseLevel();
  log_event(world(), chosen.select_event);
}

// Same pattern as `select_character`, with one shirt key left in the store, but the new shirt is
// put on the models at once and the menu stays where it is.
void menuTouchesCS::select_shirt(Shirt which) {
  if (GUIController* controller = gui()) controller->Restore_User_Character();
  const ShirtEntry& chosen = entry_of(which);
  for (const ShirtEntry& other : kShirts) {
    if (other.shirt != which) prefs().delete_key(other.key);
  }
  prefs().set_string(chosen.key, chosen.code);
  apply_shirt(which);
  log_event(world(), chosen.event);
}

void menuTouchesCS::apply_shirt(Shirt which) {
  // References to the component's own strings, so nothing is copied; they are used only within
  // this call.
  struct Textures {
    const std::string& torso;
    const std::string& left_arm;
    const std::string& right_arm;
  };
  // The braced returns need the explicit result type. Brazil, for example, gives its torso texture
  // and one arm texture for both sides, while Mexico names left and right separately.
  const Textures t = [&]() -> Textures {
    switch (which) {
      case Shirt::Brazil: return {tulowTexture_brazil, rekaTexture_brazil, rekaTexture_brazil};
      case Shirt::Turkey: return {tulowTexture_turkey, rekaTexture_turkey, rekaTexture_turkey};
      case Shirt::Mexico: return {tulowTexture_mexico, rekaLTexture_mexico, rekaPTexture_mexico};
      case Shirt::Russia: return {tulowTexture_russia, rekaTexture_russia, rekaTexture_russia};
      case Shirt::Indonesia: return {tulowTexture_indonesia, rekaTexture, rekaTexture};
      case Shirt::Normal: break;
    }
    return {tulowTexture, rekaTexture, rekaTexture};
  }();
  // Torso textures are the parts' main material; the arms wear the shirt on their second one.
  for (const hm::Ref<hm::Object>* torso : {&maze_tulow, &maze_menu_tulow}) set_texture(*torso, 0, t.torso);
  for (const hm::Ref<hm::Object>* arm : {&maze_rekaL, &maze_menu_rekaL}) set_texture(*arm, 1, t.left_arm);
  for (const hm::Ref<hm::Object>* arm : {&maze_rekaP, &maze_menu_rekaP}) set_texture(*arm, 1, t.right_arm);
}

// Checks everything before changing anything, so a refused purchase leaves points, keys and
// objects untouched. With 50 points and a price of 30, the total drops by 30, the keys are stored,
// the locked object gives way to the bought one, and the controller and the event follow.
void menuTouchesCS::buy(const Purchase& item) {
  // A negative price would pass the balance test and then add points: -5 would be booked as +5.
  if (item.price < 0) {
    hm::log::error("menuTouchesCS: " + std::string(item.price_field) + " is " + std::to_string(item.price) +
                   ", a price cannot be negative; the item is not sold");
    return;
  }
  hm::Preferences& store = prefs();
  const std::int32_t total = store.get_int(kHedraPointsKey);
  // An exact match is enough: 30 points buy an item priced 30 and leave 0.
  if (total < item.price) {
    if (GUIController* controller = gui()) controller->Open_NeedGems();
    return;
  }
  hm::set_active(PointsParticle, true);
  add_hedra_points(store, -item.price);
  for (const auto& [key, code] : item.keys) {
    // Unused places in the fixed array of three have an empty key and must not reach the store.
    if (!key.empty()) store.set_string(key, code);
  }
  hm::set_active(*item.locked, false);
  if (item.shown) hm::set_active(*item.shown, true);
  // Comes after the new total is stored, so the recalculation does not run on the old one.
  if (GUIController* controller = gui()) {
    controller->Sound_Gem();
    controller->RecalculatePoints();
  }
  if (!item.event.empty()) log_event(world(), item.event);
}

// Follows the order of `buy`: the points are stored first, then the controller is told to
// recalculate.
void menuTouchesCS::RewardExtraPoints() {
  add_hedra_points(prefs(), kExtraPoints);
  hm::set_active(PointsParticle, true);
  if (GUIController* controller = gui()) {
    controller->Sound_Gem();
    controller->RecalculatePoints();
  }
}

void menuTouchesCS::GoToChooseLevel() {
  if (GUIController* controller = gui()) controller->Exit_Characters();
}

void menuTouchesCS::Shirt_Checker() {
  // The player model's torso stands for the whole set: without it the menu model is not dressed
  // either.
  if (!maze_tulow) return;
  apply_shirt(stored_shirt(prefs()));
}

// `k` runs from 1 to 11 and is not checked. The array holds pointers so that the returned
// reference is to the member and outlives the local array.
hm::Ref<hm::Object>& menuTouchesCS::level_scale(int k) {
  const std::array<hm::Ref<hm::Object>*, kLevelObjects> scales{&L1scale, &L2scale, &L3scale, &L4scale,
                                                                &L5scale, &L6scale, &L7scale, &L8scale,
                                                                &L9scale, &L10scale, &L11scale};
  return *scales[static_cast<std::size_t>(k - 1)];
}

// Meant for 9 to 11 only: any other number yields the page of "L11".
const std::string& menuTouchesCS::cross_promo_url(int k) const {
  if (k == 9) return crossPromoUrlL9;
  if (k == 10) return crossPromoUrlL10;
  return crossPromoUrlL11;
}

// The default serves the Devil, whose members are called Ghost. Maze and Soldier have no locked
// object and must not be passed, as they would get the Devil's.
hm::Ref<hm::Object>& menuTouchesCS::locked_object(Character who) {
  switch (who) {
    case Character::African: return unlockAfrican;
    case Character::Voxelkin: return unlockVoxelkin;
    case Character::Doogie: return unlockDoogie;
    default: return unlockGhost;
  }
}

hm::Ref<hm::Object>& menuTouchesCS::select_object(Character who) {
  switch (who) {
    case Character::African: return playAfrican;
    case Character::Voxelkin: return playVoxelkin;
    case Character::Doogie: return playDoogie;
    default: return playGhost;
  }
}

// Must name the same member that `price_of` reads, or the error line would blame the wrong price.
// The names are literals, so a `Purchase` can hold the view.
std::string_view menuTouchesCS::price_field_of(Character who) {
  switch (who) {
    case Character::African: return "scoreAfrican";
    case Character::Voxelkin: return "scoreVoxelkin";
    case Character::Doogie: return "scoreDoogie";
    default: return "scoreGhost";
  }
}

std::int32_t menuTouchesCS::price_of(Character who) const {
  switch (who) {
    case Character::African: return scoreAfrican;
    case Character::Voxelkin: return scoreVoxelkin;
    case Character::Doogie: return scoreDoogie;
    default: return scoreGhost;
  }
}

}  // namespace game
