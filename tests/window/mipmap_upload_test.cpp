// Smooth textures get their smaller levels made on the CPU: each texel the rounded average of
// the 2 × 2 above it (an odd edge's last texel counted twice), down to 1 × 1.
#ifdef HM_HAS_WINDOW
#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/core/log.hpp"
#include "platform/sdl/gl_util.hpp"

namespace {

class MipmapUpload : public ::testing::Test {
protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY: the OpenGL tests run under Xvfb";
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    window_ = SDL_CreateWindow("mipmaps", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(window_, nullptr) << SDL_GetError();
    context_ = SDL_GL_CreateContext(window_);
    ASSERT_NE(context_, nullptr) << SDL_GetError();
  }
  void TearDown() override {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
  }

  // The texels of one level (RGBA), or nothing when the level is not there.
  static std::vector<unsigned char> level(GLuint texture, int lod, int& width, int& height) {
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, lod, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, lod, GL_TEXTURE_HEIGHT, &height);
    if (width == 0 || height == 0) return {};
    std::vector<unsigned char> texels(static_cast<std::size_t>(width * height * 4));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, lod, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    return texels;
  }

  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
};

TEST_F(MipmapUpload, EachLevelAveragesTheOneAboveDownToOneTexel) {
  // 5 × 2, red rising along the row, green 0 on the lower row and 200 on the upper one.
  const int w = 5, h = 2;
  std::vector<unsigned char> rgba;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) rgba.insert(rgba.end(), {static_cast<unsigned char>(x * 50), static_cast<unsigned char>(y * 200), 9, 255});
  }
  const GLuint texture = hm::gl::upload_texture(w, h, rgba.data(), true, true);
  ASSERT_NE(texture, 0u);
  int lw = 0, lh = 0;
  // Level 1 is 2 × 1: texels (0,1) and (2,3) of each row; the odd fifth column is left out.
  std::vector<unsigned char> one = level(texture, 1, lw, lh);
  ASSERT_EQ(lw, 2);
  ASSERT_EQ(lh, 1);
  EXPECT_EQ(std::vector<unsigned char>(one.begin(), one.end()),
            (std::vector<unsigned char>{25, 100, 9, 255, 125, 100, 9, 255}));
  // Level 2 is 1 × 1, the average of level 1's two texels (rounded).
  std::vector<unsigned char> two = level(texture, 2, lw, lh);
  ASSERT_EQ(lw, 1);
  ASSERT_EQ(lh, 1);
  EXPECT_EQ(two, (std::vector<unsigned char>{75, 100, 9, 255}));
  // And no level beyond.
  EXPECT_TRUE(level(texture, 3, lw, lh).empty());
  glDeleteTextures(1, &texture);
}

}  // namespace
#endif
