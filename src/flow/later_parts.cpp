#include "flow/later_parts.hpp"

#include "flow/gui_controller.hpp"
#include "platform/core/log.hpp"
#include "platform/core/world.hpp"

namespace game {
namespace {

class NoAds : public AdPolicy {
public:
  // No banner exists yet, so there is nothing to show or hide.
  void Show_Banner() override {}
  void Hide_Banner() override {}
  // No interstitial is ever ready, so a level loads without one.
  void ShowInterstitial() override {}
  bool interstitial_ready() override { return false; }
  // Nothing to load interstitials from yet.
  void load_interstitial() override {}
  // Without interstitials the map-exit count has nothing to trigger.
  void Check_RCONF_settings_Map_Exit_Ads() override {}
  void ShowInterstitial_ExitMap() override {}
  // The remove-banner popup does not exist yet, so it is never dismissed.
  void Exit_RemoveBannerAds_Panel_Dismissed() override {}
};

class NoVideos : public RewardedVideos {
public:
  // No rewarded video can be had yet: none is ever available and a request grants nothing.
  bool rewarded_video_available() override { return false; }
  void ShowRewardedAd_Continue_Button() override { Show_No_Internet_Popup(); }
  void Show_No_Internet_Popup() override { hm::log::info("rewarded video: no video available"); }
  void ShowRewardedAd_ExtraPoints_Button() override {}
  void ShowRewardedAd_rembads_Button() override {}
  // Never reached while no video is available; if it were, nothing would be shown or granted.
  void show_rewarded_video(const std::string&) override {}
};

class NoRewardPanels : public RewardPanels {
public:
  // The congratulations panel does not exist yet, so it never opens.
  void Congrats_Show_Panel() override {}
  // No points fireworks are played yet, so there are none to stop.
  void Stop_Hedra_Fireworks() override {}
  // The need-more-points panel does not exist yet, so a short purchase simply does nothing.
  void Open_NeedGems() override {}
  // Without an offer there is nothing to wait for: Play always leads to the level chooser.
  bool Check_for_All_Unlocked() override { return true; }
  void Check_Test_Offer() override {
    if (GUIController* gui = GUIController::Instance->get()) gui->Open_ChooseLevel1();
  }
  // No offer is made yet, so none is picked.
  void Generate_Offer() override {}
};

class NoConsentRegion : public ConsentRegion {
public:
  // The consent flow does not exist yet, so there is no region to check.
  void Firebase_Check_Region() override {}
};

}  // namespace

LaterParts::LaterParts()
    : ads(std::make_unique<NoAds>()),
      videos(std::make_unique<NoVideos>()),
      rewards(std::make_unique<NoRewardPanels>()),
      consent(std::make_unique<NoConsentRegion>()) {}

LaterParts::~LaterParts() = default;

LaterParts& later_parts(hm::World& world) { return world.system<LaterParts>(); }

}  // namespace game
