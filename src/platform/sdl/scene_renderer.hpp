#pragma once
// Draws the World's cameras: every live camera in depth order, each with its viewport and clear
// flags, the scene's one directional light, ambient, fog and sky. Renderers with the same mesh,
// submesh and material in the same ground grid square are drawn as one instanced call; static
// ones keep their batches until a renderer comes, goes or is switched. Each camera draws only
// the chunks and instances that touch its frustum, opaque ones near to far, then the sky, then
// the see-through ones far to near.
#include <epoxy/gl.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/fwd.hpp"
#include "platform/render/batching.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/texture.hpp"
#include "platform/sdl/blob_shadow_renderer.hpp"
#include "platform/sdl/gl_util.hpp"
#include "platform/sdl/scene_shader.hpp"

namespace hm {

class Camera;
class RenderSettings;

struct RenderStats {
  int draw_calls = 0;
  int instances = 0;
};

class SceneRenderer {
public:
  // Side of the ground grid squares batches are split by, in world units. Each instance is also
  // culled on its own, so chunks mainly order the draws; under llvmpipe every extra draw costs
  // more than it saves (16-unit squares made a field of 3,000 boxes 3× slower than 64).
  static constexpr float kChunkSize = 64;
  bool init();
  ~SceneRenderer();
  // Draws into the framebuffer that is bound, of `size` pixels.
  void draw(World& world, Vec2 size);
  const RenderStats& stats() const { return stats_; }
  // Texture id for a library texture (also used by the interface), 0 when there is none.
  GLuint texture(const TextureHandle& handle);

private:
  struct GpuMesh {
    std::weak_ptr<Mesh> owner;
    std::uint64_t version = 0;
    GLuint vao = 0, vbo = 0, ebo = 0;
    bool has_colors = false;  // uploaded with a colour per vertex
    bool failed = false;  // the driver refused it; drawn no more until the mesh changes
  };
  struct GpuTexture {
    std::weak_ptr<const Texture> owner;
    GLuint id = 0;
  };

  GpuMesh* mesh(const MeshHandle& handle);
  static void release(GpuMesh& g);
  // What every scene program of one camera is given.
  struct CameraUniforms {
    Mat4 view_projection{1};
    Vec3 to_light{0, 1, 0}, light_color{0, 0, 0}, ambient{0, 0, 0}, position{0, 0, 0}, forward{0, 0, 1};
    bool orthographic = false, fog = false;
    Vec3 fog_color{0, 0, 0};
    float fog_scale = 0, fog_offset = 0;
    Vec3 sight_target{0, 0, 0};
    float sight_radius = 0;
  };
  // `faded[i]`: planned draw i holds an instance that the sight cut fades.
  void draw_camera(World& world, const Camera& camera, const DrawnView& view, Vec2 size, const std::vector<const DrawBatch*>& batches,
                   const DrawPlan& plan, std::size_t first_instance, const std::vector<bool>& faded);
  // `first`: index of the batch's first instance in the frame's instance buffer.
  void draw_batch(const DrawBatch& batch, std::size_t first, std::size_t count, bool faded);
  // The variant with these parts in use, holding this camera's uniforms; nullptr if it fails.
  SceneProgram* use(unsigned parts);
  void draw_sky(const RenderSettings& settings, const Mat4& view_projection);
  // Fills the instance buffer with the frame's matrices; false when the driver refuses it.
  bool upload_instances(const std::vector<Mat4>& instances);
  void collect_garbage();

  SceneShaders shaders_;
  SceneProgram* current_ = nullptr;
  CameraUniforms camera_;
  std::uint64_t camera_stamp_ = 0;
  BlobShadowRenderer shadows_;
  gl::Program sky_program_;
  GLuint sky_vao_ = 0;
  GLuint instance_buffer_ = 0;
  GLuint fade_buffer_ = 0;  // the sight cut's amount per instance, only in frames that cut
  bool base_instance_ = false;
  std::size_t instance_capacity_ = 0;
  std::unordered_map<const Mesh*, GpuMesh> meshes_;
  std::unordered_map<const Texture*, GpuTexture> textures_;
  std::uint64_t static_generation_ = ~0ull;
  const World* static_world_ = nullptr;
  std::vector<DrawBatch> static_batches_;
  World* world_ = nullptr;  // the one being drawn
  RenderStats stats_;
  long frames_ = 0;
};

}  // namespace hm
