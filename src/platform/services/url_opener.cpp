#include "platform/services/url_opener.hpp"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

#include "platform/core/log.hpp"
#include "platform/core/world.hpp"

extern char** environ;

namespace hm {
namespace {

bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

// The address as a log line can show it: control characters written as \xNN, so a refused
// address cannot break or forge log lines.
std::string printable(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f) {
      out += "\\x";
      out += kHex[u >> 4];
      out += kHex[u & 0xf];
    } else {
      out += c;
    }
  }
  return out;
}

class DesktopUrlBackend : public UrlOpenerBackend {
public:
  explicit DesktopUrlBackend(std::string program) : program_(std::move(program)) {}

  ~DesktopUrlBackend() override { poll(); }

  bool open(const std::string& url) override {
    // The address is one argument of its own: nothing in it is read by a shell.
    std::string program = program_;
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, program_.c_str(), nullptr, nullptr, argv, environ);
    if (rc != 0) {
      log::error("Could not start " + program_ + " to open " + url + ": " + std::strerror(rc));
      return false;
    }
    children_.push_back({pid, url});
    return true;
  }

  // Collects the handlers that have finished, so none is left behind as a zombie.
  void poll() override {
    std::erase_if(children_, [&](const Child& child) {
      int status = 0;
      const pid_t done = waitpid(child.pid, &status, WNOHANG);
      if (done == 0) return false;  // still running
      if (done == child.pid && WIFEXITED(status) && WEXITSTATUS(status) != 0) {
        log::warning(program_ + " exited with status " + std::to_string(WEXITSTATUS(status)) + " opening " +
                     child.url);
      }
      return true;  // finished, or no longer ours to wait for
    });
  }

private:
  struct Child {
    pid_t pid;
    std::string url;
  };
  std::string program_;
  std::vector<Child> children_;
};

}  // namespace

bool is_web_url(std::string_view url) {
  std::size_t scheme = 0;
  if (starts_with_ignoring_case(url, "https://")) {
    scheme = 8;
  } else if (starts_with_ignoring_case(url, "http://")) {
    scheme = 7;
  } else {
    return false;
  }
  if (url.size() == scheme) return false;  // no host
  return std::none_of(url.begin(), url.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u <= 0x20 || u == 0x7f;
  });
}

UrlOutcome UrlOpener::open(std::string_view url) {
  UrlOutcome outcome = UrlOutcome::Recorded;
  if (!is_web_url(url)) {
    log::error("Refused to open \"" + printable(url) + "\": only http and https addresses are opened");
    outcome = UrlOutcome::Refused;
  } else if (backend_) {
    outcome = backend_->open(std::string(url)) ? UrlOutcome::Opened : UrlOutcome::Failed;
  }
  requests_.push_back({std::string(url), outcome});
  return outcome;
}

void UrlOpener::after_frame(World& /*world*/) {
  if (backend_) backend_->poll();
}

UrlOpener& url_opener(World& world) { return world.system<UrlOpener>(); }

std::unique_ptr<UrlOpenerBackend> make_desktop_url_backend(std::string program) {
  return std::make_unique<DesktopUrlBackend>(std::move(program));
}

}  // namespace hm
