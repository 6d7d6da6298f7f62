/*
 * Draws the interface as textured quads over the picture already in the bound framebuffer, using
 * one shader and one small vertex buffer that is rewritten for each quad. init must succeed first;
 * after that draw sets the blending, program and vertex array once a frame, and the helpers rely
 * on them without setting them again. Text is rasterised by SDL_ttf into a texture, which stays in
 * texts_ until it has gone unused for a while. Positions are drawable pixels with the origin at
 * the bottom left, and text textures keep their bottom row first to match.
 */
#include "platform/sdl/ui_renderer.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>

#include "platform/core/log.hpp"
#include "platform/core/object.hpp"
#include "platform/core/world.hpp"
#include "platform/input/input.hpp"
#include "platform/input/joystick.hpp"
#include "platform/render/texture.hpp"
#include "platform/sdl/scene_renderer.hpp"
#include "platform/ui/activity_indicator.hpp"
#include "platform/ui/interface_input.hpp"
#include "platform/ui/rich_text.hpp"
#include "platform/ui/widgets.hpp"

namespace hm {
namespace {

// Maps pixels to clip space: on a screen 1280 wide, x = 0 gives -1, 640 gives 0 and 1280 gives 1.
// y is not flipped, which is why rectangles count from the bottom. The pixel position is also
// passed on for the corner rounding.
const char* kVertex = R"(#version 330 core
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
uniform vec2 u_screen;
out vec2 v_uv;
out vec2 v_pixel;
void main() {
  v_uv = a_uv;
  v_pixel = a_position;
  gl_Position = vec4(a_position / u_screen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// `outside` is the signed distance to the rounded outline, negative within it. For a 100×40
// rectangle with radius 10 and no feather, the middle of the right edge has q = (10, -10), so the
// distance is 0 and alpha is halved; half a pixel further out it reaches 0. A feather of f widens
// the fade to 1 + f pixels, and the extra width goes inwards.
const char* kFragment = R"(#version 330 core
in vec2 v_uv;
in vec2 v_pixel;
uniform sampler2D u_texture;
uniform vec4 u_color;
// A rounded rectangle in pixels (corner, size) with its corner radius and the width of its soft
// edge; both 0 draw the quad as it is.
uniform vec2 u_rect_min;
uniform vec2 u_rect_size;
uniform vec2 u_corner;
out vec4 frag_color;
void main() {
  vec4 c = texture(u_texture, v_uv) * u_color;
  if (u_corner.x > 0.0 || u_corner.y > 0.0) {
    vec2 half_size = u_rect_size * 0.5;
    vec2 q = abs(v_pixel - u_rect_min - half_size) - (half_size - u_corner.x);
    float outside = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - u_corner.x;
    c.a *= clamp((0.5 - outside) / (1.0 + u_corner.y), 0.0, 1.0);
  }
  frag_color = c;
}
)";

// The font files of fonts-dejavu-core, where Debian puts them.
const char* kFontDirs[] = {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/TTF", "/usr/share/fonts/dejavu"};

// Holds everything that changes the rasterised pixels, so a new argument that affects them must be
// added here too or stale textures will be reused. The text comes last, so a bar inside it cannot
// be taken for a separator. Colours that agree to three decimals share an entry.
std::string key_of(const std::string& s, int px, bool bold, Color c, bool rich, int wrap, int align) {
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, "%d|%d|%d|%d|%d|%.3f,%.3f,%.3f,%.3f|", px, bold ? 1 : 0, rich ? 1 : 0, wrap, align,
                static_cast<double>(c.r), static_cast<double>(c.g), static_cast<double>(c.b), static_cast<double>(c.a));
  return buffer + s;
}

// Clamps before scaling, since a colour outside 0..1 would not fit a byte; 0.5 becomes 127.5 and
// rounds to 128.
SDL_Color sdl_color(Color c) {
  auto byte = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

}  // namespace

// Needs a current GL context. It fails when the shader, the buffers or the two built-in textures
// cannot be made; missing fonts only cost the labels.
bool UiRenderer::init() {
  if (!program_.build("interface", kVertex, kFragment)) return false;
  // GL holds an error until it is read, so old ones are cleared to let the check below answer for
  // these calls alone.
  gl::flush_earlier_errors("glGenVertexArrays");
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  if (!gl::check_errors("glGenVertexArrays/glGenBuffers for the interface quad") || !vao_ || !vbo_) return false;
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // Reserves two triangles, 6 vertices of 4 floats or 96 bytes, for quad to fill. Each vertex
  // takes 16 bytes, with the position at byte 0 and the texture coordinates at byte 8; the vertex
  // array remembers this layout.
  glBufferData(GL_ARRAY_BUFFER, 6 * 4 * sizeof(float), nullptr, GL_DYNAMIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), reinterpret_cast<void*>(2 * sizeof(float)));
  glBindVertexArray(0);
  if (!gl::check_errors("glBufferData for the interface quad")) return false;

  // Plain rectangles sample this single white pixel, so the shader's multiplication leaves their
  // colour as it is and needs no untextured variant.
  const unsigned char white[4] = {255, 255, 255, 255};
  white_ = gl::upload_texture(1, 1, white, false, false);
  // The joystick's disc, with a soft rim.
  const int n = 128;
  // All bytes start at 255 and the loop changes only alpha, so the transparent texels are white
  // too and do not darken the rim when filtering mixes them in.
  std::vector<unsigned char> disc(static_cast<std::size_t>(n * n * 4), 255);
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      const float dx = (static_cast<float>(x) + 0.5f) / n - 0.5f, dy = (static_cast<float>(y) + 0.5f) / n - 0.5f;
      const float d = std::sqrt(dx * dx + dy * dy) * 2;
      // d is 1 at the rim, so (1 - d) * 64 is the distance to the rim in texels, and alpha climbs
      // from 0 to 1 over the outermost texel.
      const float alpha = std::clamp((1 - d) * n * 0.5f, 0.0f, 1.0f);
      disc[static_cast<std::size_t>((y * n + x) * 4 + 3)] = static_cast<unsigned char>(alpha * 255);
    }
  }
  disc_ = gl::upload_texture(n, n, disc.data(), false, true);
  if (!white_ || !disc_) return false;

