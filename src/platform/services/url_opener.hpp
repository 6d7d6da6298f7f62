#pragma once
// Opening a web page outside the game (the store pages of other titles). Every request is kept
// in the run's record, so tests and support see what a run asked to open. Only http and https
// addresses are accepted; anything else (a file path, a custom scheme, an address with spaces or
// control characters) is refused with an error line and never reaches a backend.
//
// Without a backend (headless runs, tests) requests are only recorded. The desktop backend hands
// the address to the system's handler, `xdg-open`, as a single argument of a spawned process —
// never through a shell — and reaps the finished child processes after each frame.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/subsystem.hpp"

namespace hm {

class World;

enum class UrlOutcome {
  Recorded,  // accepted; no backend is plugged in
  Opened,    // handed to the backend
  Failed,    // accepted, but the backend could not start its handler
  Refused,   // not an http or https address
};

struct UrlRequest {
  std::string url;
  UrlOutcome outcome = UrlOutcome::Recorded;
};

class UrlOpenerBackend {
public:
  virtual ~UrlOpenerBackend() = default;
  // Starts opening `url` (already checked); false when that could not be started.
  virtual bool open(const std::string& url) = 0;
  // Called after every frame, so a backend can collect what it started.
  virtual void poll() {}
};

class UrlOpener : public Subsystem {
public:
  UrlOutcome open(std::string_view url);
  const std::vector<UrlRequest>& requests() const { return requests_; }
  void set_backend(std::unique_ptr<UrlOpenerBackend> backend) { backend_ = std::move(backend); }
  bool has_backend() const { return backend_ != nullptr; }

  void after_frame(World& world) override;

private:
  std::vector<UrlRequest> requests_;
  std::unique_ptr<UrlOpenerBackend> backend_;
};

UrlOpener& url_opener(World& world);

// An absolute http or https address without whitespace or control characters.
bool is_web_url(std::string_view url);

// The desktop backend: runs `program` (found on PATH) with the address as its only argument.
// Tests give it another program; the game uses the system's handler.
std::unique_ptr<UrlOpenerBackend> make_desktop_url_backend(std::string program = "xdg-open");

}  // namespace hm
