// Fuzz target: run replay files, as bytes. Every input either decodes or fails with an error that
// says where (an offset inside the input); whatever decodes keeps the bounds the player relies on
// (frame, touch, pressed and click counts, names and indices, finite values in range) and
// encodes back to bytes that decode to the same run. Packed and unpacked inputs alike.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "content/replay/run_replay.hpp"

namespace {

void require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "run_replay_fuzz: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace replay = content::replay;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const replay::Result r = replay::decode(bytes);
  if (!r) {
    require(!r.error().message.empty(), "an error without a message");
    // An error inside a packed replay's unpacked bytes counts there; those are bounded too.
    require(r.error().offset <= (r.error().in_unpacked ? replay::kMaxRunReplayBytes : size), "an error offset past the input");
    require(r.error().message.find("at byte") != std::string::npos, "an error that does not say where");
    return 0;
  }
  const replay::RunReplay& run = r.value();
  require(!replay::check_replay(run).has_value(), "a decoded replay that breaks the bounds");
  require(run.frames.size() <= replay::kMaxRunFrames, "too many frames");
  require(run.header.level >= 1 && run.header.level <= 8, "a level out of range");
  for (const replay::ReplayFrame& f : run.frames) {
    require(f.joysticks.size() == run.header.joystick_names.size(), "joysticks that do not match the names");
    require(std::isfinite(f.unscaled_dt) && f.unscaled_dt >= 0, "a bad frame delta");
    for (std::uint8_t i : f.pressed) require(i < run.header.button_names.size(), "a button index out of range");
    for (std::uint16_t i : f.clicks) require(i < run.header.click_paths.size(), "a click index out of range");
  }
  require(run.track.positions.size() <= replay::kMaxRunFrames, "too many track positions");
  // The codec is canonical: the same run encodes to the same bytes and back.
  const std::string again = replay::encode(run);
  const replay::Result back = replay::decode(again);
  require(back && replay::same_replay(run, back.value()), "a replay that does not read back as written");
  require(replay::encode(back.value()) == again, "a replay whose bytes change when written again");
  return 0;
}
