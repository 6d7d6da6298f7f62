#pragma once
// The 3D menu's touch handler. Every frame it casts a ray from the main camera through each
// current touch that did not begin on an interface button (those are the button's: a tap on the
// level chooser's bar must not also start the level behind it) and acts on the named object the
// ray hits:
//  - the level objects "L1" … "L11" shrink while a finger rests on them and, on a tap, spring
//    back; "L1" … "L8" start their level, "L9" … "L11" open a store page of another title;
//  - the character and shirt objects select (the shirt objects only change the default
//    character's shirt, the character objects only the character);
//  - the locked variants of four characters, two power-ups and the banner option buy them with
//    hedra points (or open the need-more-points panel), the power-up objects switch them on and
//    off, "A6_watch" asks for the extra-points video.
// The shown state of those items (locked, select, on or off variant) is refreshed from the
// store by every touch that hits any collider; until then the menu content's state stands.
//
// A tap is the swipe detector's `itsTap` on the finger that lifts in this frame (the flag stays
// set after the lift, and a second finger still resting must not take it as its own). The flag
// is read when this handler runs, so the detector must do its frame work first: the menu content
// creates the SwipeManager before this handler (an earlier object, or earlier on the same
// object).
#include <cstdint>
#include <string>
#include <string_view>

#include "flow/roster.hpp"
#include "platform/core/component.hpp"
#include "platform/core/math.hpp"
#include "platform/core/process_state.hpp"
#include "platform/core/ref.hpp"

namespace hm {
struct Touch;
}

namespace game {

class SwipeManager;

class menuTouchesCS : public hm::Component {
public:
  static inline hm::Static<hm::Ref<menuTouchesCS>> Instance{};

  int LoadedLevelID = 0;  // level index of the scene, read on the first frame; the menu is 0
  float debugSlideX = 1;
  float debugSlideY = 1;
  hm::Ref<SwipeManager> _SwipeManager;
  hm::Vec3 newScale{0.92f, 0.92f, 0.92f};
  hm::Vec3 defaultScale{1, 1, 1};

  hm::Ref<hm::Object> L1scale, L2scale, L3scale, L4scale, L5scale, L6scale, L7scale, L8scale;
  hm::Ref<hm::Object> L9scale, L10scale, L11scale;

  bool touchMove = false;

  // Prices in hedra points, set by the menu content.
  std::int32_t scoreAfrican = 0;
  std::int32_t scoreVoxelkin = 0;
  std::int32_t scoreDoogie = 0;
  std::int32_t scoreGhost = 0;
  std::int32_t scoreShield = 0;
  std::int32_t scoreSuperSpeed = 0;
  std::int32_t scoreBannerAds = 0;

  // Locked variants, select variants and switch variants of the unlockable items.
  hm::Ref<hm::Object> unlockAfrican, unlockVoxelkin, unlockDoogie, unlockGhost;
  hm::Ref<hm::Object> unlockShield, unlockSuperSpeed, unlockBannerAds;
  hm::Ref<hm::Object> playAfrican, playVoxelkin, playDoogie, playGhost;
  hm::Ref<hm::Object> OffShield, OnShield, OffSuperSpeed, OnSuperSpeed;
  hm::Ref<hm::Object> PointsParticle;  // activated when points are spent or earned, never deactivated here

  // The default character's shirt parts: the player model and the menu's display model.
  hm::Ref<hm::Object> maze_tulow, maze_rekaL, maze_rekaP;
  hm::Ref<hm::Object> maze_menu_tulow, maze_menu_rekaL, maze_menu_rekaP;

  // Shirt texture names (torso "tulow", arms "reka").
  std::string tulowTexture, rekaTexture;
  std::string tulowTexture_brazil, rekaTexture_brazil;
  std::string tulowTexture_turkey, rekaTexture_turkey;
  std::string tulowTexture_mexico, rekaLTexture_mexico, rekaPTexture_mexico;
  std::string tulowTexture_russia, rekaTexture_russia;
  std::string tulowTexture_indonesia;

  // Store pages of other titles opened by "L9", "L10" and "L11"; empty: the object only springs
  // back.
  std::string crossPromoUrlL9, crossPromoUrlL10, crossPromoUrlL11;

  // The extra-points reward of the rewarded video: 10 hedra points.
  void RewardExtraPoints();
  // Back to the menu's start panel after a character is chosen.
  void GoToChooseLevel();
  // Puts the stored shirt on the player model and the menu model (no key changes, no event).
  void Shirt_Checker();

  void on_create() override;
  void on_first_frame() override;
  void on_frame() override;

  static constexpr std::int32_t kExtraPoints = 10;

private:
  // One touch whose ray hit the object named `hit`; `tap` is the detector's flag, `resting` the
  // touch's stationary phase.
  void touch_hit(std::string_view hit, bool tap, bool resting);
  void level_objects(std::string_view hit, bool tap, bool resting);
  void selections(std::string_view hit, bool tap);
  void unlockable_characters(std::string_view hit, bool tap);
  void power_up_switch(PowerUp which, std::string_view hit, bool tap);
  void banner_option(std::string_view hit, bool tap);

  void select_character(Character who);
  void select_shirt(Shirt which);
  void apply_shirt(Shirt which);

  struct Purchase;
  void buy(const Purchase& item);

  hm::Ref<hm::Object>& level_scale(int k);
  const std::string& cross_promo_url(int k) const;
  // The locked, select or on/off objects of the roster's entries.
  hm::Ref<hm::Object>& locked_object(Character who);
  hm::Ref<hm::Object>& select_object(Character who);
  std::int32_t price_of(Character who) const;
  static std::string_view price_field_of(Character who);
};

}  // namespace game