  // If this fails, fonts cannot be opened and render_text returns null, but the quads are still
  // drawn.
  if (!TTF_WasInit() && TTF_Init() != 0) log::warning(std::string("window: text unavailable: ") + TTF_GetError());
  for (const char* dir : kFontDirs) {
    const std::filesystem::path d(dir);
    if (regular_path_.empty() && std::filesystem::exists(d / "DejaVuSans.ttf")) regular_path_ = (d / "DejaVuSans.ttf").string();
    if (bold_path_.empty() && std::filesystem::exists(d / "DejaVuSans-Bold.ttf")) bold_path_ = (d / "DejaVuSans-Bold.ttf").string();
  }
  // Each face is taken from the first directory that has it. Without a bold file, bold text uses
  // the regular one; if both paths are empty, font returns null.
  if (bold_path_.empty()) bold_path_ = regular_path_;
  return true;
}

// The GL context must still be current, so the front end resets this object before deleting the
// context. Fonts are closed before TTF_Quit, and the cache can hold null fonts from failed
// attempts.
UiRenderer::~UiRenderer() {
  for (auto& [k, t] : texts_) glDeleteTextures(1, &t.id);
  for (auto& [k, f] : fonts_) {
    if (f) TTF_CloseFont(f);
  }
  if (white_) glDeleteTextures(1, &white_);
  if (disc_) glDeleteTextures(1, &disc_);
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (TTF_WasInit()) TTF_Quit();
}

// The null entry goes in before the file is opened, so a failed size is remembered and not tried
// again on every frame. The warning appears once, whatever the number of sizes. The cache owns the
// font; callers must not close it.
TTF_Font* UiRenderer::font(int px, bool bold) {
  auto [it, fresh] = fonts_.try_emplace({px, bold}, nullptr);
  if (!fresh) return it->second;
  const std::string& path = bold ? bold_path_ : regular_path_;
  if (!path.empty()) it->second = TTF_OpenFont(path.c_str(), px);
  if (!it->second && !fonts_missing_reported_) {
    fonts_missing_reported_ = true;
    log::warning("window: no DejaVu font found (package fonts-dejavu-core); labels are not drawn");
  }
  return it->second;
}

