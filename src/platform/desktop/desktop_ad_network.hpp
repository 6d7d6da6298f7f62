#pragma once
// The desktop ad network: a real, local stand-in that shows our own ads, honestly labelled "Ad",
// in the window and headless alike (the same widgets, so scripts reach every path).
//
//  - The banner: a strip at the top or bottom promoting one of our own levels.
//  - The interstitial: a full-screen card; its close button ("ad_close") appears after 3 s.
//  - The rewarded video: a 15 s card with a countdown and a close button ("ad_close") that
//    forfeits the reward; the reward comes only when the countdown completes, then it closes.
//    Its "AdReplay" area plays a level run (AdReplayClip, given by the app: the maze from
//    above and the runner moving along its recorded path, sped up to fill the 15 s); the shows
//    take the clips in turn. Without a clip the area shows a bar filling over the 15 s.
//
// Fill is decided per load request from the seed (the same seed and requests give the same
// fills); a load takes `load_seconds` of unscaled time; a show fails with `failure_rate`. Rewarded
// videos load by themselves after initialisation and after each show; with fill 0 none is ever
// available. The cards run on unscaled time, since the game stops its clock under an ad, and
// stand still while the app is paused.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/fwd.hpp"
#include "platform/core/math.hpp"
#include "platform/render/texture.hpp"
#include "platform/services/ad_network.hpp"

namespace hm {

class Settings;

struct AdNetworkSettings {
  std::string app_key = "4d617a65";  // 8 lowercase hexadecimal digits, as the network issues
  double fill_banner = 1;            // 0 … 1: the share of load requests that get an ad
  double fill_interstitial = 1;
  double fill_rewarded = 1;
  double failure_rate = 0;   // 0 … 1: the share of shows that fail
  double load_seconds = 0.5;  // unscaled seconds from a load request to its answer
  std::string device_model;    // empty: the machine's
  std::string os_description;  // empty: the machine's
  std::uint64_t seed = 1;
};

// A level run the rewarded card plays: plain data, made by the game from its own files.
struct AdReplayClip {
  std::string title;        // over the picture: "Level 3, run by our bot"
  Texture picture;          // the maze from above, shown whole with its own shape
  std::vector<Vec2> track;  // the runner at equal steps of the run's time: 0 … 1 from the picture's bottom left
  double seconds = 0;       // the run's length in game time, from its first point to its last
};

inline constexpr double kInterstitialCloseAfter = 3;  // seconds before the close button shows
inline constexpr double kRewardedSeconds = 15;        // the rewarded video's length
inline constexpr double kRewardedRetrySeconds = 2;    // after a rewarded load without fill

// Whether `key` is one the network issues: 8 lowercase hexadecimal digits.
bool valid_ad_app_key(const std::string& key);

// The network's settings as the build settings give them (the `ads.*` keys).
AdNetworkSettings ad_network_settings(const Settings& settings);

// The backend for `world`; its cards are widgets on an overlay object that survives scene loads.
// The rewarded card plays `replays` in turn; a clip without a picture or with fewer than two
// points is left out (with an error line), and with none the card shows its bar.
std::unique_ptr<AdNetworkBackend> make_desktop_ad_network(World& world, AdNetworkSettings settings = {},
                                                          std::vector<AdReplayClip> replays = {});

}  // namespace hm
