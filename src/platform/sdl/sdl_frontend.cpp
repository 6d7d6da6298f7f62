#include "platform/sdl/sdl_frontend.hpp"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <future>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/audio.hpp"
#include "platform/core/log.hpp"
#include "platform/core/object.hpp"
#include "platform/core/world.hpp"
#include "platform/input/desktop_input.hpp"
#include "platform/input/input.hpp"
#include "platform/input/joystick.hpp"
#include "platform/sdl/frame_target.hpp"
#include "platform/sdl/gl_util.hpp"
#include "platform/sdl/mixer_device.hpp"
#include "platform/sdl/scene_renderer.hpp"
#include "platform/sdl/screenshot.hpp"
#include "platform/sdl/ui_renderer.hpp"
#include "platform/ui/interface_input.hpp"
#include "platform/ui/ui_tree.hpp"

namespace hm {
namespace {

constexpr float kStickDeadZone = 0.2f;

// The keys the game answers (platform/input/keys.hpp); what they do is decided in the interface
// step, the same for a script's keys. By position on the keyboard, as games go, so WASD lie
// under the same fingers on every layout.
std::optional<Key> key_of(SDL_Scancode key) {
  switch (key) {
    case SDL_SCANCODE_ESCAPE: return Key::Escape;
    case SDL_SCANCODE_RETURN: return Key::Enter;
    case SDL_SCANCODE_KP_ENTER: return Key::KeypadEnter;
    case SDL_SCANCODE_SPACE: return Key::Space;
    case SDL_SCANCODE_UP: return Key::Up;
    case SDL_SCANCODE_DOWN: return Key::Down;
    case SDL_SCANCODE_LEFT: return Key::Left;
    case SDL_SCANCODE_RIGHT: return Key::Right;
    case SDL_SCANCODE_W: return Key::W;
    case SDL_SCANCODE_A: return Key::A;
    case SDL_SCANCODE_S: return Key::S;
    case SDL_SCANCODE_D: return Key::D;
    case SDL_SCANCODE_T: return Key::T;
    case SDL_SCANCODE_Q: return Key::Q;
    case SDL_SCANCODE_AC_BACK: return Key::Back;
    case SDL_SCANCODE_1: case SDL_SCANCODE_KP_1: return Key::Digit1;
    case SDL_SCANCODE_2: case SDL_SCANCODE_KP_2: return Key::Digit2;
    case SDL_SCANCODE_3: case SDL_SCANCODE_KP_3: return Key::Digit3;
    case SDL_SCANCODE_4: case SDL_SCANCODE_KP_4: return Key::Digit4;
    case SDL_SCANCODE_C: return Key::C;
    default: return std::nullopt;
  }
}

// + and − by what the key says rather than where it sits: they lie elsewhere on every layout.
// The = key is + without shift on US keyboards.
std::optional<Key> key_of(const SDL_Keysym& key) {
  switch (key.sym) {
    case SDLK_PLUS: case SDLK_EQUALS: return Key::Plus;
    case SDLK_MINUS: return Key::Minus;
    case SDLK_KP_PLUS: return Key::KeypadPlus;
    case SDLK_KP_MINUS: return Key::KeypadMinus;
    default: break;
  }
  switch (key.scancode) {
    case SDL_SCANCODE_KP_PLUS: return Key::KeypadPlus;
    case SDL_SCANCODE_KP_MINUS: return Key::KeypadMinus;
    default: return key_of(key.scancode);
  }
}

std::optional<Key> key_of_pad(Uint8 button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return Key::PadA;
    case SDL_CONTROLLER_BUTTON_Y: return Key::PadY;
    case SDL_CONTROLLER_BUTTON_START: return Key::PadStart;
    case SDL_CONTROLLER_BUTTON_BACK: return Key::PadBack;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return Key::PadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return Key::PadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return Key::PadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return Key::PadRight;
    default: return std::nullopt;
  }
}

class SdlFrontEnd final : public FrontEnd {
public:
  ~SdlFrontEnd() override;
  bool open(const WindowOptions& options);

