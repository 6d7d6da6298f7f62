/*
 * Fetches a remote template over HTTP and keeps a copy of it on disk, so that a caller can fall
 * back on the copy when a fetch fails. The factory hands out a backend whose fetch, load_cache and
 * store_cache share nothing but the settings given at construction. None of the three calls
 * another: fetch does not write the cache, so the caller has to pass text it wants kept to
 * store_cache. fetch blocks until http_fetch returns.
 */
#include "platform/desktop/desktop_remote_config.hpp"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/core/settings.hpp"
#include "platform/desktop/http_client.hpp"

namespace hm {
namespace {

constexpr std::int64_t kThrottleMs = 60 * 1000;

// Wall-clock time rather than a steady clock, so a moment computed from it can still be compared
// after the app restarts.
std::int64_t now_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

class DesktopRemoteConfig : public RemoteConfigBackend {
public:
  explicit DesktopRemoteConfig(DesktopRemoteConfigSettings settings) : settings_(std::move(settings)) {}

  bool has_source() const override { return !settings_.url.empty(); }

  TemplateFetch fetch(const std::atomic<bool>& cancel) override {
    TemplateFetch answer;
    answer.origin = settings_.url;
    if (settings_.url.empty()) {
      answer.origin = "(none)";
      answer.error = "no template address is set (remote_config.url)";
      return answer;
    }
    HttpRequest request;
    request.url = settings_.url;
    request.timeout_seconds = settings_.timeout_seconds;
    request.max_bytes = settings_.max_bytes;
    request.follow_redirects = true;
    request.cancel = &cancel;
    const HttpResponse response = http_fetch(request);
    // `ok` is about the transfer, not the status: a 404 arrives with `ok` true and ends in the
    // last branch, while a timeout or a refused connection ends here.
    if (!response.ok) {
      answer.error = response.error;
    } else if (response.status == 200) {
      answer.outcome = TemplateFetch::Outcome::Fetched;
      answer.text = response.body;
    } else if (response.status == 429) {
      answer.outcome = TemplateFetch::Outcome::Throttled;
      // An absolute moment, not a duration: a 429 seen at 1,000,000 ms gives 1,060,000.
      answer.retry_after_ms = now_ms() + kThrottleMs;
    } else {
      answer.error = settings_.url + ": the server answered with status " + std::to_string(response.status);
    }
    return answer;
  }

  std::optional<CachedTemplate> load_cache(std::string& error) override {
    if (settings_.cache_folder.empty()) return std::nullopt;
    const std::filesystem::path file = settings_.cache_folder / kRemoteConfigCacheFile;
    std::error_code ec;
    // No folder and no file are ordinary cases and leave `error` untouched; it is filled in when
    // an existing file cannot be opened or read.
    if (!std::filesystem::exists(file, ec)) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
      error = file.string() + ": cannot be read (" + std::strerror(errno) + ")";
      return std::nullopt;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
      error = file.string() + ": cannot be read";
      return std::nullopt;
    }
    return CachedTemplate{std::move(text), file.string()};
  }

  // Written whole beside the cache, flushed to disk, then renamed over it.
  std::string store_cache(const std::string& text) override {
    if (settings_.cache_folder.empty()) return "";
    const std::filesystem::path file = settings_.cache_folder / kRemoteConfigCacheFile;
    static std::atomic<unsigned> serial{0};
    // Process id and counter keep two writers, in two processes or two threads, off the same
    // temporary file. It lies in the cache's own folder because a rename replaces a file
    // atomically only within one file system.
    const std::filesystem::path temp =
        file.string() + ".tmp-" + std::to_string(getpid()) + "-" + std::to_string(serial.fetch_add(1));
    std::FILE* out = std::fopen(temp.c_str(), "wb");
    if (!out) return temp.string() + ": cannot be written (" + std::strerror(errno) + "); the cache stays as it was";
    // The fsync has to come before the rename: otherwise the new name could reach the disk ahead
    // of its contents, and a power cut would leave a broken cache.
    const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size() && std::fflush(out) == 0 &&
                         fsync(fileno(out)) == 0;
    // Kept now because fclose may overwrite errno. The stream is closed whether or not the write
    // succeeded.
    const int write_errno = errno;
    const bool closed = std::fclose(out) == 0;
    if (!written || !closed) {
      std::remove(temp.c_str());
      return temp.string() + ": cannot be written (" + std::strerror(write_errno) + "); the cache stays as it was";
    }
    if (std::rename(temp.c_str(), file.c_str()) != 0) {
      // Turned into text before std::remove, which can change errno itself.
      const std::string why = std::strerror(errno);
      std::remove(temp.c_str());
      return file.string() + ": cannot be replaced (" + why + "); the cache stays as it was";
    }
    return "";
  }

private:
  // Read by the methods but changed by none of them.
  DesktopRemoteConfigSettings settings_;
};

}  // namespace

// max_bytes is not read from the settings and keeps the struct's default of 64 KiB.
DesktopRemoteConfigSettings desktop_remote_config_settings(const Settings& settings, std::filesystem::path cache_folder) {
  DesktopRemoteConfigSettings out;
  out.url = settings.text("remote_config.url");
  out.timeout_seconds = settings.number("remote_config.timeout_seconds");
  out.cache_folder = std::move(cache_folder);
  return out;
}

std::unique_ptr<RemoteConfigBackend> make_desktop_remote_config(DesktopRemoteConfigSettings settings) {
  return std::make_unique<DesktopRemoteConfig>(std::move(settings));
}

}  // namespace hm
