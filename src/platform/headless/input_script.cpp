/*
 * Turns a text with one JSON object per line into frames of scripted input and plays them into a
 * World. The readers throw LineError, and parse_input_script turns the first one into a
 * ScriptError with file name and line number, so one bad line means no frames at all. Key names
 * are checked during parsing, which is why the player looks them up again without a test.
 * ScriptPlayer::apply plays one frame per call: line_ and repeated_ hold its place, and once
 * failure_ is set it plays nothing more.
 */
#include "platform/headless/input_script.hpp"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <cstdint>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/object.hpp"
#include "platform/core/world.hpp"
#include "platform/headless/touch_targets.hpp"
#include "platform/input/keys.hpp"
#include "platform/ui/interface_input.hpp"
#include "platform/ui/widgets.hpp"

namespace hm {
namespace {

using nlohmann::json;

// Thrown by the readers below without a position, which they do not know; parse_input_script
// catches it and puts file and line in front.
struct LineError {
  std::string what;
};

std::optional<TouchPhase> phase_named(const std::string& name) {
  if (name == "began") return TouchPhase::Began;
  if (name == "moved") return TouchPhase::Moved;
  if (name == "stationary") return TouchPhase::Stationary;
  if (name == "ended") return TouchPhase::Ended;
  if (name == "canceled") return TouchPhase::Canceled;
  return std::nullopt;
}

// The value as written, for messages: `got 1e10`.
std::string written(const json& value) {
  std::string text = value.dump(-1, ' ', false, json::error_handler_t::replace);
  // 37 characters and three dots keep the quoted value to 40.
  if (text.size() > 40) text = text.substr(0, 37) + "...";
  return ", got " + text;
}

// A number that fits a float: nothing outside it is ever converted.
float number(const json& value, const std::string& what) {
  if (!value.is_number()) throw LineError{what + " must be a number" + written(value)};
  const double v = value.get<double>();
  // Compared as a double, before the conversion: 1e39 is a fine double but lies beyond the largest
  // float, about 3.4e38, and converting it would be undefined.
  if (!std::isfinite(v) || std::fabs(v) > static_cast<double>(std::numeric_limits<float>::max())) {
    throw LineError{what + " is out of range" + written(value)};
  }
  return static_cast<float>(v);
}

// A whole number from `min` to `max`, checked before it is converted; 3.0 counts as 3.
int whole_number(const json& value, const std::string& what, int min, int max) {
  const std::string expected = what + " must be a whole number from " + std::to_string(min) + " to " + std::to_string(max);
  // Has to come before the signed case, because is_number_integer is also true for unsigned
  // values: 18446744073709551615 read as a signed number would turn into -1.
  if (value.is_number_unsigned()) {
    const auto v = value.get<std::uint64_t>();
    // A negative `min` is left out of the comparison, since as an unsigned number it would become
    // huge and reject every value; an unsigned value cannot lie below it anyway.
    if (v > static_cast<std::uint64_t>(max) || (min > 0 && v < static_cast<std::uint64_t>(min))) {
      throw LineError{expected + written(value)};
    }
    return static_cast<int>(v);
  }
  if (value.is_number_integer()) {
    const auto v = value.get<std::int64_t>();
    if (v < min || v > max) throw LineError{expected + written(value)};
    return static_cast<int>(v);
  }
  if (value.is_number_float()) {
    const double v = value.get<double>();
    // The range is tested first because converting a double outside int's range is undefined. With
    // limits 1 to 10, 3.0 passes as 3, while 2.5 fails against its floor and 1e10 fails the range.
    // Written as a negated "inside" test, it would turn away a NaN too.
    if (!(v >= min && v <= max) || v != std::floor(v)) throw LineError{expected + written(value)};
    return static_cast<int>(v);
  }
  throw LineError{expected + written(value)};
}

std::vector<std::string> names(const json& value, const char* key) {
  if (!value.is_array()) throw LineError{std::string("\"") + key + "\" must be a list of names"};
  std::vector<std::string> out;
  for (const auto& item : value) {
    if (!item.is_string()) throw LineError{std::string("\"") + key + "\" must be a list of names"};
    out.push_back(item.get<std::string>());
  }
  return out;
}

constexpr float kMaxWheelNotches = 100;

// A key name of platform/input/keys.hpp, or a message listing them.
std::string known_key(const std::string& name, const char* field) {
  // Gives back the name, not the Key. Frames store names, and the player calls key_named on them
  // again.
  if (key_named(name)) return name;
  std::string known;
  for (Key k : all_keys()) known += (known.empty() ? "" : ", ") + std::string(key_name(k));
  throw LineError{std::string("\"") + field + "\": no key is named \"" + name + "\" (known: " + known + ")"};
}

// Only "phase" is required. The id defaults to 0, so a script with a single finger can leave it
// out, and a missing x or y keeps the default of ScriptedTouch.
ScriptedTouch parse_touch(const json& t) {
  if (!t.is_object()) throw LineError{"each touch must be an object"};
  ScriptedTouch touch;
  touch.id = t.contains("id") ? whole_number(t["id"], "touch \"id\"", 0, std::numeric_limits<int>::max()) : 0;
  if (!t.contains("phase") || !t["phase"].is_string()) throw LineError{"a touch needs a \"phase\""};
  auto phase = phase_named(t["phase"].get<std::string>());
  if (!phase) throw LineError{"unknown touch phase \"" + t["phase"].get<std::string>() + "\""};
  touch.phase = *phase;
  if (t.contains("x")) touch.position.x = number(t["x"], "touch \"x\"");
  if (t.contains("y")) touch.position.y = number(t["y"], "touch \"y\"");
  return touch;
}

// Reads the fields in the JSON object's own order, which is sorted by name and not as written: if
// both "wheel" and "key" are wrong, the message is about "key". An unknown field is an error, so a
// misspelt name does not pass unnoticed.
ScriptFrame parse_frame(const json& line) {
  if (!line.is_object()) throw LineError{"a line must be a JSON object"};
  ScriptFrame frame;
  for (const auto& [key, value] : line.items()) {
    if (key == "joystick") {
      if (!value.is_array() || value.size() != 2) throw LineError{"\"joystick\" must be [x, y]"};
      frame.joystick = Vec2{number(value[0], "joystick x"), number(value[1], "joystick y")};
    } else if (key == "touches") {
      if (!value.is_array()) throw LineError{"\"touches\" must be a list"};
      for (const auto& t : value) frame.touches.push_back(parse_touch(t));
    } else if (key == "press") {
      frame.press = names(value, "press");
    } else if (key == "buttons") {
      frame.buttons = names(value, "buttons");
    } else if (key == "tap" || key == "click") {
      if (!value.is_string() || value.get<std::string>().empty()) {
        throw LineError{"\"" + key + "\" must be the name of " + (key == "tap" ? "a 3D object" : "a button or operation") + written(value)};
      }
      (key == "tap" ? frame.tap : frame.click) = value.get<std::string>();
    } else if (key == "key") {
      if (!value.is_string()) throw LineError{"\"key\" must be the name of a key" + written(value)};
      frame.key = known_key(value.get<std::string>(), "key");
    } else if (key == "hold") {
      if (!value.is_array()) throw LineError{"\"hold\" must be a list of key names" + written(value)};
      for (const auto& item : value) {
        if (!item.is_string()) throw LineError{"\"hold\" must be a list of key names" + written(value)};
        frame.hold.push_back(known_key(item.get<std::string>(), "hold"));
      }
    } else if (key == "wheel") {
      const float notches = number(value, "\"wheel\"");
      if (std::fabs(notches) > kMaxWheelNotches) {
        throw LineError{"\"wheel\" must be from -" + std::to_string(static_cast<int>(kMaxWheelNotches)) + " to " +
                        std::to_string(static_cast<int>(kMaxWheelNotches)) + " notches" + written(value)};
      }
      frame.wheel = notches;
    } else if (key == "repeat") {
      // At least 1, since a line always takes one frame; the player counts up to this number.
      frame.repeat = whole_number(value, "\"repeat\"", 1, std::numeric_limits<int>::max());
    } else {
      throw LineError{"unknown key \"" + key + "\""};
    }
  }
  // A key tapped on a line that also holds it would be let go after one frame.
  if (frame.key && std::find(frame.hold.begin(), frame.hold.end(), *frame.key) != frame.hold.end()) {
    // Tested after the loop because it needs both fields, whichever was read first.
    throw LineError{"\"key\" and \"hold\" both name \"" + *frame.key + "\""};
  }
  return frame;
}

}  // namespace

// Returns the frames of all lines, or the error of the first bad one; frames read before it are
// dropped. Blank lines and lines whose first visible character is # give no frame but are still
// counted, so the numbers in messages match the text.
std::variant<std::vector<ScriptFrame>, ScriptError> parse_input_script(const std::string& text,
                                                                        const std::string& file_name) {
  std::vector<ScriptFrame> frames;
  std::istringstream in(text);
  std::string line;
  for (int number_of_line = 1; std::getline(in, line); ++number_of_line) {
    const auto first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos || line[first] == '#') continue;
    const std::string where = file_name + ":" + std::to_string(number_of_line) + ": ";
    try {
      frames.push_back(parse_frame(json::parse(line)));
      // Drops the trailing colon and space: "walk.txt:3: " is stored as "walk.txt:3", and
      // ScriptPlayer::fail adds its own separator.
      frames.back().where = where.substr(0, where.size() - 2);
    } catch (const json::parse_error& e) {
      return ScriptError{where + "not valid JSON (" + e.what() + ")"};
    } catch (const json::out_of_range& e) {
      // The reader's own complaint: a number too large for any type ("1e400").
      return ScriptError{where + "a number is out of range (" + e.what() + ")"};
    } catch (const json::exception& e) {
      // The base class of the two exceptions above, so it has to stand after them or it would
      // catch theirs as well.
      return ScriptError{where + "not valid JSON (" + e.what() + ")"};
    } catch (const LineError& e) {
      return ScriptError{where + e.what};
    }
  }
  return frames;
}