// The radius is capped at half the shorter side: a 100×40 rectangle asked for 30 gets 20 and
// becomes a pill. u_corner has to go back to zero afterwards, because quad does not set it and the
// next plain quad would be cut to this rectangle.
void UiRenderer::rounded(const Rect& r, GLuint texture, Color color, float radius, float feather) {
  radius = std::min(radius, std::min(r.width, r.height) * 0.5f);
  program_.set("u_rect_min", Vec2{r.x, r.y});
  program_.set("u_rect_size", Vec2{r.width, r.height});
  program_.set("u_corner", Vec2{std::max(radius, 0.0f), std::max(feather, 0.0f)});
  quad(r, texture, color);
  program_.set("u_corner", Vec2{0, 0});
}

// uv0 belongs to the bottom left corner and uv1 to the top right; texture 0 means plain colour. GL
// keeps commands in order, so rewriting the buffer does not disturb quads already issued, and
// later quads cover earlier ones.
void UiRenderer::quad(const Rect& r, GLuint texture, Color color, Vec2 uv0, Vec2 uv1) {
  const float x0 = r.x, y0 = r.y, x1 = r.x + r.width, y1 = r.y + r.height;
  const float data[] = {x0, y0, uv0.x, uv0.y, x1, y0, uv1.x, uv0.y, x1, y1, uv1.x, uv1.y,
                        x0, y0, uv0.x, uv0.y, x1, y1, uv1.x, uv1.y, x0, y1, uv0.x, uv1.y};
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof data, data);
  glBindTexture(GL_TEXTURE_2D, texture ? texture : white_);
  program_.set("u_color", color);
  glDrawArrays(GL_TRIANGLES, 0, 6);
}

// Returns null when there is no font or canvas, and an entry with id 0 when the texture was
// refused, so callers check both. The entry belongs to the cache and draw may drop it in a later
// frame; use the pointer at once.
const UiRenderer::CachedText* UiRenderer::render_text(const std::string& s, int px, bool bold, Color color, bool rich,
                                                      int wrap_width, int align) {
  const std::string key = key_of(s, px, bold, color, rich, wrap_width, align);
  if (auto it = texts_.find(key); it != texts_.end()) {
    it->second.last_used = frame_;
    return &it->second;
  }
  TTF_Font* f = font(px, bold);
  if (!f) return nullptr;
  auto measure = [&](std::string_view piece) {
    int w = 0, h = 0;
    const std::string str(piece);
    TTF_SizeUTF8(f, str.c_str(), &w, &h);
    return static_cast<float>(w);
  };
  const auto lines = wrap_lines(parse_rich_text(s, color, rich), static_cast<float>(wrap_width), measure);
  const int skip = TTF_FontLineSkip(f);
  std::vector<int> widths;
  // Starts at 1, as the height below does, so that a text without visible width still gives a
  // valid surface.
  int width = 1;
  for (const auto& line : lines) {
    int w = 0;
    for (const auto& run : line.runs) w += static_cast<int>(measure(run.text));
    widths.push_back(w);
    width = std::max(width, w);
  }
  const int height = std::max(1, skip * static_cast<int>(lines.size()));
  SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (!canvas) return nullptr;
  // Starts fully transparent, so whatever no run covers lets the picture behind show through.
  SDL_FillRect(canvas, nullptr, SDL_MapRGBA(canvas->format, 255, 255, 255, 0));
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // In a canvas 100 wide, a line of 60 starts at 0, 20 or 40 for left, centre and right.
    int x = align == 0 ? 0 : (align == 1 ? (width - widths[i]) / 2 : width - widths[i]);
    for (const auto& run : lines[i].runs) {
      SDL_Surface* piece = TTF_RenderUTF8_Blended(f, run.text.c_str(), sdl_color(run.color));
      if (!piece) continue;
      // Copies colour and alpha unchanged; blending would mix the canvas's white into the smooth
      // edges of the letters.
      SDL_SetSurfaceBlendMode(piece, SDL_BLENDMODE_NONE);
      SDL_Rect to{x, static_cast<int>(i) * skip, piece->w, piece->h};
      SDL_BlitSurface(piece, nullptr, canvas, &to);
      // Advances by the measured width, the same figure that made up the line's total, so the runs
      // fill exactly the width used for alignment.
      x += static_cast<int>(measure(run.text));
      SDL_FreeSurface(piece);
    }
  }
  // Surface rows go top-down; flip them so row 0 is the bottom, as our textures are.
  std::vector<unsigned char> pixels(static_cast<std::size_t>(width * height * 4));
  SDL_LockSurface(canvas);
  for (int y = 0; y < height; ++y) {
    // A surface may pad its rows, so the source steps by pitch while the copy is packed. With a
    // height of 40, source row 0 lands in row 39.
    const auto* src = static_cast<const unsigned char*>(canvas->pixels) + static_cast<std::ptrdiff_t>(y) * canvas->pitch;
    std::copy(src, src + width * 4, pixels.begin() + static_cast<std::ptrdiff_t>((height - 1 - y) * width * 4));
  }
  SDL_UnlockSurface(canvas);
  SDL_FreeSurface(canvas);
  CachedText& cached = texts_[key];
  // A text the driver refuses keeps its entry with no texture, so it is not tried every frame.
  cached.id = gl::upload_texture(width, height, pixels.data(), false, false);
  if (cached.id) {
    // These calls act on the currently bound texture, so they depend on upload_texture leaving the
    // new one bound.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  }
  cached.width = width;
  cached.height = height;
  cached.last_used = frame_;
  return &cached;
}

