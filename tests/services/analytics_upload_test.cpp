// The analytics upload through a fake transport: batches, retries after failures, the bounded
// queue, the collection switch, the last try at exit, and a frame thread that never waits for
// the network.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/log.hpp"
#include "platform/desktop/analytics_upload.hpp"

namespace {

using nlohmann::json;
using Strings = std::vector<std::string>;

// Waits (without asserting any speed) for what the worker does; gives up after a long while so
// a fault shows as a failure, not a hung test.
bool eventually(const std::function<bool()>& condition) {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > give_up) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Answers each request with the next of its scripted answers (the last one again and again),
// and keeps every request. A closed gate holds each request until it is opened.
class FakeServer {
public:
  std::vector<hm::HttpResponse> answers{ok()};

  static hm::HttpResponse ok() { return status(204); }
  static hm::HttpResponse status(long code) {
    hm::HttpResponse answer;
    answer.ok = true;
    answer.status = code;
    return answer;
  }
  static hm::HttpResponse unreachable() {
    hm::HttpResponse answer;
    answer.error = "http://127.0.0.1:9/events: connection refused";
    return answer;
  }

  hm::HttpTransport transport() {
    return [this](const hm::HttpRequest& request) {
      std::unique_lock lock(mutex_);
      requests_.push_back(request);
      ++waiting_;
      changed_.notify_all();
      changed_.wait_for(lock, std::chrono::seconds(30), [this] { return open_; });
      --waiting_;
      const std::size_t n = requests_.size() - 1;
      return answers[std::min(n, answers.size() - 1)];
    };
  }
  void close_gate() {
    std::lock_guard lock(mutex_);
    open_ = false;
  }
  void open_gate() {
    std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }
  std::vector<hm::HttpRequest> requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
  }
  std::size_t count() const { return requests().size(); }
  int waiting() const {
    std::lock_guard lock(mutex_);
    return waiting_;
  }
  // The event names of each request, in order.
  std::vector<Strings> batches() const {
    std::vector<Strings> out;
    for (const auto& request : requests()) {
      Strings names;
      const json body = json::parse(request.body);
      for (const json& event : body["events"]) names.push_back(event["name"]);
      out.push_back(names);
    }
    return out;
  }

private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<hm::HttpRequest> requests_;
  bool open_ = true;
  int waiting_ = 0;
};

hm::UploadSettings settings(std::size_t batch, double retry_seconds = 0.001, std::size_t max_pending = 1000) {
  hm::UploadSettings s;
  s.endpoint = "http://127.0.0.1:9/events";
  s.timeout_seconds = 2;
  s.batch_size = batch;
  s.flush_seconds = 3600;  // only full batches go, and the last try at exit
  s.retry_seconds = retry_seconds;
  s.max_retry_seconds = retry_seconds;
  s.max_pending = max_pending;
  return s;
}

long log_lines_with(const std::string& fragment) {
  long n = 0;
  for (const auto& line : hm::log::lines()) n += line.text.find(fragment) != std::string::npos;
  return n;
}

class AnalyticsUpload : public ::testing::Test {
protected:
  FakeServer server;
  void SetUp() override {
    hm::log::clear();
    hm::log::set_quiet(true);
  }
  void TearDown() override { hm::log::set_quiet(false); }
  void log_all(hm::AnalyticsUpload& upload, const Strings& names) {
    for (const auto& name : names) upload.log_event(name);
  }
};

TEST_F(AnalyticsUpload, SendsFullBatchesAsJsonPostsAndTheRestAtExit) {
  {
    hm::AnalyticsUpload upload(settings(3), "sess", server.transport());
    log_all(upload, {"a1", "a2", "a3", "a4", "a5", "a6", "a7"});
    ASSERT_TRUE(eventually([&] { return upload.status().delivered == 6; }));
    EXPECT_EQ(upload.status().pending, 1);
  }
  EXPECT_EQ(server.batches(), (std::vector<Strings>{{"a1", "a2", "a3"}, {"a4", "a5", "a6"}, {"a7"}}));
  const hm::HttpRequest first = server.requests().at(0);
  EXPECT_EQ(first.method, "POST");
  EXPECT_EQ(first.url, "http://127.0.0.1:9/events");
  EXPECT_EQ(first.content_type, "application/json");
  const json body = json::parse(first.body);
  EXPECT_EQ(body["session"], "sess");
  const std::string time = body["events"][0]["time"];
  EXPECT_EQ(time.size(), std::string("2026-12-24T23:59:01.123Z").size()) << time;
  EXPECT_EQ(time.back(), 'Z');
}

