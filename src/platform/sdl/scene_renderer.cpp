#include "platform/sdl/scene_renderer.hpp"

#include <algorithm>
#include <string>

#include "platform/core/log.hpp"
#include "platform/core/object.hpp"
#include "platform/core/world.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/light.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/render/visibility.hpp"

namespace hm {
namespace {

const char* kVertex = R"(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in mat4 a_model;
uniform mat4 u_view_projection;
out vec3 v_world;
out vec3 v_normal;
out vec2 v_uv;
void main() {
  vec4 world = a_model * vec4(a_position, 1.0);
  v_world = world.xyz;
  // The inverse transpose of a rotation-and-scale matrix is its columns divided by their
  // squared lengths: exact for every object transform without shear, and cheap.
  mat3 m = mat3(a_model);
  v_normal = m * (a_normal / vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2])));
  v_uv = a_uv;
  gl_Position = u_view_projection * world;
}
)";

const char* kFragment = R"(#version 330 core
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
uniform vec4 u_color;
uniform sampler2D u_texture;
uniform int u_has_texture;
uniform vec2 u_offset;
uniform vec2 u_scale;
uniform int u_world_uv;
uniform float u_specular;
uniform float u_emission;
uniform vec3 u_light_direction;
uniform vec3 u_light_color;
uniform vec3 u_ambient;
uniform vec3 u_camera_position;
uniform vec3 u_camera_forward;
uniform int u_orthographic;
uniform int u_fog;
uniform vec3 u_fog_color;
uniform float u_fog_start;
uniform float u_fog_end;
out vec4 frag_color;
void main() {
  vec3 n = normalize(v_normal);
  if (!gl_FrontFacing) n = -n;
  vec2 uv = v_uv;
  if (u_world_uv != 0) {
    vec3 a = abs(n);
    uv = (a.y >= a.x && a.y >= a.z) ? v_world.xz : (a.x >= a.z ? v_world.zy : v_world.xy);
  }
  uv = uv * u_scale + u_offset;
  vec4 albedo = u_color;
  if (u_has_texture != 0) albedo *= texture(u_texture, uv);
  vec3 to_light = -u_light_direction;
  float diffuse = max(dot(n, to_light), 0.0);
  // Sky light from above, a little bounce from below.
  vec3 ambient = u_ambient * (0.8 + 0.2 * n.y);
  vec3 lit = albedo.rgb * (ambient + u_light_color * diffuse);
  vec3 to_eye = u_orthographic != 0 ? -u_camera_forward : normalize(u_camera_position - v_world);
  vec3 halfway = normalize(to_light + to_eye);
  if (diffuse > 0.0) lit += u_light_color * u_specular * pow(max(dot(n, halfway), 0.0), 40.0);
  vec3 color = mix(lit, albedo.rgb, u_emission);
  if (u_fog != 0) {
    float d = length(u_camera_position - v_world);
    float f = clamp((d - u_fog_start) / max(u_fog_end - u_fog_start, 0.001), 0.0, 1.0);
    color = mix(color, u_fog_color, f);
  }
  frag_color = vec4(color, albedo.a);
}
)";

// The sky: one triangle over the whole viewport at the far plane, drawn after the opaque
// surfaces so that only the pixels they left open are shaded. Each pixel's view ray comes from
// the inverse of the camera's view-projection.
const char* kSkyVertex = R"(#version 330 core
uniform mat4 u_inverse_view_projection;
out vec3 v_ray;
void main() {
  vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vec4 near_point = u_inverse_view_projection * vec4(corner, -1.0, 1.0);
  vec4 far_point = u_inverse_view_projection * vec4(corner, 1.0, 1.0);
  v_ray = far_point.xyz / far_point.w - near_point.xyz / near_point.w;
  gl_Position = vec4(corner, 0.99999, 1.0);  // just inside the far plane, which clips
}
)";