  bool begin_frame(World& world) override;
  void finish_input(World& world) override;
  float frame_delta() override { return delta_; }
  void end_frame(World& world) override;
  bool save_screenshot(const std::filesystem::path& file) override;

private:
  Vec2 to_pixels(int x, int y) const;
  void handle(const SDL_Event& e, Input& in);
  // The app is away while its window is minimised or hidden, as a phone app is in the background:
  // the World hears of it once when it goes away and once when it comes back (on_app_pause).
  // Losing the focus alone is not away: the game stays in view (a second monitor, another
  // window on top), and a rewarded video must not stop counting down while the player watches it.
  void note_app_pause(const SDL_Event& e, World& world);
  void drive_joysticks(Input& in, const std::vector<UiItem>& items, const InterfaceInput::KeySteering& keys);
  void hold_joystick(Input& in, const std::string& name, Vec2 v, bool gripped);
  Vec2 stick() const;

  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  std::unique_ptr<SceneRenderer> scene_;
  std::unique_ptr<UiRenderer> ui_;
  std::shared_ptr<MixerDevice> mixer_;
  // The sound device being opened on a thread of its own (probing the sound cards can take a
  // tenth of a second): the first frames are drawn meanwhile, and the device joins the Audio
  // state when it is there, which starts what already plays.
  std::future<std::unique_ptr<MixerDevice>> mixer_opening_;
  std::string mixer_note_;
  void collect_mixer(bool wait);
  FrameTarget target_;
  int samples_ = 0;
  bool fxaa_ = false;
  float render_scale_ = 1;
  World* audio_world_ = nullptr;
  TouchSynthesizer touches_;
  std::map<const Joystick*, JoystickGrip> grips_;
  std::set<std::string> held_sticks_;  // joysticks the devices moved last frame
  std::unordered_map<SDL_JoystickID, SDL_GameController*> pads_;
  Vec2 drawable_{1280, 720};
  Vec2 window_points_{1280, 720};
  Uint64 last_counter_ = 0;
  Uint64 first_counter_ = 0;
  float delta_ = 1.0f / 60.0f;
  long frames_ = 0;
  bool has_frame_ = false;
  bool app_away_ = false;
};

SdlFrontEnd::~SdlFrontEnd() {
  if (frames_ > 1 && first_counter_) {
    const double seconds = static_cast<double>(SDL_GetPerformanceCounter() - first_counter_) /
                           static_cast<double>(SDL_GetPerformanceFrequency());
    char line[128];
    std::snprintf(line, sizeof line, "window: %ld frames in %.2f s (%.1f fps)", frames_, seconds,
                  seconds > 0 ? static_cast<double>(frames_) / seconds : 0.0);
    log::info(line);
  }
  // The World may already be gone: it holds the device weakly and goes silent by itself.
  collect_mixer(true);
  mixer_.reset();
  for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
  if (context_) {
    ui_.reset();
    scene_.reset();
    target_.release();
    SDL_GL_DeleteContext(context_);
  }
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
}

bool SdlFrontEnd::open(const WindowOptions& options) {
  // Touches arrive as touches only; the mouse is made a finger by us, once.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // With neither an X nor a Wayland display the video drivers' own libraries print lines of
  // their own before failing; say it once, plainly. SDL_VIDEODRIVER still picks any driver.
  if (!SDL_getenv("DISPLAY") && !SDL_getenv("WAYLAND_DISPLAY") && !SDL_getenv("SDL_VIDEODRIVER")) {
    log::error("window: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); use --headless to run without one");
    return false;
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    log::error(std::string("window: no display (") + SDL_GetError() + "); use --headless to run without one");
    return false;
  }
  // Without a display SDL falls back to drawing off screen, which no player would see: that only
  // when asked for by name (SDL_VIDEODRIVER=offscreen, for pictures without a display).
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked)) {
    log::error("window: no display; use --headless to run without one");
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) log::info(std::string("window: no gamepads (") + SDL_GetError() + ")");
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
#ifndef NDEBUG
  // A debug context reports through KHR_debug what the driver finds wrong (see gl_util.hpp).
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_DEBUG_FLAG);
#endif
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow("Hedra Maze", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width, options.height, flags);
  if (!window_) {
    log::error(std::string("window: cannot open a window (") + SDL_GetError() + ")");
    return false;
  }
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) {
    log::error(std::string("window: no OpenGL 3.3 core context (") + SDL_GetError() + ")");
    return false;
  }
  if (SDL_GL_SetSwapInterval(options.vsync ? 1 : 0) != 0 && options.vsync) {
    log::info("window: vsync unavailable; drawing unpaced");
  }
  gl::install_debug_output();
  scene_ = std::make_unique<SceneRenderer>();
  ui_ = std::make_unique<UiRenderer>();
  if (!scene_->init() || !ui_->init()) {
    log::error("window: the drawing could not be set up (see above); use --headless to run without a window");
    return false;
  }
  const std::string renderer = gl::string_of(GL_RENDERER);
  // Smooth edges at the least cost for the look: multisampling on a graphics card, the FXAA pass
  // with a software renderer, where each sample is paid in full (docs/rendering.md has figures).
  const bool software = renderer.find("llvmpipe") != std::string::npos || renderer.find("softpipe") != std::string::npos;
  AntiAliasing aa = options.antialiasing;
  if (aa == AntiAliasing::Auto) aa = software ? AntiAliasing::Fxaa : AntiAliasing::Msaa;
  GLint max_samples = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &max_samples);
  samples_ = aa == AntiAliasing::Msaa ? std::clamp(options.multisample, 0, static_cast<int>(max_samples)) : 0;
  fxaa_ = aa == AntiAliasing::Fxaa;
  render_scale_ = std::clamp(options.render_scale, kMinRenderScale, kMaxRenderScale);
  if (!(render_scale_ >= kMinRenderScale)) render_scale_ = 1;  // not a number
  // Floors seen at a slant stay sharp with anisotropic filtering; llvmpipe offers it, but there
  // it cost about as much as the rest of the frame.
  const float anisotropy = gl::set_anisotropy(software ? 1.0f : 8.0f);
  std::string frame = samples_ ? std::to_string(samples_) + "x multisampling" : (fxaa_ ? "FXAA" : "no anti-aliasing");
  if (anisotropy > 1) frame += ", " + std::to_string(static_cast<int>(anisotropy)) + "x anisotropic filtering";
  if (render_scale_ < 1) frame += ", 3D at " + std::to_string(static_cast<int>(std::lround(render_scale_ * 100))) + "%";
  log::info("window: OpenGL " + gl::string_of(GL_VERSION) + " on " + renderer + " (" + driver + ", " + frame + ")");
  mixer_opening_ = std::async(std::launch::async, [this] {
    auto device = MixerDevice::open(mixer_note_);
    // SDL keeps its error text per thread; a thread it did not start must free its own.
    SDL_TLSCleanup();
    return device;
  });
  SDL_GameControllerEventState(SDL_ENABLE);
  last_counter_ = first_counter_ = SDL_GetPerformanceCounter();
  return true;
}