// The path serves as the file name in parse errors too, so both kinds of failure name the file in
// the same way.
std::variant<std::vector<ScriptFrame>, ScriptError> load_input_script(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) return ScriptError{file.string() + ": cannot be read (" + std::strerror(errno) + ")"};
  std::stringstream text;
  text << in.rdbuf();
  return parse_input_script(text.str(), file.string());
}

// Returns false so that apply can record the failure and leave in one statement. A frame without a
// `where` gets the bare message.
bool ScriptPlayer::fail(const ScriptFrame& frame, const std::string& what) {
  failure_ = ScriptError{frame.where.empty() ? what : frame.where + ": " + what};
  return false;
}

// Plays one frame of the current line and returns true if it did. False means either that the
// script is over or that it failed; failure_ tells the two apart. It does not start the input
// frame itself, so the caller does that first and runs the interface step afterwards.
bool ScriptPlayer::apply(World& world) {
  if (failure_ || line_ >= frames_.size()) return false;
  const ScriptFrame& frame = frames_[line_];
  Input& in = input(world);
  // Touches, presses, taps, keys and the wheel belong to a line's first frame only. With a repeat
  // of 3, repeated_ is 0, 1 and 2 on the three calls, and the last two only keep the joystick set
  // and, at the end, let go of held keys.
  if (repeated_ == 0) {
    // Where to tap is looked up first: a line whose target is not on screen plays nothing.
    std::string why;
    std::optional<Vec2> tap, click;
    // The assignment inside the condition keeps the point for later; `why` is filled in by the
    // lookup. Both lookups finish before any input is written, so a failing line has no partial
    // effect.
    if (frame.tap && !(tap = screen_point_of(world, *frame.tap, why))) {
      return fail(frame, "\"" + *frame.tap + "\" is not on screen (" + why + ")");
    }
    if (frame.click && !(click = button_centre(world, *frame.click, why))) {
      return fail(frame, "no visible button \"" + *frame.click + "\" (" + why + ")");
    }
    for (const auto& t : frame.touches) in.apply_touch(t.id, t.phase, t.position);
    // Appended rather than assigned, so presses already put there for this frame survive.
    in.pressed.insert(in.pressed.end(), frame.press.begin(), frame.press.end());
    for (const auto& name : frame.buttons) {
      if (Object* o = world.find(name)) {
        // Calls the button directly, without a touch or the interface step. A name without an
        // object or without a Button is passed over, whereas a failed "tap" or "click" ends the
        // script.
        if (auto* button = o->get<Button>()) button->press();
      }
    }
    if (tap) interface_input(world).tap(*tap);
    if (click) interface_input(world).tap(*click);
    // Dereferenced without a test because known_key let only existing names through; frames built
    // by other means have to keep to that.
    if (frame.key) in.tap_key(*key_named(*frame.key));
    for (const auto& name : frame.hold) in.key_down(*key_named(name));
    if (frame.wheel) in.scroll(*frame.wheel);
  }
  // Held keys go up after the line's last frame.
  if (repeated_ + 1 >= frame.repeat) {
    for (const auto& name : frame.hold) in.key_up_next_frame(*key_named(name));
  }
  // Set on every frame of the line, not just the first.
  if (frame.joystick) in.set_joystick("Movement", *frame.joystick);
  // After the last repeat, the count returns to 0, so the next call starts the next line with its
  // one-time actions.
  if (++repeated_ >= frame.repeat) {
    repeated_ = 0;
    ++line_;
  }
  return true;
}

}  // namespace hm
