/*
 * Turns the frame's blobs into one vertex buffer of flat squares and lets the fragment shader
 * shape each into a soft disc. init() comes first, then one upload() a frame; every draw() after
 * it reuses the same vertices with its own camera. vertex_count_ links the two: at zero, draw()
 * leaves the GL state untouched.
 */
#include "platform/sdl/blob_shadow_renderer.hpp"

#include <algorithm>

#include <glm/gtc/type_ptr.hpp>

namespace hm {
namespace {

const char* kVertex = R"(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_disc;  // offset from the centre in radii (x, y), darkness
uniform mat4 u_view_projection;
out vec3 v_disc;
out vec3 v_world;
void main() {
  v_disc = a_disc;
  v_world = a_position;
  gl_Position = u_view_projection * vec4(a_position, 1.0);
}
)";

// Full darkness reaches out to 0.3 of the radius and fades to nothing at 1.0, so the square's
// corners, about 1.41 radii out, stay clear.
const char* kFragment = R"(#version 330 core
in vec3 v_disc;
in vec3 v_world;
uniform vec3 u_camera_position;
uniform float u_fog_scale;
uniform float u_fog_offset;
out vec4 frag_color;
void main() {
  float d = length(v_disc.xy);
  float dark = v_disc.z * (1.0 - smoothstep(0.3, 1.0, d));
  // The fogged surface below keeps less of its own colour, so less of the shadow.
  dark *= 1.0 - clamp(length(u_camera_position - v_world) * u_fog_scale + u_fog_offset, 0.0, 1.0);
  frag_color = vec4(0.0, 0.0, 0.0, dark);
}
)";

constexpr float kLift = 0.01f;  // above the surface, with a polygon offset on top

}  // namespace

// The GL context must still be current here.
BlobShadowRenderer::~BlobShadowRenderer() {
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool BlobShadowRenderer::init() {
  if (!program_.build("shadow", kVertex, kFragment)) return false;
  u_view_projection_ = program_.location("u_view_projection");
  u_camera_position_ = program_.location("u_camera_position");
  u_fog_scale_ = program_.location("u_fog_scale");
  u_fog_offset_ = program_.location("u_fog_offset");
  gl::flush_earlier_errors("glGenVertexArrays");
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  if (!gl::check_errors("glGenVertexArrays/glGenBuffers for the shadows") || !vao_ || !vbo_) return false;
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
  glEnableVertexAttribArray(1);
  // Six floats a vertex: position at byte 0, disc data at byte 12, stride 24. The vertex array
  // remembers vbo_, so draw() binds only the array.
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
  glBindVertexArray(0);
  return true;
}

void BlobShadowRenderer::upload(const std::vector<ShadowBlob>& blobs) {
  // Reset first, so a frame without blobs does not redraw the last one's.
  vertex_count_ = 0;
  if (!vao_ || blobs.empty()) return;
  data_.clear();
  for (const ShadowBlob& b : blobs) {
    const float y = b.centre.y + kLift;
    const auto corner = [&](float x, float z) {
      // The radius must not be zero. Offsets are measured from the true centre, so clipping cuts
      // the disc instead of squeezing it: with centre 2 and radius 0.5, an edge clipped to 2.25
      // gets offset 0.5, not 1.
      data_.insert(data_.end(), {x, y, z, (x - b.centre.x) / b.radius, (z - b.centre.z) / b.radius, b.strength});
    };
    // Wound clockwise seen from above, like our meshes' fronts.
    corner(b.min.x, b.min.y);
    corner(b.min.x, b.max.y);
    corner(b.max.x, b.max.y);
    corner(b.min.x, b.min.y);
    corner(b.max.x, b.max.y);
    corner(b.max.x, b.min.y);
  }
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data_.size() * sizeof(float)), data_.data(), GL_STREAM_DRAW);
  vertex_count_ = static_cast<GLsizei>(data_.size() / 6);
}

void BlobShadowRenderer::draw(const Mat4& view_projection, Vec3 camera_position, const Fog& fog) {
  if (vertex_count_ == 0) return;
  program_.use();
  glUniformMatrix4fv(u_view_projection_, 1, GL_FALSE, glm::value_ptr(view_projection));
  glUniform3f(u_camera_position_, camera_position.x, camera_position.y, camera_position.z);
  // Linear fog as scale and offset of the distance; none: never any.
  const float span = std::max(fog.end - fog.start, 0.001f);
  // The shader computes distance * scale + offset: fog from 10 to 30 gives 0.05 and -0.5, so a
  // shadow 20 away loses half its darkness.
  glUniform1f(u_fog_scale_, fog.enabled ? 1.0f / span : 0.0f);
  glUniform1f(u_fog_offset_, fog.enabled ? -fog.start / span : 0.0f);
  glEnable(GL_BLEND);
  // Only darkens: the colour is multiplied by one minus alpha and the target's alpha is kept. Two
  // overlapping discs of 0.5 leave a quarter of the colour.
  glBlendFuncSeparate(GL_ZERO, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
  glDepthMask(GL_FALSE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Negative values pull the discs towards the viewer in depth, so they do not flicker against the
  // surface they lie on.
  glPolygonOffset(-1.0f, -2.0f);
  glBindVertexArray(vao_);
  glDrawArrays(GL_TRIANGLES, 0, vertex_count_);
  glBindVertexArray(0);
  glDisable(GL_POLYGON_OFFSET_FILL);
  // Depth writes must come back on, since a later depth clear obeys this mask too.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

}  // namespace hm
