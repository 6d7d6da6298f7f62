// The input script reader on arbitrary bytes: it either returns frames or a "file:line: …"
// error, never throws, aborts or converts a number it has not checked. What it accepts is then
// played into a world's input for a few frames, touches and joystick included.
#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>

#include "platform/core/log.hpp"
#include "platform/headless/harness.hpp"
#include "platform/headless/input_script.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  auto result = hm::parse_input_script(text, "fuzz.jsonl");
  if (auto* error = std::get_if<hm::ScriptError>(&result)) {
    if (error->message.rfind("fuzz.jsonl:", 0) != 0) __builtin_trap();  // every error names the file and line
    return 0;
  }
  static const bool quiet = (hm::log::set_quiet(true), true);
  (void)quiet;
  hm::Harness h;
  h.load(1, "level0", [](hm::World& world) { world.create("Jump_Joy").add<hm::Button>(); });
  h.input().register_joystick("Movement");
  hm::ScriptPlayer player(std::move(std::get<std::vector<hm::ScriptFrame>>(result)));
  // A line may stand for two billion frames: a few are enough to exercise every kind of input.
  for (int frame = 0; frame < 64; ++frame) {
    h.input().begin_frame();
    if (!player.apply(h.world())) break;
    h.world().step_frame(h.frame_delta);
  }
  hm::log::clear();
  return 0;
}
