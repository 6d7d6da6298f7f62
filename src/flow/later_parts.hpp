#pragma once
// What the scene controller asks of parts of the game that are built later: the ad policy, the
// reward panels and offer and the consent region check. Each is a small interface
// with a stand-in that does nothing; the World's `LaterParts` holds the ones in use, so a later
// part replaces its stand-in in one place and tests can watch the calls.
#include <memory>
#include <string>

#include "platform/core/subsystem.hpp"

namespace hm {
class World;
}

namespace game {

// Banners and interstitials.
class AdPolicy {
public:
  virtual ~AdPolicy() = default;
  virtual void Show_Banner() = 0;
  virtual void Hide_Banner() = 0;
  virtual void ShowInterstitial() = 0;
  virtual bool interstitial_ready() = 0;
  virtual void load_interstitial() = 0;
  virtual void Check_RCONF_settings_Map_Exit_Ads() = 0;
  virtual void ShowInterstitial_ExitMap() = 0;
  virtual void Exit_RemoveBannerAds_Panel_Dismissed() = 0;
};

// Rewarded-video requests, by what they reward.
class RewardedVideos {
public:
  virtual ~RewardedVideos() = default;
  // Whether the ad network has a rewarded video ready to show now.
  virtual bool rewarded_video_available() = 0;
  // Records the reward kind "continue" and shows a video, or the no-video popup; a granted
  // reward ends in `ghostController::Ad_Finished()` of the current scene.
  virtual void ShowRewardedAd_Continue_Button() = 0;
  // The short popup that says no video is available.
  virtual void Show_No_Internet_Popup() = 0;
  virtual void ShowRewardedAd_ExtraPoints_Button() = 0;
  virtual void ShowRewardedAd_rembads_Button() = 0;
  // Shows a rewarded video under `placement`, the ad network's name for where it was asked for
  // ("Rewarded_HelpPath_LevelID_3"). The caller has stored the reward kind in
  // `GUIController::myRewardIs` and checked `rewarded_video_available()`; a granted reward is
  // routed by that kind (for "helppath": `GUIController::Watch_Video_Help_Path_Video_Completed`).
  virtual void show_rewarded_video(const std::string& placement) = 0;
};

// The congratulations panel, the points fireworks, the need-more-points panel and the offer.
class RewardPanels {
public:
  virtual ~RewardPanels() = default;
  virtual void Congrats_Show_Panel() = 0;
  virtual void Stop_Hedra_Fireworks() = 0;
  virtual void Open_NeedGems() = 0;
  // True when every character and power-up is unlocked, so there is nothing to offer.
  virtual bool Check_for_All_Unlocked() = 0;
  // Opens the one-time offer, or the level chooser when no offer is due.
  virtual void Check_Test_Offer() = 0;
  // Picks the offer among the controller's `unlockedC` into its `generated_string`.
  virtual void Generate_Offer() {}
};

class ConsentRegion {
public:
  virtual ~ConsentRegion() = default;
  virtual void Firebase_Check_Region() = 0;
  // Whether the consent gate has asked for the first interstitial of the run, after which every
  // scene start asks for one while none is ready.
  virtual bool firstLoadInter() const { return false; }
};

class LaterParts : public hm::Subsystem {
public:
  LaterParts();
  ~LaterParts() override;
  std::unique_ptr<AdPolicy> ads;
  std::unique_ptr<RewardedVideos> videos;
  std::unique_ptr<RewardPanels> rewards;
  std::unique_ptr<ConsentRegion> consent;
};

LaterParts& later_parts(hm::World& world);

}  // namespace game