Vec2 SdlFrontEnd::to_pixels(int x, int y) const {
  // Window points, origin top left → drawable pixels, origin bottom left.
  const float sx = window_points_.x > 0 ? drawable_.x / window_points_.x : 1.0f;
  const float sy = window_points_.y > 0 ? drawable_.y / window_points_.y : 1.0f;
  return {static_cast<float>(x) * sx, drawable_.y - static_cast<float>(y) * sy};
}

Vec2 SdlFrontEnd::stick() const {
  for (const auto& [id, pad] : pads_) {
    const Vec2 raw{static_cast<float>(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX)) / 32767.0f,
                   static_cast<float>(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY)) / 32767.0f};
    const Vec2 v = joystick_from_stick(glm::clamp(raw, Vec2{-1, -1}, Vec2{1, 1}), kStickDeadZone);
    if (v != Vec2{0, 0}) return v;
  }
  return {0, 0};
}

void SdlFrontEnd::handle(const SDL_Event& e, Input& in) {
  switch (e.type) {
    case SDL_KEYDOWN: {
      if (e.key.repeat) break;
      if (auto key = key_of(e.key.keysym)) in.key_down(*key);
      if (e.key.keysym.sym == SDLK_F11) {
        const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
        SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
      }
      break;
    }
    case SDL_KEYUP:
      if (auto key = key_of(e.key.keysym)) in.key_up(*key);
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      if (e.button.button == SDL_BUTTON_LEFT) touches_.mouse_down(to_pixels(e.button.x, e.button.y));
      if (e.button.button == SDL_BUTTON_RIGHT) touches_.right_down(to_pixels(e.button.x, e.button.y));
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      if (e.button.button == SDL_BUTTON_LEFT) touches_.mouse_up(to_pixels(e.button.x, e.button.y));
      if (e.button.button == SDL_BUTTON_RIGHT) touches_.right_up(to_pixels(e.button.x, e.button.y));
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      touches_.mouse_move(to_pixels(e.motion.x, e.motion.y));
      break;
    case SDL_MOUSEWHEEL: {
      // To the interface step, like a key: it pinches a view that pans and zooms and does
      // nothing elsewhere. A smooth wheel or a touchpad's two-finger scroll gives fractions.
      if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
      const float notches = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.preciseY : e.wheel.preciseY;
      if (std::isfinite(notches)) in.scroll(notches);
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Every finger of a touch screen is a touch of its own, so two fingers are a pinch as on
      // a phone; SDL's own gesture events (SDL_MULTIGESTURE) come from these same fingers and
      // would count the pinch twice.
      const Vec2 p{e.tfinger.x * drawable_.x, (1.0f - e.tfinger.y) * drawable_.y};
      if (e.type == SDL_FINGERDOWN) touches_.finger_down(e.tfinger.fingerId, p);
      if (e.type == SDL_FINGERMOTION) touches_.finger_move(e.tfinger.fingerId, p);
      if (e.type == SDL_FINGERUP) touches_.finger_up(e.tfinger.fingerId, p);
      break;
    }
    case SDL_CONTROLLERDEVICEADDED:
      if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
        pads_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
        log::info(std::string("window: gamepad \"") + (SDL_GameControllerName(pad) ? SDL_GameControllerName(pad) : "?") + "\" connected");
      }
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (auto it = pads_.find(e.cdevice.which); it != pads_.end()) {
        SDL_GameControllerClose(it->second);
        pads_.erase(it);
      }
      break;
    case SDL_CONTROLLERBUTTONDOWN:
      if (auto key = key_of_pad(e.cbutton.button)) in.key_down(*key);
      break;
    case SDL_CONTROLLERBUTTONUP:
      if (auto key = key_of_pad(e.cbutton.button)) in.key_up(*key);
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        touches_.cancel_all();
        in.release_keys();
        for (auto& [j, grip] : grips_) grip.release();
      }
      break;
    default:
      break;
  }
}

