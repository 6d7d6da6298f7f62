// The remote template over HTTP from a loopback server of the test's own: the desktop backend
// through the whole start-up sequence, each kind of answer ending with the right keys and no
// hang; the cache in the data folder; and the HTTP client's own limits.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <thread>

#include "platform/desktop/desktop_remote_config.hpp"
#include "platform/desktop/http_client.hpp"
#include "remote_scene.hpp"
#include "services/firebase_init_bfr.hpp"
#include "support/loopback_http_server.hpp"

namespace {

using hm::testing::LoopbackHttpServer;
using test::Store;

// A port nothing listens on: a server started and stopped again.
int closed_port() {
  // The port is read while the server still runs; the plain number outlives both the stop and the
  // server object.
  LoopbackHttpServer server;
  const int port = server.port();
  server.stop();
  return port;
}

// Stream-buffer iterators copy the bytes as they are, whitespace included. A file that cannot be
// opened gives an empty string, which the JSON parser then rejects with an exception, so a missing
// cache fails the test instead of passing unnoticed.
std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The menu scene with the real desktop backend in place of the fake one. A test first sets what
// the server answers, then calls use() and then start(); after restart() it calls use() again,
// because the new World needs its backend plugged in anew, while the folder and the cache in it
// carry over.
class ServerScene : public test::RemoteScene {
protected:
  LoopbackHttpServer server;
  std::filesystem::path folder;

  void SetUp() override {
    RemoteScene::SetUp();
    // A parameterized test's name contains a slash, which would make a nested folder:
    // "EndsWithTheRightKeysAndNoHang/good" becomes "EndsWithTheRightKeysAndNoHang_good".
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '_');
    // The process id keeps test processes running side by side apart, and the test name separates
    // the tests within one process.
    folder = std::filesystem::temp_directory_path() / ("hm-remote-" + std::to_string(getpid()) + "-" + name);
    // A cache left by an earlier run under the same name would supply values on what has to be a
    // first start.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
  }
  void TearDown() override { std::filesystem::remove_all(folder); }

  // Plugs in the desktop backend fetching `url` with a time limit of `timeout` seconds.
  void use(const std::string& url, double timeout = 2) {
    hm::DesktopRemoteConfigSettings settings;
    settings.url = url;
    settings.timeout_seconds = timeout;
    // The same folder is given on every call within a test, so a backend made after a restart
    // finds the cache the one before it wrote.
    settings.cache_folder = folder;
    hm::remote_config(h.world()).set_backend(hm::make_desktop_remote_config(settings));
    // The fake backend is out of use from here on, so these tests steer the answers through the
    // server member and must not use this pointer.
    remote = nullptr;
  }

  std::filesystem::path cache_file() const { return folder / hm::kRemoteConfigCacheFile; }
};

// The entire store after a pass over the good template, since the tests compare it as a whole: a
// switch that is off has no key here, and one key too many fails. The timer's 45 comes from the
// template, as its default is 60.
const Store kExamplePass = {{"RC_CONF_GHOSTSOFF", "rconfig"},
                            {"RCONF_TIMER_REMBADS_POPUP", "45"},
                            {"RCONF_HELPPATH_UNLOCKS", "2"},
                            {"RCONF_HELPPATH_REWARD", "2"},
                            {"RCONF_ADS_COUTN_BETWEEN_MAP_EXIT", "5"}};

// ---------------------------------------------------------------- each kind of answer

struct Answer {
  const char* name;
  // Takes the running server because a redirect answer has to contain that server's own address,
  // which is not known when the table is built. Lambdas without captures convert to this pointer.
  LoopbackHttpServer::Answer (*answer)(LoopbackHttpServer&);
  bool copied;        // the example template's keys are in the store afterwards
  const char* logged;  // a fragment of the warning or error line of a failure (null: none)
};
// GoogleTest finds this overload by argument-dependent lookup and prints the case's name instead
// of the raw bytes of the struct.
void PrintTo(const Answer& c, std::ostream* out) { *out << c.name; }

// WithParamInterface adds the parameter alone. TestWithParam would bring in a second testing::Test
// base beside the one the scene already has.
class ServerAnswer : public ServerScene, public ::testing::WithParamInterface<Answer> {};

