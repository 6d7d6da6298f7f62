#include "platform/sdl/scene_renderer.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>

#include "platform/core/log.hpp"
#include "platform/core/object.hpp"
#include "platform/core/world.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/faded_occluder.hpp"
#include "platform/render/light.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/render/shadow_blobs.hpp"
#include "platform/render/visibility.hpp"

namespace hm {
namespace {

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

constexpr GLuint kColorAttribute = 7;
constexpr GLuint kFadeAttribute = 8;

}  // namespace

bool SceneRenderer::init() {
  // The plainest variant must build; the others are tried when first needed.
  if (!shaders_.get(0)) return false;
  if (!shadows_.init()) log::info("window: drawing without shadows (see above)");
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
  glGenBuffers(1, &fade_buffer_);
  return gl::check_errors("glGenBuffers for the instance matrices") && instance_buffer_ != 0 && fade_buffer_ != 0;
}

SceneRenderer::~SceneRenderer() {
  for (auto& [key, m] : meshes_) release(m);
  for (auto& [key, t] : textures_) {
    if (t.id) glDeleteTextures(1, &t.id);
  }
  if (instance_buffer_) glDeleteBuffers(1, &instance_buffer_);
  if (fade_buffer_) glDeleteBuffers(1, &fade_buffer_);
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
  // Position, normal, uv as floats, then (with colours) four bytes of colour.
  g.has_colors = !m.colors.empty();
  const std::size_t floats = 8, stride = floats * sizeof(float) + (g.has_colors ? 4 : 0);
  std::vector<unsigned char> data(m.vertices.size() * stride);
  for (std::size_t i = 0; i < m.vertices.size(); ++i) {
    const Vec3 n = i < m.normals.size() ? m.normals[i] : Vec3{0, 1, 0};
    const Vec2 uv = i < m.uvs.size() ? m.uvs[i] : Vec2{0, 0};
    const float v[floats] = {m.vertices[i].x, m.vertices[i].y, m.vertices[i].z, n.x, n.y, n.z, uv.x, uv.y};
    unsigned char* out = &data[i * stride];
    std::memcpy(out, v, sizeof v);
    if (g.has_colors) {
      const Color c = i < m.colors.size() ? m.colors[i] : Color::white();
      for (int k = 0; k < 4; ++k) {
        out[sizeof v + static_cast<std::size_t>(k)] =
            static_cast<unsigned char>(std::lround(std::clamp((&c.r)[k], 0.0f, 1.0f) * 255.0f));
      }
    }
  }
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size()), data.data(), GL_STATIC_DRAW);
  const auto gl_stride = static_cast<GLsizei>(stride);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, gl_stride, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, gl_stride, reinterpret_cast<void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, gl_stride, reinterpret_cast<void*>(6 * sizeof(float)));
  if (g.has_colors) {
    glEnableVertexAttribArray(kColorAttribute);
    glVertexAttribPointer(kColorAttribute, 4, GL_UNSIGNED_BYTE, GL_TRUE, gl_stride, reinterpret_cast<void*>(floats * sizeof(float)));
  } else {
    glDisableVertexAttribArray(kColorAttribute);
  }
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * sizeof(std::uint32_t)), m.indices.data(),
               GL_STATIC_DRAW);
  for (GLuint i = 0; i < 4; ++i) {
    glEnableVertexAttribArray(3 + i);
    glVertexAttribDivisor(3 + i, 1);
  }
  glVertexAttribDivisor(kFadeAttribute, 1);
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

  // The sight cut, for the main camera only: each faded object's amount, looked up per planned
  // instance. With nothing fading none of this runs and no draw uses the cut variant.
  const RenderSettings& settings = render_settings(world);
  const Camera* main = main_camera(world);
  std::unordered_map<const Object*, float> amounts;
  if (settings.sight.enabled && settings.sight.radius > 0 && main) {
    for (const FadedOccluder* o : world.system<FadedOccluders>().fading()) {
      float& a = amounts[&o->object()];
      a = std::max(a, std::min(o->amount, 1.0f));
    }
  }

  const auto cameras = live_cameras(world);
  // Where each camera's picture is drawn from: its own placement, or the view override's for
  // the main camera (a watched replay's free camera).
  std::vector<DrawnView> views;
  for (const Camera* camera : cameras) views.push_back(drawn_view(world, *camera, size));
  // Every camera's instances in one upload before anything is drawn: a software renderer that
  // sees a buffer it still draws from change mid-frame may finish the frame so far first, which
  // costs a full store and reload of the picture.
  std::vector<DrawPlan> plans;
  std::vector<Mat4> all;
  std::vector<std::size_t> starts;
  std::vector<float> fades;
  std::vector<std::vector<bool>> faded_draws(cameras.size());
  for (std::size_t c = 0; c < cameras.size(); ++c) {
    const Camera* camera = cameras[c];
    plans.push_back(plan_draws(batches, Frustum::from_matrix(views[c].view_projection), views[c].position));
    const DrawPlan& plan = plans.back();
    starts.push_back(all.size());
    all.insert(all.end(), plan.instances.begin(), plan.instances.end());
    if (amounts.empty() || camera != main || views[c].overridden) continue;
    std::vector<float> own(plan.instances.size(), 0.0f);
    bool any = false;
    for (std::size_t k = 0; k < own.size() && k < plan.objects.size(); ++k) {
      if (auto it = amounts.find(plan.objects[k]); it != amounts.end()) {
        own[k] = it->second;
        any = true;
      }
    }
    if (!any) continue;
    fades.resize(starts.back(), 0.0f);
    fades.insert(fades.end(), own.begin(), own.end());
    faded_draws[c].resize(plan.draws.size());
    for (std::size_t d = 0; d < plan.draws.size(); ++d) {
      const PlannedDraw& draw = plan.draws[d];
      faded_draws[c][d] = std::any_of(own.begin() + static_cast<std::ptrdiff_t>(draw.first),
                                      own.begin() + static_cast<std::ptrdiff_t>(draw.first + draw.count),
                                      [](float f) { return f > 0; });
    }
  }
  if (!upload_instances(all)) return;
  if (!fades.empty()) {
    fades.resize(all.size(), 0.0f);
    glBindBuffer(GL_ARRAY_BUFFER, fade_buffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(fades.size() * sizeof(float)), fades.data(), GL_STREAM_DRAW);
  }
  std::vector<Frustum> frustums;
  for (const DrawnView& view : views) frustums.push_back(Frustum::from_matrix(view.view_projection));
  shadows_.upload(place_shadow_blobs(world, &frustums));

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
  for (std::size_t i = 0; i < cameras.size(); ++i) {
    draw_camera(world, *cameras[i], views[i], size, batches, plans[i], starts[i], faded_draws[i]);
  }
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
  glUseProgram(0);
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