void SdlFrontEnd::note_app_pause(const SDL_Event& e, World& world) {
  if (e.type != SDL_WINDOWEVENT) return;
  bool away = app_away_;
  switch (e.window.event) {
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN:
      away = true;
      break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_MAXIMIZED:
      away = (SDL_GetWindowFlags(window_) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0;
      break;
    default:
      return;
  }
  if (away == app_away_) return;
  app_away_ = away;
  world.app_paused(away);
}

void SdlFrontEnd::drive_joysticks(Input& in, const std::vector<UiItem>& items, const InterfaceInput::KeySteering& keys) {
  const Vec2 from_keys = keys.keyboard;
  Vec2 from_pad = stick();
  if (from_pad == Vec2{0, 0}) from_pad = keys.dpad;
  std::vector<std::string> driven;
  std::map<const Joystick*, JoystickGrip> still;
  for (const UiItem& item : items) {
    if (!item.joystick) continue;
    JoystickGrip& grip = grips_[item.joystick];
    const auto touch = grip.update(in.touches, item.pixels);
    Vec2 v = combine_joystick(touch, from_pad, from_keys);
    if (glm::length(v) < item.joystick->dead_zone) v = {0, 0};
    hold_joystick(in, item.joystick->joystick_name, v, touch.has_value());
    driven.push_back(item.joystick->joystick_name);
    still[item.joystick] = grip;
  }
  grips_ = std::move(still);
  // The movement control also answers keys and pads while it is not on screen.
  if (std::find(driven.begin(), driven.end(), "Movement") == driven.end() && in.has_joystick("Movement")) {
    hold_joystick(in, "Movement", combine_joystick(std::nullopt, from_pad, from_keys), false);
  }
}

// A stick the devices leave alone keeps what a script or the bot set this frame; once the
// devices moved it, they also bring it back to the centre when they let go.
void SdlFrontEnd::hold_joystick(Input& in, const std::string& name, Vec2 v, bool gripped) {
  const bool moved = gripped || v != Vec2{0, 0};
  if (moved || held_sticks_.contains(name)) in.set_joystick(name, v);
  if (moved) {
    held_sticks_.insert(name);
  } else {
    held_sticks_.erase(name);
  }
}

void SdlFrontEnd::collect_mixer(bool wait) {
  if (!mixer_opening_.valid()) return;
  if (!wait && mixer_opening_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
  mixer_ = mixer_opening_.get();
  if (!mixer_note_.empty()) log::info(mixer_note_);
  audio_world_ = nullptr;  // hand the device to the Audio state at the next frame
}

bool SdlFrontEnd::begin_frame(World& world) {
  collect_mixer(false);
  if (audio_world_ != &world) {
    audio_world_ = &world;
    audio(world).set_device(mixer_);
  }
  const Uint64 now = SDL_GetPerformanceCounter();
  delta_ = std::clamp(static_cast<float>(static_cast<double>(now - last_counter_) / static_cast<double>(SDL_GetPerformanceFrequency())),
                      0.0001f, 0.25f);
  if (frames_ == 0) delta_ = 1.0f / 60.0f;
  last_counter_ = now;

  int dw = 0, dh = 0, ww = 0, wh = 0;
  SDL_GL_GetDrawableSize(window_, &dw, &dh);
  SDL_GetWindowSize(window_, &ww, &wh);
  drawable_ = {static_cast<float>(std::max(1, dw)), static_cast<float>(std::max(1, dh))};
  window_points_ = {static_cast<float>(std::max(1, ww)), static_cast<float>(std::max(1, wh))};

  Input& in = input(world);
  in.begin_frame();
  in.screen_size = drawable_;
  SDL_Event e;
  bool keep_going = true;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT) keep_going = false;
    handle(e, in);
    note_app_pause(e, world);
  }
  touches_.write_frame(in);
  return keep_going;
}