// Centres plain text on the rectangle without clipping it. The colour is already in the texture,
// hence the white tint, and whole-pixel positions keep the letters sharp.
void UiRenderer::label(const std::string& s, const Rect& r, float px, Color color, bool bold) {
  const CachedText* t = render_text(s, std::max(6, static_cast<int>(std::lround(px))), bold, color, false, 0, 1);
  if (!t || !t->id) return;  // no texture: a plain quad would show a blank box
  const Rect at{std::round(r.center().x - static_cast<float>(t->width) / 2), std::round(r.center().y - static_cast<float>(t->height) / 2),
                static_cast<float>(t->width), static_cast<float>(t->height)};
  quad(at, t->id, Color::white());
}

// Alignment happens twice: render_text aligns the lines within the texture, and this places the
// texture, which is only as wide as its longest line, within the rectangle. In a rectangle 300
// wide, a centred text of 200 starts 50 in. Text taller than the rectangle sticks out equally
// above and below.
void UiRenderer::text(const Text& t, const Rect& r, float scale) {
  if (t.text.empty()) return;
  const int px = std::max(6, static_cast<int>(std::lround(t.font_size * scale)));
  const int align = t.align == TextAlign::Left ? 0 : (t.align == TextAlign::Center ? 1 : 2);
  const CachedText* c = render_text(t.text, px, t.bold, t.color, t.rich, static_cast<int>(r.width), align);
  if (!c || !c->id) return;
  const auto w = static_cast<float>(c->width), h = static_cast<float>(c->height);
  float x = r.x;
  if (align == 1) x = r.x + (r.width - w) / 2;
  if (align == 2) x = r.x + r.width - w;
  const float y = r.y + (r.height - h) / 2;
  const Rect at{std::round(x), std::round(y), w, h};
  // A soft drop shadow keeps light text readable over a bright scene; dark text sits on a light
  // backing of its own and would only blur.
  const float lightness = 0.3f * t.color.r + 0.59f * t.color.g + 0.11f * t.color.b;
  if (lightness > 0.5f) {
    // One pixel for each 18 of text size and at least one, so 36 gives 2. The black tint turns the
    // same texture into its shadow, drawn first, to the right and below.
    const float shadow = std::max(1.0f, std::round(static_cast<float>(px) / 18.0f));
    quad({at.x + shadow, at.y - shadow, w, h}, c->id, {0, 0, 0, 0.55f * t.color.a});
  }
  quad(at, c->id, {1, 1, 1, t.color.a});
}

