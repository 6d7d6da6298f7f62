// The rule of every build setting: its kind and range. The defaults are in the data folder's
// settings.json, which must give exactly these keys (docs/settings.md lists what each one does).
#include <string>
#include <vector>

#include "platform/core/settings.hpp"
#include "platform/services/url_opener.hpp"

namespace hm {
namespace {

// The ad network's application key: 8 lowercase hexadecimal digits.
std::string application_key(const std::string& text) {
  const bool hex = text.size() == 8 && text.find_first_not_of("0123456789abcdef") == std::string::npos;
  return hex ? std::string() : "expected 8 lowercase hexadecimal digits";
}

// A name handed to the ad network: letters, digits and underscores, at least one.
std::string placement_name(const std::string& text) {
  const bool plain = !text.empty() && text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_") ==
                                          std::string::npos;
  return plain ? std::string() : "expected a placement name of letters, digits and underscores";
}

// A device description: one line of printable text; empty means the machine's own.
std::string one_line(const std::string& text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return "expected one line of text without control characters";
  }
  return {};
}

// An address the game hands to a browser or fetches from: http or https; `empty_allowed` for
// the services that an empty address switches off.
std::string web_address(const std::string& text) {
  return is_web_url(text) ? std::string() : "expected an http or https address";
}
std::string web_address_or_empty(const std::string& text) {
  return text.empty() ? std::string() : web_address(text);
}

// Where the consent dialog is required ("eea") or not ("other").
std::string consent_region(const std::string& text) {
  return text == "eea" || text == "other" ? std::string() : "expected \"eea\" or \"other\"";
}

// A leaderboard or achievement id as the game services issue them: 18 letters, digits or
// underscores.
std::string service_id(const std::string& text) {
  const bool plain = text.size() == 18 && text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_") ==
                                              std::string::npos;
  return plain ? std::string() : "expected an id of 18 letters, digits and underscores";
}

SettingRule fraction(const char* key) { return {key, SettingKind::Number, 0, 1, nullptr}; }
SettingRule text(const char* key, std::string (*check)(const std::string&)) { return {key, SettingKind::Text, 0, 0, check}; }

}  // namespace

const std::vector<SettingRule>& game_setting_rules() {
  static const std::vector<SettingRule> rules = {
      text("ads.app_key", application_key),
      fraction("ads.fill.banner"),
      fraction("ads.fill.interstitial"),
      fraction("ads.fill.rewarded"),
      {"ads.load_seconds", SettingKind::Number, 0, 60, nullptr},
      fraction("ads.failure_rate"),
      text("ads.device_model", one_line),
      text("ads.os_description", one_line),
      // Builds that test the ad network's integration: the menu validates it and logs every event.
      {"ads.integration_check", SettingKind::Flag, 0, 0, nullptr},
      // The rewarded placements by the reward they give; "helppath" is followed by the level index.
      text("ads.placements.continue", placement_name),
      text("ads.placements.extrapoints", placement_name),
      text("ads.placements.extrapointsIneed", placement_name),
      text("ads.placements.rembads", placement_name),
      text("ads.placements.offer", placement_name),
      text("ads.placements.helppath", placement_name),
      // The remote template's address (empty: no fetch) and how long a fetch may take.
      text("remote_config.url", web_address_or_empty),
      {"remote_config.timeout_seconds", SettingKind::Number, 0.1, 60, nullptr},
      text("consent.region", consent_region),
      // Finished runs kept in the replays folder besides each level's best run.
      {"replays.keep_recent", SettingKind::WholeNumber, 0, 1000, nullptr},
      // Where analytics events are uploaded in batches; empty: they stay in the local log.
      text("analytics.endpoint", web_address_or_empty),
      text("urls.store_page", web_address),
      text("urls.privacy_policy", web_address),
      text("urls.privacy_policy_ads", web_address),
      text("urls.privacy_policy_analytics", web_address),
      text("urls.video_channel", web_address),
      text("urls.more_games", web_address),
      text("urls.social_page", web_address),
      text("game_services.leaderboards.level0", service_id),
      text("game_services.leaderboards.level1", service_id),
      text("game_services.leaderboards.level2", service_id),
      text("game_services.leaderboards.level3", service_id),
      text("game_services.leaderboards.level4", service_id),
      text("game_services.leaderboards.level5", service_id),
      text("game_services.leaderboards.level6", service_id),
      text("game_services.leaderboards.level7", service_id),
      text("game_services.achievements.african", service_id),
      text("game_services.achievements.voxelkin", service_id),
      text("game_services.achievements.doogie", service_id),
      text("game_services.achievements.devil", service_id),
      text("game_services.achievements.shield", service_id),
      text("game_services.achievements.speed", service_id),
  };
  return rules;
}

}  // namespace hm
