// The whole game and the remote template: a fresh install without network plays a level to its
// end with nothing from the service in its way, a later start with a template server picks the
// values up (and caches them), and the start after that, with the server gone, uses the cache.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "support/loopback_http_server.hpp"
#include "support/run_binary.hpp"

namespace {

using hm::testing::LoopbackHttpServer;

struct GameRun {
  int exit_code = -1;
  std::string out;
  nlohmann::json dump;
};

GameRun play(const std::string& store, const std::string& url) {
  GameRun run;
  const auto r = hm::testing::run_binary("--store '" + store + "' --headless --level 1 --bot --dump-state --set remote_config.url=" + url);
  run.exit_code = r.exit_code;
  run.out = r.out;
  const auto at = r.out.rfind("\n{", r.out.size() - 2);
  if (r.exit_code == 0 && at != std::string::npos) run.dump = nlohmann::json::parse(r.out.substr(at + 1));
  return run;
}

TEST(RemoteConfigRuns, NoNetworkPlaysALevelThenATemplateServerIsPickedUpThenTheCache) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("hm-remote-run-" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string store = (dir / "prefs.sqlite").string();
  ASSERT_EQ(hm::testing::run_binary("--store '" + store + "' prefs set GDPR_Accept string gacc").exit_code, 0);

  LoopbackHttpServer server;
  server.serve("/template.json", LoopbackHttpServer::good_template());
  int closed = 0;
  {
    LoopbackHttpServer gone;
    closed = gone.port();
  }

  // A fresh install, the address on a closed port: the level is played to its end.
  const GameRun offline = play(store, "http://127.0.0.1:" + std::to_string(closed) + "/template.json");
  ASSERT_EQ(offline.exit_code, 0) << offline.out;
  EXPECT_NE(offline.out.find("\"stars\":3"), std::string::npos) << "the level was not finished:\n" << offline.out.substr(0, 2000);
  const auto& gone = offline.dump["remote"];
  EXPECT_EQ(gone["dependencies"], "available") << gone.dump();
  EXPECT_EQ(gone["service_up"], true);
  EXPECT_EQ(gone["fetch"]["status"], "failure") << gone.dump();
  EXPECT_EQ(gone["fetch"]["failure_reason"], "error");
  EXPECT_EQ(gone["source"], "defaults");
  for (const auto& [key, value] : offline.dump["prefs"].items()) {
    EXPECT_EQ(key.rfind("RCONF_", 0), std::string::npos) << key;
    EXPECT_NE(key, "RC_CONF_GHOSTSOFF");
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "remote-config-cache.json"));

  // A later start with the template server.
  const GameRun online = play(store, server.url("/template.json"));
  ASSERT_EQ(online.exit_code, 0) << online.out;
  const auto& got = online.dump["remote"];
  EXPECT_EQ(got["fetch"]["status"], "success") << got.dump();
  EXPECT_EQ(got["source"], "server");
  EXPECT_EQ(got["origin"], server.url("/template.json"));
  EXPECT_EQ(got["values"]["rconf_ghosts_off"], true);
  EXPECT_EQ(got["values"]["rconf_timer_rmbads"], 45);
  EXPECT_EQ(got["from"]["rconf_timer_rmbads"], "server");
  EXPECT_EQ(got["from"]["rconf_nobanner_global"], "defaults");
  EXPECT_EQ(online.dump["prefs"]["RC_CONF_GHOSTSOFF"], "rconfig");
  EXPECT_EQ(online.dump["prefs"]["RCONF_TIMER_REMBADS_POPUP"], "45");
  EXPECT_EQ(online.dump["prefs"]["RCONF_ADS_COUTN_BETWEEN_MAP_EXIT"], "5");
  EXPECT_EQ(server.requests("/template.json"), 1);
  EXPECT_TRUE(std::filesystem::exists(dir / "remote-config-cache.json"));

  // The server is gone again: the cache is the source, the store as the last pass left it.
  server.stop();
  const GameRun cached = play(store, server.url("/template.json"));
  ASSERT_EQ(cached.exit_code, 0) << cached.out;
  EXPECT_EQ(cached.dump["remote"]["source"], "cache") << cached.dump["remote"].dump();
  EXPECT_EQ(cached.dump["remote"]["values"]["rconf_timer_rmbads"], 45);
  EXPECT_EQ(cached.dump["prefs"]["RCONF_TIMER_REMBADS_POPUP"], "45");
  std::filesystem::remove_all(dir);
}

}  // namespace