// Covers the whole screen with an opaque backdrop. Sizes are relative to a short side of 720: at
// 1920×1080 the unit is 1.5, so the bar is 960 wide and 27 high.
void UiRenderer::loading_screen(float progress, Vec2 screen) {
  quad({0, 0, screen.x, screen.y}, 0, {0.07f, 0.09f, 0.15f, 1});
  const float unit = std::min(screen.x, screen.y) / 720.0f;
  const float bar_w = screen.x * 0.5f, bar_h = 18 * unit;
  const Rect bar{(screen.x - bar_w) / 2, screen.y * 0.42f, bar_w, bar_h};
  label("Loading…", {0, bar.y + bar_h + 20 * unit, screen.x, 60 * unit}, 40 * unit, {1, 1, 1, 1}, true);
  quad({bar.x - 3 * unit, bar.y - 3 * unit, bar.width + 6 * unit, bar.height + 6 * unit}, 0, {1, 1, 1, 0.25f});
  quad({bar.x, bar.y, bar.width * std::clamp(progress, 0.0f, 1.0f), bar.height}, 0, {1.0f, 0.8f, 0.2f, 1});
}

void UiRenderer::focus_outline(const Rect& r, bool target, Vec2 screen) {
  // A bright frame with a dark rim reads over light and dark alike; a 3D target's frame stands
  // further off its object than a button's.
  const float unit = std::max(1.0f, std::min(screen.x, screen.y) / 720.0f);
  // At unit 1 a button's frame has a gap of 4, a line of 4 and a rim of 2, reaching 10 pixels
  // beyond the rectangle; a target's reaches 14. It all lies outside, so the focused item is not
  // covered.
  const float gap = (target ? 8 : 4) * unit, line = 4 * unit, rim = 2 * unit;
  auto frame = [&](Rect f, float width, Color color) {
    quad({f.x, f.y, f.width, width}, 0, color);
    quad({f.x, f.y + f.height - width, f.width, width}, 0, color);
    quad({f.x, f.y, width, f.height}, 0, color);
    quad({f.x + f.width - width, f.y, width, f.height}, 0, color);
  };
  const Rect inner{r.x - gap, r.y - gap, r.width + 2 * gap, r.height + 2 * gap};
  frame({inner.x - line - rim, inner.y - line - rim, inner.width + 2 * (line + rim), inner.height + 2 * (line + rim)}, rim, {0, 0, 0, 0.7f});
  frame({inner.x - line, inner.y - line, inner.width + 2 * line, inner.height + 2 * line}, line, kFocusColour);
}

void UiRenderer::spinner(Vec2 screen, ActivityIndicatorStyle style) {
  const float unit = std::min(screen.x, screen.y) / 720.0f;
  const Vec2 c{screen.x / 2, screen.y * 0.25f};
  const float t = static_cast<float>(SDL_GetTicks()) / 1000.0f;
  const bool large = style == ActivityIndicatorStyle::Large || style == ActivityIndicatorStyle::InversedLarge;
  const bool inversed = style == ActivityIndicatorStyle::InversedLarge || style == ActivityIndicatorStyle::InversedSmall;
  const float r = (large ? 36.0f : 20.0f) * unit, dot = (large ? 12.0f : 7.0f) * unit;
  // Inversed: dark dots on a light disc of their own, so they read over a dark card and a
  // bright sky alike.
  if (inversed) {
    const float disc = 2 * (r + dot * 1.4f);
    quad({c.x - disc / 2, c.y - disc / 2, disc, disc}, disc_, {0.94f, 0.95f, 0.98f, 0.92f});
  }
  const Color ink = inversed ? Color{0.07f, 0.08f, 0.14f, 1} : Color{1, 1, 1, 1};
  const int dots = 10;
  for (int i = 0; i < dots; ++i) {
    const float a = 2 * std::numbers::pi_v<float> * static_cast<float>(i) / dots;
    // Each dot lags the one before by a tenth of a turn, and the bright spot runs clockwise once
    // in about 0.83 s, by the clock and not by frames. Adding 10 keeps fmod's argument positive
    // without changing the fraction: at t = 0, dot 1 gets 0.9.
    const float phase = std::fmod(t * 1.2f - static_cast<float>(i) / dots + 10.0f, 1.0f);
    quad({c.x + std::sin(a) * r - dot / 2, c.y + std::cos(a) * r - dot / 2, dot, dot}, disc_,
         {ink.r, ink.g, ink.b, 0.25f + 0.75f * phase});
  }
}

