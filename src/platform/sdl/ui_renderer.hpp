#pragma once
// Draws the interface over the scene: images (sprite × tint, or a plain rectangle, with rounded or
// soft edges where they ask for them), text labels with SDL2_ttf (rich text, line breaks,
// wrapping inside their rectangle, a soft shadow so they read over any scene), on-screen
// joysticks, the keyboard focus outline, the loading screen and the activity indicator.
#include <SDL_ttf.h>
#include <epoxy/gl.h>

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/fwd.hpp"
#include "platform/ui/ui_tree.hpp"
#include "platform/sdl/gl_util.hpp"
#include "platform/ui/activity_indicator.hpp"

namespace hm {

class SceneRenderer;
class Text;

class UiRenderer {
public:
  // The colour of the keyboard focus outline (tests look for it in screenshots).
  static constexpr Color kFocusColour{1.0f, 0.82f, 0.1f, 1.0f};
  bool init();
  ~UiRenderer();
  void draw(World& world, const std::vector<UiItem>& items, Vec2 screen, SceneRenderer& scene);

private:
  struct CachedText {
    GLuint id = 0;
    int width = 0, height = 0;
    long last_used = 0;
  };
  void quad(const Rect& r, GLuint texture, Color color, Vec2 uv0 = {0, 0}, Vec2 uv1 = {1, 1});
  // The quad cut to a rounded rectangle (radius and soft edge in pixels).
  void rounded(const Rect& r, GLuint texture, Color color, float radius, float feather);
  void text(const Text& label, const Rect& r, float scale);
  void label(const std::string& s, const Rect& r, float px, Color color, bool bold);
  const CachedText* render_text(const std::string& s, int px, bool bold, Color color, bool rich, int wrap_width, int align);
  TTF_Font* font(int px, bool bold);
  void loading_screen(float progress, Vec2 screen);
  void spinner(Vec2 screen, ActivityIndicatorStyle style);
  void focus_outline(const Rect& r, bool target, Vec2 screen);

  gl::Program program_;
  GLuint vao_ = 0, vbo_ = 0;
  GLuint white_ = 0, disc_ = 0;
  Vec2 screen_{1, 1};
  std::map<std::pair<int, bool>, TTF_Font*> fonts_;
  std::string regular_path_, bold_path_;
  bool fonts_missing_reported_ = false;
  std::unordered_map<std::string, CachedText> texts_;
  long frame_ = 0;
};

}  // namespace hm
