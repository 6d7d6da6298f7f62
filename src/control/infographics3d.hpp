#pragma once
// A first-run control hint. The hint object's name says which one it is:
//
//   "infographics_STOP"     shows its picture; after a tap it shows `slide_up` instead; any swipe
//                           removes both pictures and the hint, and so does leaving its volume
//   "infographics_LEFT"     shows its picture and marks the gesture hints as seen; any swipe
//                           removes the hint and `infoToDestroy`
//   "infographics_RIGHT"    the same without marking them seen
//   "infographics_UP"/"_DOWN"  shows its picture; any swipe hides it and removes the hint
//   "infographics_Destroy"  while the gesture hints are not yet marked seen: marks them, hides
//                           `slide_up` and `slide_pinch` and removes itself
//   "2Dinfographics"        the map hint: while the map (`Camera2D`) is open it marks itself
//                           seen and shows its picture, then `slide_pinch` once the map has been
//                           panned, and goes at the first two-finger touch
//
// The gesture hints wait until the runner walks into the hint's trigger volume. Hints are due
// only in swipe mode, and only while "FirstTimeInfo" (gesture hints) or "FirstTimeInfo2D" (the
// map hint) is absent from the store on the hint's first frame: a run that started with them due
// keeps them to its end, whatever is written meanwhile. The keys are written through the store at
// the moment the hint marks itself seen.
//
// Only the runner (the collider tagged "Player") counts as walking in or out: a gem's trigger or
// a ghost that overlaps a hint's volume says nothing about where the player is.
#include "platform/core/component.hpp"
#include "platform/core/object.hpp"
#include "platform/core/ref.hpp"

namespace game {

class SwipeManager;
class TouchCamera;

class infographics3d : public hm::Component {
public:
  hm::Ref<hm::Object> slide_up;
  hm::Ref<hm::Object> slide_pinch;
  hm::Ref<hm::Object> slide_infographics;
  bool Triggered = false;
  bool firstTimeInfo = false;
  bool firstTimeInfo2D = false;
  bool setPrefs = false;
  bool setPrefs2D = false;
  hm::Ref<hm::Object> infoToDestroy;
  hm::Ref<hm::Object> Camera2D;
  hm::Ref<SwipeManager> SwipeManagerScript;
  hm::Ref<TouchCamera> touchcameraScript;
  bool isJoystickControl = false;

  static constexpr const char* kSeenKey = "FirstTimeInfo";
  static constexpr const char* kSeenValue = "FiTi";
  static constexpr const char* kMapSeenKey = "FirstTimeInfo2D";
  static constexpr const char* kMapSeenValue = "FiTi2D";

  // The hint object names.
  static constexpr const char* kStop = "infographics_STOP";
  static constexpr const char* kLeft = "infographics_LEFT";
  static constexpr const char* kRight = "infographics_RIGHT";
  static constexpr const char* kUp = "infographics_UP";
  static constexpr const char* kDown = "infographics_DOWN";
  static constexpr const char* kDestroy = "infographics_Destroy";
  static constexpr const char* kMap = "2Dinfographics";

  void on_first_frame() override;
  void on_frame() override;
  void on_trigger_enter(hm::Collider& other) override;
  void on_trigger_leave(hm::Collider& other) override;

private:
  void GesturePart();
  void MapPart();
  void MarkSeen();
};

}  // namespace game
