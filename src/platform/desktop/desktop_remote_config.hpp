#pragma once
// The desktop remote configuration backend: the template is a JSON object of remote keys and
// their values, `{"rconf_ghosts_off": true, "rconf_timer_rmbads": 45}`, fetched with a GET from
// the settings' `remote_config.url` (http or https, redirects followed only to http or https,
// at most 64 KiB, within `remote_config.timeout_seconds` in all). An empty address fetches
// nothing: the fetch fails with reason error and the stored values stay; with nothing to wait
// for, the service then does its requests on the frame thread (the cache's small file is still
// read), so such runs stay frame-exact. Status 200 is a
// template; 429 (too many requests) a throttle for a minute; any other status a failure.
//
// The last good template is kept in the user data folder as `remote-config-cache.json`, written
// whole to a temporary file beside it and renamed over the old one, so a crash never leaves half
// a file. Without a data folder (tests, in-memory stores) nothing is kept.
#include <filesystem>
#include <memory>
#include <string>

#include "platform/services/remote_config.hpp"

namespace hm {

class Settings;

struct DesktopRemoteConfigSettings {
  std::string url;
  double timeout_seconds = 5;
  std::filesystem::path cache_folder;  // empty: no cache
  std::size_t max_bytes = 64 * 1024;
};

inline constexpr const char* kRemoteConfigCacheFile = "remote-config-cache.json";

// The settings' address and time limit, and the data folder for the cache.
DesktopRemoteConfigSettings desktop_remote_config_settings(const Settings& settings, std::filesystem::path cache_folder);

std::unique_ptr<RemoteConfigBackend> make_desktop_remote_config(DesktopRemoteConfigSettings settings);

}  // namespace hm
