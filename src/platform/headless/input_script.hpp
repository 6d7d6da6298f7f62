#pragma once
// Scripted input for support, bug reports and tests: a JSON-lines file, one line per frame.
//
//   {"joystick": [0, 1], "repeat": 120}
//   {"touches": [{"id": 0, "phase": "began", "x": 400, "y": 300}]}
//   {"touches": [{"id": 0, "phase": "moved", "x": 400, "y": 500}]}
//   {"touches": [{"id": 0, "phase": "ended"}], "press": ["jump"], "buttons": ["Jump_Joy"]}
//   {"click": "Play_Button"}
//   {"tap": "L4"}
//   {"key": "escape"}
//   {"wheel": 2}
//   {"hold": ["right", "plus"], "repeat": 30}
//
// Keys, all optional: "joystick" [x, y] (held until changed), "touches" (finger events of that
// frame, pixels from the bottom left), "press" (shortcut buttons such as "jump", "pause"),
// "buttons" (interface buttons pressed by object name, bypassing the touch), "tap" (a real
// touch, began then ended a frame later, where the main camera sees the named 3D object),
// "click" (the same at the centre of the visible button of that object name or operation),
// "key" (a key pressed for one frame, through the window's own key path; the names are those
// of platform/input/keys.hpp), "hold" (keys held down for every frame of the line and let go
// after it, as a player holds them), "wheel" (mouse wheel notches, up positive, from -100 to
// 100, through the window's own wheel path: a pinch on the map, nothing elsewhere), "repeat"
// (the line stands for that many frames; default 1).
// Blank lines and lines starting with '#' are skipped.
//
// Where to tap or click is looked up when the line is played (platform/headless/touch_targets):
// a name that is not on screen then stops the player with a failure naming the line.
//
// A touch "id" is a whole number from 0 to 2147483647 and "repeat" one from 1 to 2147483647
// (3.0 counts as 3); every other number must fit a float. Nothing out of range is converted:
// the whole text is read and checked first, and its first fault is the error, "file:line: …".
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/core/math.hpp"
#include "platform/input/input.hpp"

namespace hm {

struct ScriptedTouch {
  int id = 0;
  TouchPhase phase = TouchPhase::Began;
  Vec2 position{0, 0};
};

struct ScriptFrame {
  std::optional<Vec2> joystick;
  std::vector<ScriptedTouch> touches;
  std::vector<std::string> press;
  std::vector<std::string> buttons;
  // A real touch (began, then ended a frame later) where the main camera sees the named 3D
  // object, or at the centre of the visible button of that object or operation name; and a key
  // press by name ("escape", "enter", "up", …) through the desktop key mapping.
  std::optional<std::string> tap;
  std::optional<std::string> click;
  std::optional<std::string> key;
  // Keys held down for the line's frames and let go after them; wheel notches (up positive).
  std::vector<std::string> hold;
  std::optional<float> wheel;
  int repeat = 1;
  std::string where;  // "script.jsonl:4", for messages
};

struct ScriptError {
  std::string message;  // "script.jsonl:4: …"
};

std::variant<std::vector<ScriptFrame>, ScriptError> parse_input_script(const std::string& text,
                                                                        const std::string& file_name);
std::variant<std::vector<ScriptFrame>, ScriptError> load_input_script(const std::filesystem::path& file);

// Plays a parsed script into a World's input, one frame at a time.
class ScriptPlayer {
public:
  explicit ScriptPlayer(std::vector<ScriptFrame> frames) : frames_(std::move(frames)) {}
  // Writes the input of the next frame; false once the script is used up (the joystick keeps
  // its last position).
  bool apply(World& world);
  // Why the player stopped early: a tap or click whose target was not on screen.
  const std::optional<ScriptError>& failure() const { return failure_; }

private:
  bool fail(const ScriptFrame& frame, const std::string& what);
  std::vector<ScriptFrame> frames_;
  std::size_t line_ = 0;
  int repeated_ = 0;
  std::optional<ScriptError> failure_;
};

}  // namespace hm
