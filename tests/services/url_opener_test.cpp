/*
 * Checks how the URL opener judges an address and what it then does with it. A table tests
 * hm::is_web_url by itself, while the fixture's tests send addresses through a World's opener that
 * has no backend, a recording one or the desktop one. They compare the returned outcome with what
 * reached the backend, with the opener's list of requests and with the log. The log is shared
 * between tests, so the fixture clears it before each one.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/log.hpp"
#include "platform/core/world.hpp"
#include "platform/prefs/memory_store.hpp"
#include "platform/prefs/preferences.hpp"
#include "platform/services/url_opener.hpp"
#include "prefs/temp_dir.hpp"

namespace {

using hm::UrlOutcome;

struct UrlCase {
  const char* name;
  const char* url;
  bool web;
};

// GoogleTest finds this by the argument's namespace and prints the case's name in a failure
// instead of the raw bytes of the struct.
void PrintTo(const UrlCase& c, std::ostream* out) { *out << c.name; }

class WebUrl : public ::testing::TestWithParam<UrlCase> {};

TEST_P(WebUrl, OnlyAbsoluteHttpAndHttpsAddressesCount) { EXPECT_EQ(hm::is_web_url(GetParam().url), GetParam().web); }

// An upper-case scheme counts, but a scheme without a host does not. A space, a newline or the
// 0x7f character rules out an address whose scheme and host are fine, and "xhttps" shows that the
// scheme has to begin at the first character.
INSTANTIATE_TEST_SUITE_P(
    Table, WebUrl,
    ::testing::Values(UrlCase{"Https", "https://example.com/app?id=1", true},
                      UrlCase{"Http", "http://example.com", true},
                      UrlCase{"UpperCaseScheme", "HTTPS://example.com", true},
                      UrlCase{"NoHost", "https://", false},
                      UrlCase{"Empty", "", false},
                      UrlCase{"File", "file:///etc/passwd", false},
                      UrlCase{"CustomScheme", "market://details?id=x", false},
                      UrlCase{"OptionLike", "--help", false},
                      UrlCase{"Space", "https://example.com/a b", false},
                      UrlCase{"Newline", "https://example.com/\nforged", false},
                      UrlCase{"Delete", "https://example.com/\x7f", false},
                      UrlCase{"SchemeNotAtStart", "xhttps://example.com", false}),
    [](const auto& p) { return std::string(p.param.name); });

// Answers true for each address, which the opener reports as Opened. The list belongs to the test,
// because the backend itself is given away to the opener.
class RecordingBackend : public hm::UrlOpenerBackend {
public:
  explicit RecordingBackend(std::vector<std::string>& opened) : opened_(opened) {}
  bool open(const std::string& url) override {
    opened_.push_back(url);
    return true;
  }

private:
  std::vector<std::string>& opened_;
};

class UrlOpenerTest : public ::testing::Test {
protected:
  // Declared before the World, which is built on it and so has to be destroyed first.
  hm::Preferences prefs{std::make_unique<hm::MemoryStore>()};
  hm::World world{prefs};

  void SetUp() override {
    hm::log::set_quiet(true);
    hm::log::clear();
  }
  void TearDown() override { hm::log::set_quiet(false); }
};

TEST_F(UrlOpenerTest, WithoutABackendRequestsAreOnlyRecorded) {
  hm::UrlOpener& opener = hm::url_opener(world);
  EXPECT_EQ(opener.open("https://example.com/a"), UrlOutcome::Recorded);
  ASSERT_EQ(opener.requests().size(), 1u);
  EXPECT_EQ(opener.requests()[0].url, "https://example.com/a");
}

// Both requests are listed, but only the second gets to the backend. The newline in the first is
// logged as the four characters \x0a, so the text after it cannot pass for a log entry of its own.
TEST_F(UrlOpenerTest, ARefusedAddressNeverReachesTheBackendAndIsLoggedSafely) {
  std::vector<std::string> opened;
  hm::UrlOpener& opener = hm::url_opener(world);
  opener.set_backend(std::make_unique<RecordingBackend>(opened));
  EXPECT_EQ(opener.open("file:///etc/passwd\n[info] forged"), UrlOutcome::Refused);
  EXPECT_EQ(opener.open("https://example.com/b"), UrlOutcome::Opened);
  EXPECT_EQ(opened, std::vector<std::string>{"https://example.com/b"});
  ASSERT_EQ(opener.requests().size(), 2u);
  EXPECT_EQ(opener.requests()[0].outcome, UrlOutcome::Refused);
  EXPECT_TRUE(hm::log::contains("file:///etc/passwd\\x0a[info] forged"));
  EXPECT_FALSE(hm::log::contains("passwd\n")) << "the control character is not written into the log";
}

// The desktop backend with a stand-in for the system handler that writes down its arguments.
TEST_F(UrlOpenerTest, TheDesktopBackendPassesTheAddressAsOneArgumentWithoutAShell) {
  hm::testing::TempDir dir;
  const std::filesystem::path handler = dir / "handler.sh";
  const std::filesystem::path out = dir / "args";
  // The script writes its argument count and first argument to a temporary name and then renames
  // it, so the wait below, which looks only for the final name, cannot read a half-written file.
  hm::testing::write_file(handler, "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > \"" + out.string() + ".tmp\"\nmv \"" +
                                       out.string() + ".tmp\" \"" + out.string() + "\"\n");
  ::chmod(handler.c_str(), 0700);

  hm::UrlOpener& opener = hm::url_opener(world);
  opener.set_backend(hm::make_desktop_url_backend(handler.string()));
  const std::string url = "https://example.com/?q=$(touch%20pwned);touch${IFS}pwned2&x='1'";
  ASSERT_EQ(opener.open(url), UrlOutcome::Opened);
  // The handler is a process of its own and may still be running when open returns, so this waits
  // up to 500 times 10 ms, about five seconds.
  for (int i = 0; i < 500 && !std::filesystem::exists(out); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(std::filesystem::exists(out));
  EXPECT_EQ(hm::testing::read_file(out), "1|" + url);
  EXPECT_FALSE(std::filesystem::exists("pwned"));
  EXPECT_FALSE(std::filesystem::exists("pwned2"));
  opener.after_frame(world);  // collects the finished handler
}

TEST_F(UrlOpenerTest, AHandlerThatCannotBeStartedIsReportedAsFailed) {
  hm::UrlOpener& opener = hm::url_opener(world);
  opener.set_backend(hm::make_desktop_url_backend("/nonexistent/hedra-url-handler"));
  EXPECT_EQ(opener.open("https://example.com"), UrlOutcome::Failed);
  EXPECT_TRUE(hm::log::contains("/nonexistent/hedra-url-handler"));
  EXPECT_EQ(opener.requests().back().outcome, UrlOutcome::Failed);
}

}  // namespace