const char* kSkyFragment = R"(#version 330 core
in vec3 v_ray;
uniform vec3 u_horizon;
uniform vec3 u_zenith;
uniform vec3 u_sun_color;
uniform vec3 u_to_sun;
uniform float u_sun_size;
uniform int u_has_sun;
uniform int u_stars;
out vec4 frag_color;
float hash(vec3 p) {
  p = fract(p * vec3(0.1031, 0.1030, 0.0973));
  p += dot(p, p.yxz + 33.33);
  return fract((p.x + p.y) * p.z);
}
void main() {
  vec3 dir = normalize(v_ray);
  float up = max(dir.y, 0.0);
  // Most of the change near the horizon, as a real sky.
  vec3 color = mix(u_horizon, u_zenith, sqrt(up));
  if (u_stars != 0) {
    vec3 cell = floor(dir * 180.0);
    float h = hash(cell);
    if (h > 0.985 && dir.y > 0.05) {
      vec3 centre = (cell + 0.5) / 180.0;
      float d = length(dir - normalize(centre)) * 180.0;
      color += vec3(smoothstep(0.6, 0.0, d) * (h - 0.985) / 0.015) * smoothstep(0.05, 0.3, dir.y);
    }
  } else if (u_has_sun != 0) {
    float angle = acos(clamp(dot(dir, u_to_sun), -1.0, 1.0));
    float disc = 1.0 - smoothstep(u_sun_size * 0.85, u_sun_size, angle);
    float glow = exp(-angle / max(u_sun_size * 4.0, 0.001)) * 0.35;
    color = mix(color, u_sun_color, clamp(disc + glow, 0.0, 1.0));
  }
  // A little noise so that the gradient shows no bands.
  color += (hash(vec3(gl_FragCoord.xy, 7.0)) - 0.5) / 255.0;
  frag_color = vec4(color, 1.0);
}
)";

Vec3 rgb(Color c) { return {c.r, c.g, c.b}; }

}  // namespace

bool SceneRenderer::init() {
  if (!program_.build("scene", kVertex, kFragment)) return false;
  // Without its program the sky is left out and the camera's background colour shows.
  if (sky_program_.build("sky", kSkyVertex, kSkyFragment)) {
    gl::flush_earlier_errors("glGenVertexArrays");
    glGenVertexArrays(1, &sky_vao_);
    if (!gl::check_errors("glGenVertexArrays for the sky")) sky_vao_ = 0;
  }
  // With a base instance every draw reads the instance matrices through the same attribute
  // pointers: a software renderer can rebuild its vertex fetch code when those move.
  base_instance_ = epoxy_gl_version() >= 42 || epoxy_has_gl_extension("GL_ARB_base_instance");
  gl::flush_earlier_errors("glGenBuffers");
  glGenBuffers(1, &instance_buffer_);
  return gl::check_errors("glGenBuffers for the instance matrices") && instance_buffer_ != 0;
}

SceneRenderer::~SceneRenderer() {
  for (auto& [key, m] : meshes_) release(m);
  for (auto& [key, t] : textures_) {
    if (t.id) glDeleteTextures(1, &t.id);
  }
  if (instance_buffer_) glDeleteBuffers(1, &instance_buffer_);
  if (sky_vao_) glDeleteVertexArrays(1, &sky_vao_);
}

