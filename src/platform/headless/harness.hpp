#pragma once
// The headless test bed: one World on an in-memory (or given) preference store, stepped with a
// fixed frame delta, with input injected the way a player's fingers and joystick would give it.
// Everything a test reads — texts and colours of labels, the store, the log — is read from here.
// Each frame's input goes through the interface step (platform/ui/interface_input.hpp) as in
// the app: touches press buttons, keys move the keyboard focus.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/world.hpp"
#include "platform/input/input.hpp"
#include "platform/prefs/preferences.hpp"
#include "platform/ui/widgets.hpp"

namespace hm {

class Harness {
public:
  static constexpr float kDefaultFrameDelta = 1.0f / 60.0f;

  // A fresh in-memory store.
  Harness();
  // A store that the test owns, so it can outlive this harness (a restart of the app).
  explicit Harness(Preferences& prefs);
  ~Harness();

  World& world() { return *world_; }
  Preferences& prefs() { return *prefs_; }
  Input& input() { return hm::input(*world_); }

  float frame_delta = kDefaultFrameDelta;

  // Frames
  void step(int frames = 1);
  void step_seconds(float seconds);  // whole frames covering at least that much unscaled time
  bool step_until(const std::function<bool()>& condition, int max_frames);

  // Scenes: registers a builder under a build index and name and loads it now.
  void load(int build_index, std::string name, SceneBuilder build);

  // Input for the next frame
  void set_joystick(std::string_view name, Vec2 position);
  void touch_begin(int id, Vec2 position);
  void touch_move(int id, Vec2 position);
  void touch_end(int id);
  void press(std::string_view button);
  void key(Key key);  // down this frame, up the next, through the keys' own path
  // Called each frame after the harness's own input and before the interface step, where the
  // app plays a script or the bot.
  std::function<void(World&)> automation;

  // Reading
  Object* object(std::string_view name) const;  // active or not
  std::optional<std::string> text_of(std::string_view object_name) const;
  std::optional<Color> color_of(std::string_view object_name) const;
  bool press_button(std::string_view object_name);  // false if no live button of that name

private:
  struct TouchOp {
    int id;
    TouchPhase phase;
    Vec2 position;
  };
  void apply_input();

  std::unique_ptr<Preferences> own_prefs_;
  Preferences* prefs_;
  std::unique_ptr<World> world_;
  std::vector<TouchOp> touch_ops_;
  std::vector<std::string> presses_;
  std::vector<Key> keys_;
};

}  // namespace hm
