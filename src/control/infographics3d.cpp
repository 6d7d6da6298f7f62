/*
 * Runs first-time hints whose behaviour is chosen by the name of the object they sit on. The first
 * frame compares the preferences with the seen keys and raises flags; after that, gesture hints
 * wait for the runner to enter their trigger, while the map hint waits for the map object to be
 * active. Hints switch their linked pictures on and off and end by destroying their own object.
 * Seen markers are written at most once per component, guarded by setPrefs and setPrefs2D.
 */
#include "control/infographics3d.hpp"

#include "control/swipe_manager.hpp"
#include "control/touch_camera.hpp"
#include "flow/control_choice.hpp"
#include "platform/physics/colliders.hpp"
#include "platform/prefs/preferences.hpp"

namespace game {
namespace {

// An empty reference is skipped, so callers need not know whether the picture still exists.
void remove(const hm::Ref<hm::Object>& o) {
  if (hm::Object* target = o.get()) target->destroy();
}

bool gesture_current() {
  const Swipe s = SwipeManager::swipeDirection.get();
  return s == Swipe::Up || s == Swipe::Down || s == Swipe::Left || s == Swipe::Right;
}

bool is_runner(const hm::Collider& other) { return other.object().tag == "Player"; }

}  // namespace

void infographics3d::on_first_frame() {
  if (joystick_mode(prefs())) {
    isJoystickControl = true;
    return;
  }
  // The key is sampled once here, so if another hint writes it later in the scene, this one still
  // shows.
  if (!prefs().has_key(kSeenKey)) {
    firstTimeInfo = true;
    setPrefs = true;
  }
  if (!prefs().has_key(kMapSeenKey)) {
    firstTimeInfo2D = true;
    setPrefs2D = true;
  }
}

void infographics3d::on_frame() {
  // A hint removed earlier in this frame (its runner left the stop volume in the physics step)
  // still gets this frame's call; showing its picture again would leave it on screen for good.
  if (object().destroy_pending()) return;
  if (firstTimeInfo && Triggered && !isJoystickControl) GesturePart();
  if (firstTimeInfo2D && object().name == kMap) MapPart();
}

void infographics3d::MarkSeen() {
  if (!setPrefs) return;
  prefs().set_string(kSeenKey, kSeenValue);
  setPrefs = false;
}

void infographics3d::GesturePart() {
  const std::string& name = object().name;
  if (name == kStop) {
    hm::set_active(slide_infographics, true);
    const SwipeManager* detector = SwipeManagerScript.get();
    // After a tap has stopped the runner, this undoes the activation above within the same frame
    // and leaves slide_up as the picture to see.
    if (detector && detector->StopCharacter) {
      hm::set_active(slide_up, true);
      hm::set_active(slide_infographics, false);
    }
    if (gesture_current()) {
      remove(slide_up);
      remove(slide_infographics);
      object().destroy();
    }
  } else if (name == kLeft || name == kRight) {
    hm::set_active(slide_infographics, true);
    // Of this pair only the left hint writes the marker; the right one leaves the preferences
    // alone.
    if (name == kLeft) MarkSeen();
    if (gesture_current()) {
      // Destruction is deferred, which is why on_frame tests destroy_pending, so infoToDestroy can
      // still be used on the next line.
      object().destroy();
      remove(infoToDestroy);
    }
  } else if (name == kUp || name == kDown) {
    hm::set_active(slide_infographics, true);
    if (gesture_current()) {
      object().destroy();
      hm::set_active(slide_infographics, false);
    }
  } else if (name == kDestroy) {
    // Another hint may have written the key since the first frame; this object then stays and
    // leaves the pictures as they are.
    if (prefs().has_key(kSeenKey)) return;
    MarkSeen();
    hm::set_active(slide_up, false);
    hm::set_active(slide_pinch, false);
    object().destroy();
  }
}

void infographics3d::MapPart() {
  const hm::Object* map = Camera2D.get();
  // Returning before the marker is written means a level played without opening the map does not
  // use up the hint.
  if (!map || !map->active_in_hierarchy()) return;
  if (setPrefs2D) {
    prefs().set_string(kMapSeenKey, kMapSeenValue);
    setPrefs2D = false;
  }
  // Each frame starts from the first picture, so lifting the finger brings it back; a touch swaps
  // in the pinch picture below.
  hm::set_active(slide_infographics, true);
  hm::set_active(slide_pinch, false);
  const TouchCamera* camera = touchcameraScript.get();
  if (camera && camera->touching) {
    hm::set_active(slide_infographics, false);
    hm::set_active(slide_pinch, true);
  }
  if (camera && camera->pinching) object().destroy();
}

void infographics3d::on_trigger_enter(hm::Collider& other) {
  if (is_runner(other)) Triggered = true;
}

void infographics3d::on_trigger_leave(hm::Collider& other) {
  // Leaving counts only after an entry was seen. The seen flags play no part, so the stop hint
  // goes away here even for a returning player.
  if (!is_runner(other) || object().name != kStop || !Triggered || isJoystickControl) return;
  hm::set_active(slide_up, false);
  hm::set_active(slide_infographics, false);
  object().destroy();
}

}  // namespace game