SceneRenderer::GpuMesh* SceneRenderer::mesh(const MeshHandle& handle) {
  if (!handle || handle->indices.empty()) return nullptr;
  auto [it, fresh] = meshes_.try_emplace(handle.get());
  GpuMesh& g = it->second;
  // A freed mesh's address can come back for a new one: the weak owner tells them apart.
  const bool stale = !fresh && (g.owner.lock() != handle || g.version != handle->version());
  if (!fresh && !stale) return g.failed ? nullptr : &g;
  g.owner = handle;
  g.version = handle->version();
  g.failed = false;
  gl::flush_earlier_errors("uploading a mesh");
  if (!g.vao) {
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ebo);
    if (!gl::check_errors("glGenVertexArrays/glGenBuffers for a mesh") || !g.vao || !g.vbo || !g.ebo) {
      release(g);
      g.failed = true;
      return nullptr;
    }
  }
  const Mesh& m = *handle;
  std::vector<float> data;
  data.reserve(m.vertices.size() * 8);
  for (std::size_t i = 0; i < m.vertices.size(); ++i) {
    const Vec3 n = i < m.normals.size() ? m.normals[i] : Vec3{0, 1, 0};
    const Vec2 uv = i < m.uvs.size() ? m.uvs[i] : Vec2{0, 0};
    data.insert(data.end(), {m.vertices[i].x, m.vertices[i].y, m.vertices[i].z, n.x, n.y, n.z, uv.x, uv.y});
  }
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
  const GLsizei stride = 8 * sizeof(float);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * sizeof(std::uint32_t)), m.indices.data(),
               GL_STATIC_DRAW);
  for (GLuint i = 0; i < 4; ++i) {
    glEnableVertexAttribArray(3 + i);
    glVertexAttribDivisor(3 + i, 1);
  }
  glBindVertexArray(0);
  // A mesh the driver cannot hold is left out of the picture (and not tried again until it
  // changes) rather than drawn from half-filled buffers.
  if (!gl::check_errors("glBufferData for a mesh of " + std::to_string(m.vertices.size()) + " vertices and " +
                        std::to_string(m.indices.size()) + " indices")) {
    g.failed = true;
    return nullptr;
  }
  return &g;
}

void SceneRenderer::release(GpuMesh& g) {
  if (g.vao) glDeleteVertexArrays(1, &g.vao);
  if (g.vbo) glDeleteBuffers(1, &g.vbo);
  if (g.ebo) glDeleteBuffers(1, &g.ebo);
  g.vao = g.vbo = g.ebo = 0;
}

GLuint SceneRenderer::texture(const TextureHandle& handle) {
  if (!handle || handle->width <= 0 || handle->height <= 0) return 0;
  auto [it, fresh] = textures_.try_emplace(handle.get());
  GpuTexture& g = it->second;
  if (!fresh && g.owner.lock() == handle) return g.id;
  if (g.id) glDeleteTextures(1, &g.id);
  g.owner = handle;
  g.id = gl::upload_texture(handle->width, handle->height, handle->pixels.data(), handle->repeat, handle->smooth);
  return g.id;
}