TEST_P(ServerAnswer, EndsWithTheRightKeysAndNoHang) {
  const Answer& c = GetParam();
  server.serve("/template.json", c.answer(server));
  // The target of the same-server redirect case; it is served for every case.
  server.serve("/good.json", LoopbackHttpServer::good_template());
  // Half a second keeps the slow case short, as its answer is held back for 30, and it is also the
  // figure expected in the "timed out after 0.5 s" line.
  use(server.url("/template.json"), 0.5);
  start();
  // The store starts empty and is written after a successful fetch, so any failed answer must
  // leave it empty, without even the defaults.
  EXPECT_EQ(store(), c.copied ? kExamplePass : Store{}) << ::testing::PrintToString(log_lines());
  EXPECT_GE(server.requests("/template.json"), 1);
  // The flag follows the dependency check and not the fetch, so it is up even when the answer was
  // bad.
  EXPECT_TRUE(game::firebase_init_bfr::isFirebaseInit.get());
  if (c.logged) {
    const auto lines = lines_with(c.logged);
    ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(log_lines());
    // The line names the address first asked for. In the redirect cases that is still
    // /template.json, not the target that was refused.
    EXPECT_NE(lines[0].find(server.url("/template.json")), std::string::npos) << "names the address: " << lines[0];
    EXPECT_FALSE(lines_with("Fetch failed for unknown reason").empty());
  } else {
    EXPECT_FALSE(lines_with("Remote data loaded and ready").empty()) << ::testing::PrintToString(log_lines());
  }
}