void SceneRenderer::draw_camera(World& world, const Camera& camera, const DrawnView& view, Vec2 size,
                                const std::vector<const DrawBatch*>& batches,
                                const DrawPlan& plan, std::size_t first_instance, const std::vector<bool>& faded) {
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
  const Mat4 view_projection = view.view_projection;
  const DirectionalLight* sun = settings.sun();
  CameraUniforms& u = camera_;
  u.view_projection = view_projection;
  u.to_light = sun ? -sun->direction() : Vec3{0, 1, 0};
  u.light_color = sun ? rgb(sun->color) * sun->intensity : Vec3{0, 0, 0};
  u.ambient = rgb(settings.ambient);
  u.position = view.position;
  u.forward = view.forward;
  u.orthographic = camera.orthographic();
  // Fog is distance along the view into the scene: a map seen straight down from high above
  // (an orthographic camera) would be all fog, so those draw without it, as without the sky.
  u.fog = settings.fog.enabled && !camera.orthographic();
  u.fog_color = rgb(settings.fog.color);
  const float span = std::max(settings.fog.end - settings.fog.start, 0.001f);
  u.fog_scale = 1.0f / span;
  u.fog_offset = -settings.fog.start / span;
  u.sight_target = settings.sight.target;
  u.sight_radius = settings.sight.radius;
  ++camera_stamp_;
  current_ = nullptr;
  glActiveTexture(GL_TEXTURE0);

  // Only what this camera sees: opaque near to far, the shadows on them, the sky behind them,
  // then the see-through ones far to near over all of it.
  const bool sky = camera.clear_flags == ClearFlags::SolidColor && settings.sky.enabled && !camera.orthographic();
  auto after_opaque = [&] {
    if (!shadows_.empty()) {
      Fog fog = settings.fog;
      fog.enabled = u.fog;
      shadows_.draw(view_projection, u.position, fog);
    }
    if (sky) draw_sky(settings, view_projection);
    current_ = nullptr;
  };
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  for (std::size_t i = 0; i < plan.draws.size(); ++i) {
    if (i == plan.first_transparent) {
      after_opaque();
      glEnable(GL_BLEND);
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      glDepthMask(GL_FALSE);
    }
    const PlannedDraw& d = plan.draws[i];
    draw_batch(*batches[d.batch], first_instance + d.first, d.count, i < faded.size() && faded[i]);
  }
  if (plan.first_transparent >= plan.draws.size()) after_opaque();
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

SceneProgram* SceneRenderer::use(unsigned parts) {
  SceneProgram* p = shaders_.get(parts);
  if (!p) return nullptr;
  if (p != current_) {
    p->program.use();
    current_ = p;
  }
  if (p->camera_stamp == camera_stamp_) return p;
  p->camera_stamp = camera_stamp_;
  const CameraUniforms& u = camera_;
  glUniformMatrix4fv(p->at(SceneUniform::ViewProjection), 1, GL_FALSE, &u.view_projection[0][0]);
  glUniform3f(p->at(SceneUniform::ToLight), u.to_light.x, u.to_light.y, u.to_light.z);
  glUniform3f(p->at(SceneUniform::LightColor), u.light_color.x, u.light_color.y, u.light_color.z);
  glUniform3f(p->at(SceneUniform::Ambient), u.ambient.x, u.ambient.y, u.ambient.z);
  glUniform3f(p->at(SceneUniform::CameraPosition), u.position.x, u.position.y, u.position.z);
  glUniform3f(p->at(SceneUniform::CameraForward), u.forward.x, u.forward.y, u.forward.z);
  glUniform1i(p->at(SceneUniform::Orthographic), u.orthographic ? 1 : 0);
  glUniform3f(p->at(SceneUniform::FogColor), u.fog_color.x, u.fog_color.y, u.fog_color.z);
  glUniform1f(p->at(SceneUniform::FogScale), u.fog_scale);
  glUniform1f(p->at(SceneUniform::FogOffset), u.fog_offset);
  glUniform3f(p->at(SceneUniform::SightTarget), u.sight_target.x, u.sight_target.y, u.sight_target.z);
  glUniform1f(p->at(SceneUniform::SightRadius), u.sight_radius);
  glUniform1i(p->at(SceneUniform::Texture), 0);
  return p;
}

void SceneRenderer::draw_batch(const DrawBatch& batch, std::size_t first, std::size_t count, bool faded) {
  GpuMesh* g = mesh(batch.mesh);
  if (!g || count == 0) return;
  const Material& m = batch.material;
  GLuint tex = 0;
  if (!m.main_texture.empty()) tex = texture(textures(*world_).get(m.main_texture));
  using namespace scene_part;
  unsigned parts = 0;
  if (tex) parts |= kTexture | (m.world_uv ? kWorldUv : 0u);
  if (m.specular > 0) parts |= kSpecular;
  if (m.emission > 0) parts |= kEmission;
  if (camera_.fog) parts |= kFog;
  if (g->has_colors) parts |= kVertexColor;
  if (faded) parts |= kSightCut;
  const SceneProgram* p = use(parts);
  if (!p) return;
  const Color c = m.final_color();
  glUniform4f(p->at(SceneUniform::Color), c.r, c.g, c.b, c.a);
  if (tex) {
    glBindTexture(GL_TEXTURE_2D, tex);
    glUniform2f(p->at(SceneUniform::Offset), m.texture_offset.x, m.texture_offset.y);
    glUniform2f(p->at(SceneUniform::Scale), m.texture_scale.x, m.texture_scale.y);
  }
  if (parts & kSpecular) glUniform1f(p->at(SceneUniform::Specular), m.specular);
  if (parts & kEmission) glUniform1f(p->at(SceneUniform::Emission), m.emission);

  glBindVertexArray(g->vao);
  glBindBuffer(GL_ARRAY_BUFFER, instance_buffer_);
  // With a base instance every draw reads through the same pointers; without, they move.
  const std::size_t base = base_instance_ ? 0 : first;
  for (GLuint i = 0; i < 4; ++i) {
    glVertexAttribPointer(3 + i, 4, GL_FLOAT, GL_FALSE, sizeof(Mat4),
                          reinterpret_cast<void*>(base * sizeof(Mat4) + i * sizeof(Vec4)));
  }
  if (faded) {
    glBindBuffer(GL_ARRAY_BUFFER, fade_buffer_);
    glEnableVertexAttribArray(kFadeAttribute);
    glVertexAttribPointer(kFadeAttribute, 1, GL_FLOAT, GL_FALSE, sizeof(float), reinterpret_cast<void*>(base * sizeof(float)));
  }
  const SubMesh sub = batch.mesh->submesh(batch.submesh);
  void* indices = reinterpret_cast<void*>(static_cast<std::uintptr_t>(sub.first) * sizeof(std::uint32_t));
  if (base_instance_) {
    glDrawElementsInstancedBaseInstance(GL_TRIANGLES, static_cast<GLsizei>(sub.count), GL_UNSIGNED_INT, indices,
                                        static_cast<GLsizei>(count), static_cast<GLuint>(first));
  } else {
    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(sub.count), GL_UNSIGNED_INT, indices,
                            static_cast<GLsizei>(count));
  }
  // Left off again: the other variants do not read it.
  if (faded) glDisableVertexAttribArray(kFadeAttribute);
  ++stats_.draw_calls;
  stats_.instances += static_cast<int>(count);
}

}  // namespace hm