// No answer, then an error status: the same batch goes again each time, and the streak is
// logged once, its end once.
TEST_F(AnalyticsUpload, AFailedBatchIsKeptAndTriedAgainWithOneWarningPerStreak) {
  server.answers = {FakeServer::unreachable(), FakeServer::status(503), FakeServer::ok(), FakeServer::unreachable(),
                    FakeServer::ok()};
  hm::AnalyticsUpload upload(settings(2), "sess", server.transport());
  log_all(upload, {"b1", "b2"});
  ASSERT_TRUE(eventually([&] { return upload.status().delivered == 2; }));
  upload.frame();
  EXPECT_EQ(server.batches(), (std::vector<Strings>{{"b1", "b2"}, {"b1", "b2"}, {"b1", "b2"}}));
  EXPECT_EQ(log_lines_with("analytics upload failed"), 1);
  EXPECT_EQ(log_lines_with("connection refused"), 1) << "the first failure's reason";
  EXPECT_EQ(log_lines_with("takes events again"), 1);
  log_all(upload, {"b3", "b4"});
  ASSERT_TRUE(eventually([&] { return upload.status().delivered == 4; }));
  upload.frame();
  EXPECT_EQ(log_lines_with("analytics upload failed"), 2) << "a new streak";
  EXPECT_TRUE(upload.status().problem.empty());
}

// The frame thread only queues: while a request hangs in the transport, events keep being
// taken (a log_event that waited for the network would never return here).
TEST_F(AnalyticsUpload, AHangingRequestNeverHoldsUpTheFrameThread) {
  server.close_gate();
  hm::AnalyticsUpload upload(settings(2), "sess", server.transport());
  log_all(upload, {"c1", "c2"});
  ASSERT_TRUE(eventually([&] { return server.waiting() == 1; }));
  for (int i = 0; i < 200; ++i) upload.log_event("c_more");
  upload.frame();
  EXPECT_EQ(server.waiting(), 1) << "the request is still under way";
  EXPECT_EQ(upload.status().pending, 202);
  server.open_gate();
  ASSERT_TRUE(eventually([&] { return upload.status().pending == 0; }));
  EXPECT_EQ(upload.status().delivered, 202);
}

TEST_F(AnalyticsUpload, NothingIsUploadedWhileCollectionIsOff) {
  {
    hm::AnalyticsUpload upload(settings(5), "sess", server.transport());
    log_all(upload, {"d1", "d2"});
    upload.collection_changed(false);
    log_all(upload, {"d3", "d4", "d5"});  // a full batch, but collection is off
  }
  EXPECT_EQ(server.count(), 0u) << "not even the last try at exit";
  {
    hm::AnalyticsUpload upload(settings(5), "sess", server.transport());
    upload.collection_changed(false);
    log_all(upload, {"e1", "e2", "e3", "e4", "e5"});
    upload.collection_changed(true);
    ASSERT_TRUE(eventually([&] { return upload.status().delivered == 5; }));
  }
  EXPECT_EQ(server.batches(), (std::vector<Strings>{{"e1", "e2", "e3", "e4", "e5"}}));
}

// A server that stays away: at most `max_pending` events wait, the oldest are given up (logged
// once), and the last try at exit carries the newest.
TEST_F(AnalyticsUpload, TheQueueIsBoundedAndGivesUpTheOldest) {
  server.answers = {FakeServer::unreachable(), FakeServer::ok()};
  auto upload = std::make_unique<hm::AnalyticsUpload>(settings(2, 3600, 3), "sess", server.transport());
  log_all(*upload, {"f1", "f2"});
  ASSERT_TRUE(eventually([&] { return server.count() == 1 && !upload->status().problem.empty(); }));
  log_all(*upload, {"f3", "f4", "f5", "f6"});
  upload->frame();
  EXPECT_EQ(upload->status().pending, 3);
  EXPECT_EQ(upload->status().lost, 3);
  EXPECT_EQ(log_lines_with("the oldest are given up"), 1);
  upload.reset();
  EXPECT_EQ(server.batches(), (std::vector<Strings>{{"f1", "f2"}, {"f4", "f5", "f6"}}));
}

// A request that does not come back: the exit waits about the timeout, says what was not sent,
// and returns.
TEST_F(AnalyticsUpload, TheExitDoesNotHangOnAServerThatNeverAnswers) {
  server.close_gate();
  hm::UploadSettings quick = settings(1);
  quick.timeout_seconds = 0.2;
  auto upload = std::make_unique<hm::AnalyticsUpload>(quick, "sess", server.transport());
  upload->log_event("g1");
  ASSERT_TRUE(eventually([&] { return server.waiting() == 1; }));
  upload.reset();
  EXPECT_EQ(log_lines_with("did not answer in time at exit"), 1);
  server.open_gate();  // lets the worker left behind finish
  ASSERT_TRUE(eventually([&] { return server.waiting() == 0; }));
}

}  // namespace