// Items are painted in list order, then the focus frame, the loading screen and the spinner, each
// over what came before. The caller binds the target framebuffer first.
void UiRenderer::draw(World& world, const std::vector<UiItem>& items, Vec2 screen, SceneRenderer& scene) {
  ++frame_;
  screen_ = screen;
  // The scene may have been drawn at a smaller size, so the viewport is set again to full pixels.
  // Without a depth test, the order of drawing alone decides what is on top.
  glViewport(0, 0, static_cast<GLsizei>(screen.x), static_cast<GLsizei>(screen.y));
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha has a factor of its own so that an opaque target stays opaque: half-transparent over 1
  // gives 0.5 + 0.5 = 1, where the colour factors would give 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  program_.use();
  program_.set("u_screen", screen);
  program_.set("u_texture", 0);
  program_.set("u_corner", Vec2{0, 0});
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_);

  Input& in = input(world);
  for (const UiItem& item : items) {
    if (item.image) {
      GLuint tex = 0;
      // Without a sprite tex stays 0, and the image becomes a plain rectangle in its colour.
      if (!item.image->sprite.empty()) tex = scene.texture(textures(world).get(item.image->sprite));
      if (item.image->corner_radius > 0 || item.image->feather > 0) {
        rounded(item.pixels, tex, item.image->color, item.image->corner_radius * item.scale, item.image->feather * item.scale);
      } else {
        quad(item.pixels, tex, item.image->color);
      }
    }
    if (item.joystick) {
      const Rect& r = item.pixels;
      const float size = std::min(r.width, r.height);
      const Rect base{r.center().x - size / 2, r.center().y - size / 2, size, size};
      // A light rim round a dark well: the stick's reach shows over bright floors and dark ones.
      quad(base, disc_, {1, 1, 1, 0.4f});
      const float well = size * 0.94f;
      quad({r.center().x - well / 2, r.center().y - well / 2, well, well}, disc_, {0.04f, 0.06f, 0.13f, 0.3f});
      // The position is read from Input, so the knob also follows keys, pads and scripts. On a
      // base of 200, a full push moves it 60 pixels.
      const Vec2 knob = r.center() + in.joystick(item.joystick->joystick_name) * (size * 0.3f);
      const float k = size * 0.42f;
      quad({knob.x - k / 2, knob.y - k / 2, k, k}, disc_, {1, 1, 1, 0.7f});
    }
    if (item.text) text(*item.text, item.pixels, item.scale);
  }
  if (auto focus = interface_input(world).highlight(world, items)) focus_outline(focus->rect, focus->target, screen);
  // The plain loading screen stands in only for a scene without one of its own (a canvas named
  // "LoadingScreen" on show), which would otherwise be hidden under it.
  const bool own_loading_screen = std::any_of(items.begin(), items.end(), [](const UiItem& item) {
    return item.canvas && item.canvas->object().name == "LoadingScreen";
  });
  if (world.loading() && !own_loading_screen) loading_screen(world.load_progress(), screen);
  if (const ActivityIndicator& busy = activity_indicator(world); busy.shown()) spinner(screen, busy.style());

  // Labels not drawn for a while (an old clock reading) give their texture back.
  for (auto it = texts_.begin(); it != texts_.end();) {
    // 120 frames are about two seconds at 60 a second. A text used in this frame has an age of 0
    // and stays.
    if (frame_ - it->second.last_used > 120) {
      glDeleteTextures(1, &it->second.id);
      it = texts_.erase(it);
    } else {
      ++it;
    }
  }
  // Unbinding keeps later vertex set-up from altering this array. Depth testing and culling stay
  // off, so whatever draws next must enable them if it needs them.
  glBindVertexArray(0);
  glDisable(GL_BLEND);
}

}  // namespace hm