void SdlFrontEnd::finish_input(World& world) {
  Input& in = input(world);
  interface_input_step(world);
  drive_joysticks(in, collect_ui(world, drawable_), interface_input(world).key_steering(in));
}

void SdlFrontEnd::end_frame(World& world) {
  const int w = static_cast<int>(drawable_.x), h = static_cast<int>(drawable_.y);
  // Without frame buffers of our own (the driver refused them) the frame is drawn straight into
  // the window at full size: no smooth edges and no screenshots, but the game goes on.
  const bool own_target = target_.prepare(layout_for(w, h, render_scale_, samples_, fxaa_));
  const FrameLayout& layout = target_.layout();
  // The scene may be drawn smaller and stretched; input, picking and the interface stay in the
  // window's pixels (the camera's picture has the same shape at either size).
  const Vec2 scene_size = own_target ? Vec2{static_cast<float>(layout.scene_width), static_cast<float>(layout.scene_height)} : drawable_;
  if (own_target) {
    target_.begin_scene();
  } else {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  scene_->draw(world, scene_size);
  if (own_target) target_.finish_scene();
  ui_->draw(world, collect_ui(world, drawable_), drawable_, *scene_);
  if (own_target) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target_.picture());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  SDL_GL_SwapWindow(window_);
  has_frame_ = own_target;
  ++frames_;
}

bool SdlFrontEnd::save_screenshot(const std::filesystem::path& file) {
  if (!has_frame_) {
    log::error(frames_ > 0 ? "screenshot: the last frame went straight to the window and cannot be read back"
                           : "screenshot: no frame has been drawn yet");
    return false;
  }
  const int w = target_.layout().width, h = target_.layout().height;
  std::vector<unsigned char> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, target_.picture());
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  return write_png(file, w, h, std::move(pixels));
}

}  // namespace

std::unique_ptr<FrontEnd> open_window(const WindowOptions& options) {
  auto front = std::make_unique<SdlFrontEnd>();
  if (!front->open(options)) return nullptr;
  return front;
}

}  // namespace hm
