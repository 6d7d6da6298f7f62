// The input script reader on arbitrary bytes: it either returns frames or a "file:line: …"
// error, never throws, aborts or converts a number it has not checked. The whole text is read
// first; then each line is read on its own too, so that the good lines of a text with a bad
// one still reach the player, and whatever was accepted is played into a world's input for a
// few frames, touches and joystick included.
#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "platform/core/log.hpp"
#include "platform/headless/harness.hpp"
#include "platform/headless/input_script.hpp"

namespace {

using Parsed = std::variant<std::vector<hm::ScriptFrame>, hm::ScriptError>;

// Every error names the file and the line; a fault here is a crash for the driver to keep.
void check(const Parsed& result) {
  if (const auto* error = std::get_if<hm::ScriptError>(&result)) {
    if (error->message.rfind("fuzz.jsonl:", 0) != 0) __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  Parsed whole = hm::parse_input_script(text, "fuzz.jsonl");
  check(whole);
  std::vector<hm::ScriptFrame> frames;
  if (auto* all = std::get_if<std::vector<hm::ScriptFrame>>(&whole)) {
    frames = std::move(*all);
  } else {
    for (std::size_t start = 0; start < text.size();) {
      const std::size_t end = std::min(text.find('\n', start), text.size());
      Parsed line = hm::parse_input_script(text.substr(start, end - start), "fuzz.jsonl");
      check(line);
      if (auto* some = std::get_if<std::vector<hm::ScriptFrame>>(&line)) {
        for (auto& frame : *some) frames.push_back(std::move(frame));
      }
      start = end + 1;
    }
  }
  if (frames.empty()) return 0;

  static const bool quiet = (hm::log::set_quiet(true), true);
  (void)quiet;
  hm::Harness h;
  h.load(1, "level0", [](hm::World& world) { world.create("Jump_Joy").add<hm::Button>(); });
  h.input().register_joystick("Movement");
  hm::ScriptPlayer player(std::move(frames));
  // A line may stand for two billion frames: a few are enough to exercise every kind of input.
  for (int frame = 0; frame < 64; ++frame) {
    h.input().begin_frame();
    if (!player.apply(h.world())) break;
    h.world().step_frame(h.frame_delta);
  }
  hm::log::clear();
  return 0;
}