// The oversized answers are 200 * 1024 = 204800 bytes against a limit of 65536. One announces its
// length and the other does not, so the limit has to hold both for a declared size and for bytes
// counted as they arrive.
INSTANTIATE_TEST_SUITE_P(
    Answers, ServerAnswer,
    ::testing::Values(
        Answer{"good", [](LoopbackHttpServer&) { return LoopbackHttpServer::good_template(); }, true, nullptr},
        Answer{"malformed", [](LoopbackHttpServer&) { return LoopbackHttpServer::malformed_template(); }, false,
               "does not parse"},
        Answer{"not_an_object", [](LoopbackHttpServer&) { return LoopbackHttpServer::json("[true, 45]"); }, false,
               "is not a JSON object"},
        Answer{"slower_than_the_time_limit",
               [](LoopbackHttpServer&) { return LoopbackHttpServer::slow(LoopbackHttpServer::good_template(), 30); }, false,
               "timed out after 0.5 s"},
        Answer{"over_the_size_limit", [](LoopbackHttpServer&) { return LoopbackHttpServer::huge(200 * 1024); }, false,
               "larger than 65536 bytes"},
        Answer{"over_the_size_limit_without_a_length",
               [](LoopbackHttpServer&) { return LoopbackHttpServer::huge(200 * 1024, false); }, false,
               "larger than 65536 bytes"},
        Answer{"redirect_to_ftp", [](LoopbackHttpServer&) { return LoopbackHttpServer::redirect("ftp://127.0.0.1/t.json"); },
               false, "not http or https"},
        Answer{"redirect_to_a_file", [](LoopbackHttpServer&) { return LoopbackHttpServer::redirect("file:///etc/passwd"); },
               false, "not http or https"},
        Answer{"redirect_on_the_same_server",
               [](LoopbackHttpServer& s) { return LoopbackHttpServer::redirect(s.url("/good.json")); }, true, nullptr},
        Answer{"not_found", [](LoopbackHttpServer&) { return LoopbackHttpServer::status(404, "no"); }, false,
               "status 404"},
        Answer{"server_error", [](LoopbackHttpServer&) { return LoopbackHttpServer::status(500, "oops"); }, false,
               "status 500"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(ServerScene, TooManyRequestsThrottlesTheNextFetches) {
  server.serve("/template.json", LoopbackHttpServer::status(429));
  use(server.url("/template.json"));
  start();
  // A date follows, so "20" matches the first digits of the year.
  EXPECT_FALSE(lines_with("Fetch throttled until 20").empty()) << ::testing::PrintToString(log_lines());
  const hm::RemoteConfigInfo info = hm::remote_config(h.world()).info();
  EXPECT_EQ(info.last_fetch_failure_reason, hm::FetchFailureReason::Throttled);
  EXPECT_GT(info.throttled_end_time_ms, 0);
  // The next menu visit asks nobody while the throttle lasts.
  h.world().load_scene_now(1);
  // Leaving for scene 1 and coming back to scene 0 opens the menu again, which starts another
  // fetch.
  h.world().load_scene_now(0);
  test::settle_remote(h);
  // Still the one request of the first visit: the second fetch was turned away before it reached
  // the server.
  EXPECT_EQ(server.requests("/template.json"), 1);
}

TEST_F(ServerScene, NoAddressFetchesNothingAndKeepsTheStore) {
  // A pass over the defaults would delete this key, because the ghost switch is off by default.
  // Finding it afterwards therefore proves that no pass ran.
  prefs().set_string("RC_CONF_GHOSTSOFF", "rconfig");
  use("");
  // Nothing to wait for: the whole sequence runs in the menu's first frame, frame-exact, and its
  // outcome at the next.
  h.world().load_scene_now(0);
  h.step();
  EXPECT_TRUE(game::firebase_init_bfr::isFirebaseInit.get());
  EXPECT_FALSE(hm::remote_config(h.world()).busy());
  // The fetch is already over, but its continuation is still queued for the frame thread. Checking
  // the log before and after the second step pins the outcome to exactly that frame.
  EXPECT_TRUE(lines_with("Fetch failed for unknown reason").empty());
  h.step();
  EXPECT_FALSE(lines_with("Fetch failed for unknown reason").empty());
  // The extra parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ(store(), (Store{{"RC_CONF_GHOSTSOFF", "rconfig"}}));
  EXPECT_EQ(server.requests(), 0);
  EXPECT_FALSE(lines_with("no template address is set (remote_config.url)").empty());
  EXPECT_FALSE(lines_with("Fetch failed for unknown reason").empty());
  EXPECT_EQ(hm::remote_config(h.world()).info().last_fetch_failure_reason, hm::FetchFailureReason::Error);
}

TEST_F(ServerScene, AClosedPortIsAFailureNamingTheAddress) {
  const std::string url = "http://127.0.0.1:" + std::to_string(closed_port()) + "/template.json";
  use(url);
  start();
  EXPECT_EQ(store(), Store{});
  // Checks the shape of the message, the address followed by a colon, and leaves the wording of
  // the reason open.
  EXPECT_FALSE(lines_with(url + ": ").empty()) << ::testing::PrintToString(log_lines());
}

// ---------------------------------------------------------------- the cache

TEST_F(ServerScene, ASecondStartWithTheServerDownUsesTheCache) {
  // The played-games count is never copied into the store and its default is 2, so reading 7 after
  // the restart can only come from the cache.
  server.serve("/template.json", LoopbackHttpServer::json(R"({"rconf_timer_rmbads": 45, "rconf_test_offers_played_games": 7})"));
  use(server.url("/template.json"));
  start();
  ASSERT_TRUE(std::filesystem::exists(cache_file()));
  // Parsed before comparing, so spacing and key order in the file do not matter.
  const auto cached = nlohmann::json::parse(read_file(cache_file()));
  EXPECT_EQ(cached, nlohmann::json::parse(R"({"rconf_timer_rmbads": 45, "rconf_test_offers_played_games": 7})"));
  // No temporary file is left beside it.
  int files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++files;
  EXPECT_EQ(files, 1);

  // The app closes; the next start finds the server down.
  const Store stored = store();
  ASSERT_EQ(stored.at("RCONF_TIMER_REMBADS_POPUP"), "45");
  server.stop();
  restart();
  use(server.url("/template.json"));
  // The log is emptied so that the failure line checked at the end belongs to the second start.
  hm::log::clear();
  start();
  hm::RemoteConfig& service = hm::remote_config(h.world());
  EXPECT_EQ(service.record().source, hm::ValueSource::Cache);
  EXPECT_EQ(service.record().origin, cache_file().string());
  EXPECT_EQ(service.get_int64("rconf_test_offers_played_games"), 7) << "the value read straight from the service";
  // The source is kept per key: the timer is in the cached template, while the ghost switch is
  // missing there and falls back to its default.
  EXPECT_EQ(service.source_of("rconf_timer_rmbads"), hm::ValueSource::Cache);
  EXPECT_EQ(service.source_of("rconf_ghosts_off"), hm::ValueSource::Default);
  EXPECT_EQ(store(), stored) << "no pass without a successful fetch";
  EXPECT_FALSE(lines_with("Fetch failed for unknown reason").empty());
}

// A damaged cache is named in the log and ignored: the defaults stand, and the next good fetch
// replaces the file.
TEST_F(ServerScene, ADamagedCacheIsReportedAndTheDefaultsStand) {
  // The closing brace is missing. The 4 differs from the default of 60, so a value salvaged from
  // the broken text would show up below. The temporary stream closes the file at the end of this
  // statement, before the backend can read it.
  std::ofstream(cache_file()) << R"({"rconf_timer_rmbads": 4)";
  use("");
  start();
  hm::RemoteConfig& service = hm::remote_config(h.world());
  EXPECT_EQ(service.record().source, hm::ValueSource::Default);
  EXPECT_EQ(service.get_int64("rconf_timer_rmbads"), 60);
  const auto errors = lines_with("does not parse");
  ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(log_lines());
  EXPECT_NE(errors[0].find(cache_file().string()), std::string::npos) << errors[0];

  server.serve("/template.json", LoopbackHttpServer::good_template());
  restart();
  use(server.url("/template.json"));
  start();
  // The parse would throw if the damaged text were still in the file.
  EXPECT_EQ(nlohmann::json::parse(read_file(cache_file()))["rconf_timer_rmbads"], 45);
}

// A wrong-typed value in a fresh template keeps the cached value of that key.
TEST_F(ServerScene, AWrongTypedValueKeepsTheCachedOne) {
  // 45 is not the default of 60, which tells a kept cache value from a fall back to the default.
  std::ofstream(cache_file()) << R"({"rconf_timer_rmbads": 45})";
  server.serve("/template.json", LoopbackHttpServer::json(R"({"rconf_timer_rmbads": "later"})"));
  use(server.url("/template.json"));
  start();
  EXPECT_EQ(store().at("RCONF_TIMER_REMBADS_POPUP"), "45");
  EXPECT_EQ(lines_with("\"rconf_timer_rmbads\" should be a whole number, got \"later\"; keeping its previous value").size(), 1u)
      << ::testing::PrintToString(log_lines());
  // The rejected text must not reach the cache either, or the good value would be lost at the next
  // start.
  EXPECT_EQ(nlohmann::json::parse(read_file(cache_file()))["rconf_timer_rmbads"], 45);
}

// ---------------------------------------------------------------- the HTTP client itself

struct Fetch {
  const char* name;
  LoopbackHttpServer::Answer (*answer)(LoopbackHttpServer&);
  bool follow;
  // True when an answer arrived within the limits, whatever its status: a 503 counts as ok.
  bool ok;
  // Compared only when ok is expected; the zeros in the failing cases are not checked.
  long status;
  const char* error;  // a fragment of the error when not ok
};
void PrintTo(const Fetch& c, std::ostream* out) { *out << c.name; }

// Needs no scene or World, as it calls http_fetch directly.
class HttpClient : public ::testing::TestWithParam<Fetch> {};

TEST_P(HttpClient, KeepsToItsLimitsAndNamesTheAddress) {
  const Fetch& c = GetParam();
  LoopbackHttpServer server;
  server.serve("/a", c.answer(server));
  server.serve("/b", LoopbackHttpServer::json("{}"));
  hm::HttpRequest request;
  request.url = server.url("/a");
  request.timeout_seconds = 0.5;
  request.max_bytes = 1000;
  request.follow_redirects = c.follow;
  const hm::HttpResponse response = hm::http_fetch(request);
  EXPECT_EQ(response.ok, c.ok) << response.error;
  if (c.ok) {
    EXPECT_EQ(response.status, c.status);
  } else {
    // As with the backend, the message starts from the address that was requested, even when a
    // later redirect caused the failure.
    EXPECT_NE(response.error.find(request.url + ": "), std::string::npos) << response.error;
    EXPECT_NE(response.error.find(c.error), std::string::npos) << response.error;
  }
}

// The size limit is inclusive: 1000 bytes pass and 1001 fail, with or without an announced length.
// The status tells whether a redirect was followed: 302 is the redirect itself, 200 the answer
// from /b. In the loop case /a points to itself, so the cap of 5 redirects has to end it.
INSTANTIATE_TEST_SUITE_P(
    Answers, HttpClient,
    ::testing::Values(
        Fetch{"ok", [](LoopbackHttpServer&) { return LoopbackHttpServer::json("{}"); }, false, true, 200, ""},
        Fetch{"status_kept", [](LoopbackHttpServer&) { return LoopbackHttpServer::status(503); }, false, true, 503, ""},
        Fetch{"exactly_the_limit", [](LoopbackHttpServer&) { return LoopbackHttpServer::huge(1000); }, false, true, 200, ""},
        Fetch{"one_byte_over", [](LoopbackHttpServer&) { return LoopbackHttpServer::huge(1001); }, false, false, 0, "larger than 1000 bytes"},
        Fetch{"one_byte_over_unannounced", [](LoopbackHttpServer&) { return LoopbackHttpServer::huge(1001, false); }, false, false, 0,
              "larger than 1000 bytes"},
        Fetch{"slow", [](LoopbackHttpServer&) { return LoopbackHttpServer::slow(LoopbackHttpServer::json("{}"), 30); }, false,
              false, 0, "timed out after 0.5 s"},
        Fetch{"redirect_not_followed", [](LoopbackHttpServer& s) { return LoopbackHttpServer::redirect(s.url("/b")); }, false,
              true, 302, ""},
        Fetch{"redirect_followed", [](LoopbackHttpServer& s) { return LoopbackHttpServer::redirect(s.url("/b")); }, true, true,
              200, ""},
        Fetch{"redirect_to_ftp", [](LoopbackHttpServer&) { return LoopbackHttpServer::redirect("ftp://127.0.0.1/b"); }, true,
              false, 0, "not http or https"},
        Fetch{"redirect_to_a_file", [](LoopbackHttpServer&) { return LoopbackHttpServer::redirect("file:///etc/hostname"); },
              true, false, 0, "not http or https"},
        Fetch{"redirect_loop", [](LoopbackHttpServer& s) { return LoopbackHttpServer::redirect(s.url("/a")); }, true, false, 0,
              "more than 5 redirects"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(HttpClientRequests, OnlyWebAddressesAreFetched) {
  for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/x", "gopher://127.0.0.1/", "/etc/passwd", ""}) {
    hm::HttpRequest request;
    request.url = url;
    const hm::HttpResponse response = hm::http_fetch(request);
    EXPECT_FALSE(response.ok) << url;
    // An address refused at the outset has its own wording, unlike the "not http or https" given
    // for a redirect's target.
    EXPECT_NE(response.error.find("only http and https"), std::string::npos) << response.error;
  }
}

TEST(HttpClientRequests, APostSendsItsBodyAndType) {
  LoopbackHttpServer server;
  server.serve("/upload", LoopbackHttpServer::status(204));
  hm::HttpRequest request;
  request.url = server.url("/upload");
  request.method = "POST";
  request.body = std::string(5000, 'e');  // large enough that a client could wait to be asked for it
  request.content_type = "application/json";
  const hm::HttpResponse response = hm::http_fetch(request);
  ASSERT_TRUE(response.ok) << response.error;
  EXPECT_EQ(response.status, 204);
  const auto received = server.received();
  // Exactly one request, so the body was not sent in a second attempt.
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].method, "POST");
  EXPECT_EQ(received[0].body, request.body);
  // The header is looked up in lower case, and at() throws when it is missing, which fails the
  // test.
  EXPECT_EQ(received[0].headers.at("content-type"), "application/json");
}

TEST(HttpClientRequests, ACancelledRequestEndsWithoutItsAnswer) {
  LoopbackHttpServer server;
  // The answer is held back for 120 and the time limit below is 60, so a fetch that ends soon can
  // only have been ended by the cancel flag.
  server.serve("/slow", LoopbackHttpServer::slow(LoopbackHttpServer::json("{}"), 120));
  std::atomic<bool> cancel{false};
  hm::HttpRequest request;
  request.url = server.url("/slow");
  request.timeout_seconds = 60;
  // The request holds a pointer, so the flag must outlive the fetch. It is atomic because another
  // thread sets it while the fetch reads it.
  request.cancel = &cancel;
  // Waits until the server has seen the request, so the cancel meets a transfer under way and not
  // one that has yet to begin.
  std::thread canceller([&] {
    while (server.requests("/slow") == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    cancel = true;
  });
  const hm::HttpResponse response = hm::http_fetch(request);
  // Joined before the flag and the server it refers to leave scope; destroying a thread that is
  // still joinable would end the program.
  canceller.join();
  EXPECT_FALSE(response.ok);
  // The wording sets a cancelled fetch apart from one that timed out.
  EXPECT_NE(response.error.find("cancelled"), std::string::npos) << response.error;
}

}  // namespace
