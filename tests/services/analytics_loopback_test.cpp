// The analytics upload over real HTTP, to a loopback server of the test's own: the batches as
// the server receives them, a server error answered by a retry of the same batch, and the
// binary's run that uploads its events to the endpoint the settings name. They need the
// game's HTTP client; a build whose client is still the stand-in that fails every request skips
// them, saying so.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/log.hpp"
#include "platform/desktop/analytics_upload.hpp"
#include "platform/desktop/http_client.hpp"
#include "prefs/temp_dir.hpp"
#include "support/loopback_http_server.hpp"
#include "support/run_binary.hpp"

namespace {

using nlohmann::json;
using Strings = std::vector<std::string>;
using hm::testing::LoopbackHttpServer;

bool http_client_built() {
  hm::HttpRequest probe;
  probe.url = "http://127.0.0.1:1/";
  probe.timeout_seconds = 1;
  return hm::http_fetch(probe).error.find("no HTTP client in this build") == std::string::npos;
}

bool eventually(const std::function<bool()>& condition) {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > give_up) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

Strings names_in(const std::string& body) {
  Strings names;
  const json parsed = json::parse(body, nullptr, false);
  if (!parsed.is_object() || !parsed.contains("events")) return {"<not an upload: " + body + ">"};
  for (const json& event : parsed["events"]) names.push_back(event["name"]);
  return names;
}

class AnalyticsLoopback : public ::testing::Test {
protected:
  LoopbackHttpServer server;
  void SetUp() override {
    if (!http_client_built()) GTEST_SKIP() << "this build's HTTP client is the stand-in that fails every request";
    hm::log::set_quiet(true);
  }
  void TearDown() override { hm::log::set_quiet(false); }
};

TEST_F(AnalyticsLoopback, BatchesArePostedAsJsonAndAServerErrorIsRetried) {
  server.serve("/events", LoopbackHttpServer::status(500, "busy"));
  hm::UploadSettings settings;
  settings.endpoint = server.url("/events");
  settings.batch_size = 2;
  settings.flush_seconds = 3600;
  settings.retry_seconds = 0.05;
  settings.max_retry_seconds = 0.05;
  hm::AnalyticsUpload upload(settings, "loop");
  upload.log_event("game_level0");
  upload.log_event("panel_pause");
  ASSERT_TRUE(eventually([&] { return server.requests("/events") >= 1; }));
  server.serve("/events", LoopbackHttpServer::status(204));
  ASSERT_TRUE(eventually([&] { return upload.status().delivered == 2; }));
  const auto received = server.received();
  ASSERT_GE(received.size(), 2u);
  for (const auto& request : received) {
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.headers.at("content-type").find("application/json"), 0u) << request.headers.at("content-type");
    EXPECT_EQ(names_in(request.body), (Strings{"game_level0", "panel_pause"})) << "the same batch each time";
    EXPECT_EQ(json::parse(request.body)["session"], "loop");
  }
}

// A player's run with consent and an endpoint set: the events of the visit reach the server by
// the end of the run (the last try at exit), under the session of the local log.
TEST_F(AnalyticsLoopback, TheGamesRunUploadsItsEventsToTheEndpointOfTheSettings) {
  server.serve("/events", LoopbackHttpServer::status(204));
  hm::testing::TempDir dir;
  const std::string store = "--store '" + (dir / "prefs.sqlite").string() + "'";
  ASSERT_EQ(hm::testing::run_binary(store + " prefs set GDPR_Accept string gacc").exit_code, 0);
  std::ofstream(dir / "visit.jsonl") << R"({"repeat": 300}
{"click": "Play_Button"}
{"repeat": 10}
{"tap": "L1"}
{"repeat": 5}
{"click": "Controls_Swipe"}
{"repeat": 2}
{"click": "Choose_Level"}
{"repeat": 90}
)";
  const auto outcome =
      hm::testing::run_binary("--headless " + store + " --set consent.region=other --script '" +
                              (dir / "visit.jsonl").string() + "' --frames 420 --set analytics.endpoint=" + server.url("/events"));
  ASSERT_EQ(outcome.exit_code, 0) << outcome.out;
  Strings uploaded;
  std::string session;
  for (const auto& request : server.received()) {
    for (const auto& name : names_in(request.body)) uploaded.push_back(name);
    session = json::parse(request.body)["session"];
  }
  // The same events as the local log, in its order and under its session.
  Strings logged;
  std::string logged_session;
  std::istringstream log(hm::testing::read_file(dir / "analytics-events.jsonl"));
  for (std::string line; std::getline(log, line);) {
    logged.push_back(json::parse(line)["name"]);
    logged_session = json::parse(line)["session"];
  }
  EXPECT_EQ(uploaded, logged);
  EXPECT_EQ(session, logged_session);
  for (const char* name : {"panel_controlsChoose", "game_swipe", "game_loadlevel_1", "game_level0"}) {
    EXPECT_NE(std::find(uploaded.begin(), uploaded.end(), name), uploaded.end()) << name;
  }
}

}  // namespace