void SceneRenderer::collect_garbage() {
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (it->second.owner.expired()) {
      release(it->second);
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (it->second.owner.expired()) {
      if (it->second.id) glDeleteTextures(1, &it->second.id);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

void SceneRenderer::draw(World& world, Vec2 size) {
  stats_ = {};
  world_ = &world;
  if (++frames_ % 300 == 0) collect_garbage();
  Visibility& visibility = world.system<Visibility>();
  // Static renderers keep their batches; the rest are grouped afresh every frame.
  std::vector<MeshRenderer*> statics, dynamics;
  for (MeshRenderer* r : visibility.renderers()) (r->is_static ? statics : dynamics).push_back(r);
  if (visibility.generation() != static_generation_ || static_world_ != &world) {
    static_batches_ = build_batches(statics, kChunkSize);
    static_generation_ = visibility.generation();
    static_world_ = &world;
  }
  const std::vector<DrawBatch> moving = build_batches(dynamics, kChunkSize);
  std::vector<const DrawBatch*> batches;
  batches.reserve(moving.size() + static_batches_.size());
  for (const DrawBatch& b : moving) batches.push_back(&b);
  for (const DrawBatch& b : static_batches_) batches.push_back(&b);

  const auto cameras = live_cameras(world);
  // Every camera's instances in one upload before anything is drawn: a software renderer that
  // sees a buffer it still draws from change mid-frame may finish the frame so far first, which
  // costs a full store and reload of the picture.
  std::vector<DrawPlan> plans;
  std::vector<Mat4> all;
  std::vector<std::size_t> starts;
  for (const Camera* camera : cameras) {
    plans.push_back(plan_draws(batches, Frustum::from_matrix(camera->view_projection(size)), camera->transform().position()));
    starts.push_back(all.size());
    all.insert(all.end(), plans.back().instances.begin(), plans.back().instances.end());
  }
  if (!upload_instances(all)) return;

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // Our meshes wind clockwise seen from the front (left-handed world, see mesh.hpp).
  glFrontFace(GL_CW);
  if (cameras.empty()) {
    glViewport(0, 0, static_cast<GLsizei>(size.x), static_cast<GLsizei>(size.y));
    glClearColor(0.05f, 0.05f, 0.08f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  for (std::size_t i = 0; i < cameras.size(); ++i) draw_camera(world, *cameras[i], size, batches, plans[i], starts[i]);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
}

bool SceneRenderer::upload_instances(const std::vector<Mat4>& instances) {
  glBindBuffer(GL_ARRAY_BUFFER, instance_buffer_);
  const bool grows = instances.size() > instance_capacity_;
  if (grows) {
    instance_capacity_ = std::max<std::size_t>(instances.size() * 2, 256);
    gl::flush_earlier_errors("growing the instance buffer");
  }
  // A fresh store each time, so the driver need not wait for earlier draws from it.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instance_capacity_ * sizeof(Mat4)), nullptr, GL_STREAM_DRAW);
  // Checked when it grows (a new allocation), not every frame: reading the error state can make
  // the driver wait for the GPU.
  if (grows && !gl::check_errors("glBufferData for " + std::to_string(instance_capacity_) + " instance matrices")) {
    instance_capacity_ = 0;
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return false;
  }
  if (!instances.empty()) {
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(instances.size() * sizeof(Mat4)), instances.data());
  }
  return true;
}

void SceneRenderer::draw_camera(World& world, const Camera& camera, Vec2 size, const std::vector<const DrawBatch*>& batches,
                                const DrawPlan& plan, std::size_t first_instance) {
  const Rect& vp = camera.viewport;
  const auto x = static_cast<GLint>(vp.x * size.x), y = static_cast<GLint>(vp.y * size.y);
  const auto w = static_cast<GLsizei>(vp.width * size.x), h = static_cast<GLsizei>(vp.height * size.y);
  if (w <= 0 || h <= 0) return;
  glViewport(x, y, w, h);
  glEnable(GL_SCISSOR_TEST);
  glScissor(x, y, w, h);
  if (camera.clear_flags == ClearFlags::SolidColor) {
    glClearColor(camera.background.r, camera.background.g, camera.background.b, 1);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  } else if (camera.clear_flags == ClearFlags::DepthOnly) {
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
  }
  glDisable(GL_SCISSOR_TEST);

  const RenderSettings& settings = render_settings(world);
  const Mat4 view_projection = camera.view_projection(size);
  program_.use();
  program_.set("u_view_projection", view_projection);
  const DirectionalLight* sun = settings.sun();
  program_.set("u_light_direction", sun ? sun->direction() : Vec3{0, -1, 0});
  program_.set("u_light_color", sun ? rgb(sun->color) * sun->intensity : Vec3{0, 0, 0});
  program_.set("u_ambient", rgb(settings.ambient));
  program_.set("u_camera_position", camera.transform().position());
  program_.set("u_camera_forward", camera.transform().forward());
  program_.set("u_orthographic", camera.orthographic() ? 1 : 0);
  program_.set("u_fog", settings.fog.enabled ? 1 : 0);
  program_.set("u_fog_color", rgb(settings.fog.color));
  program_.set("u_fog_start", settings.fog.start);
  program_.set("u_fog_end", settings.fog.end);
  program_.set("u_texture", 0);
  glActiveTexture(GL_TEXTURE0);

  // Only what this camera sees: opaque near to far, the sky behind them, then the see-through
  // ones far to near over both.
  const bool sky = camera.clear_flags == ClearFlags::SolidColor && settings.sky.enabled && !camera.orthographic();
  auto sky_now = [&] {
    draw_sky(settings, view_projection);
    program_.use();
  };
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  for (std::size_t i = 0; i < plan.draws.size(); ++i) {
    if (i == plan.first_transparent) {
      if (sky) sky_now();
      glEnable(GL_BLEND);
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      glDepthMask(GL_FALSE);
    }
    const PlannedDraw& d = plan.draws[i];
    draw_batch(*batches[d.batch], static_cast<GLintptr>((first_instance + d.first) * sizeof(Mat4)), d.count);
  }
  if (sky && plan.first_transparent >= plan.draws.size()) sky_now();
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

void SceneRenderer::draw_sky(const RenderSettings& settings, const Mat4& view_projection) {
  if (!sky_vao_ || !sky_program_.ready()) return;
  const Sky& sky = settings.sky;
  const DirectionalLight* sun = settings.sun();
  sky_program_.use();
  sky_program_.set("u_inverse_view_projection", glm::inverse(view_projection));
  sky_program_.set("u_horizon", rgb(sky.horizon));
  sky_program_.set("u_zenith", rgb(sky.zenith));
  sky_program_.set("u_sun_color", rgb(sky.sun));
  sky_program_.set("u_to_sun", sun ? -sun->direction() : Vec3{0, 1, 0});
  sky_program_.set("u_sun_size", sky.sun_size);
  sky_program_.set("u_has_sun", sun ? 1 : 0);
  sky_program_.set("u_stars", sky.stars ? 1 : 0);
  // At the far plane behind what is drawn: depth tested, not written.
  // Its one triangle winds the other way from our meshes; it has no back to cull.
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glBindVertexArray(sky_vao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  glEnable(GL_CULL_FACE);
  glDepthMask(GL_TRUE);
  ++stats_.draw_calls;
}

void SceneRenderer::draw_batch(const DrawBatch& batch, GLintptr offset, std::size_t count) {
  GpuMesh* g = mesh(batch.mesh);
  if (!g || count == 0) return;
  const Material& m = batch.material;
  GLuint tex = 0;
  if (!m.main_texture.empty()) tex = texture(textures(*world_).get(m.main_texture));
  program_.set("u_color", m.final_color());
  program_.set("u_has_texture", tex ? 1 : 0);
  if (tex) glBindTexture(GL_TEXTURE_2D, tex);
  program_.set("u_offset", m.texture_offset);
  program_.set("u_scale", m.texture_scale);
  program_.set("u_world_uv", m.world_uv ? 1 : 0);
  program_.set("u_specular", m.specular);
  program_.set("u_emission", m.emission);

  glBindVertexArray(g->vao);
  glBindBuffer(GL_ARRAY_BUFFER, instance_buffer_);
  const GLintptr pointer = base_instance_ ? 0 : offset;
  for (GLuint i = 0; i < 4; ++i) {
    glVertexAttribPointer(3 + i, 4, GL_FLOAT, GL_FALSE, sizeof(Mat4),
                          reinterpret_cast<void*>(pointer + static_cast<GLintptr>(i * sizeof(Vec4))));
  }
  const SubMesh sub = batch.mesh->submesh(batch.submesh);
  void* indices = reinterpret_cast<void*>(static_cast<std::uintptr_t>(sub.first) * sizeof(std::uint32_t));
  if (base_instance_) {
    glDrawElementsInstancedBaseInstance(GL_TRIANGLES, static_cast<GLsizei>(sub.count), GL_UNSIGNED_INT, indices,
                                        static_cast<GLsizei>(count), static_cast<GLuint>(offset / sizeof(Mat4)));
  } else {
    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(sub.count), GL_UNSIGNED_INT, indices,
                            static_cast<GLsizei>(count));
  }
  ++stats_.draw_calls;
  stats_.instances += static_cast<int>(count);
}

}  // namespace hm
