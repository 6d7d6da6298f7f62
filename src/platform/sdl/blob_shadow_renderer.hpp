#pragma once
// Draws the blob shadows (platform/render/shadow_blobs.hpp) of one frame: every disc in one
// draw, after the opaque surfaces, depth tested against them and not written, darkening what is
// below (the colour times one minus the disc's darkness) and fading into the fog as the
// surfaces do.
#include <epoxy/gl.h>

#include <vector>

#include "platform/render/light.hpp"
#include "platform/render/shadow_blobs.hpp"
#include "platform/sdl/gl_util.hpp"

namespace hm {

class BlobShadowRenderer {
public:
  BlobShadowRenderer() = default;
  BlobShadowRenderer(const BlobShadowRenderer&) = delete;
  BlobShadowRenderer& operator=(const BlobShadowRenderer&) = delete;
  ~BlobShadowRenderer();
  // False when its program or buffers cannot be made; the scene is then drawn without shadows.
  bool init();
  // The frame's discs, once before the cameras draw.
  void upload(const std::vector<ShadowBlob>& blobs);
  // Over what the camera drew so far; nothing when there are no discs.
  void draw(const Mat4& view_projection, Vec3 camera_position, const Fog& fog);
  bool empty() const { return vertex_count_ == 0; }

private:
  gl::Program program_;
  GLuint vao_ = 0, vbo_ = 0;
  GLint u_view_projection_ = -1, u_camera_position_ = -1, u_fog_scale_ = -1, u_fog_offset_ = -1;
  GLsizei vertex_count_ = 0;
  std::vector<float> data_;
};

}  // namespace hm
