#pragma once
// The scene's shader, built in variants: each part of the shading a draw does not need is left
// out of its program at compile time rather than skipped by a branch, since a software
// renderer (llvmpipe) pays per pixel for every instruction of the program it runs. A variant is
// compiled on first use and kept; uniform locations are looked up once.
//
// Parts: a texture (mesh or world coordinates), a specular highlight (only where the material
// has one: the power is the dearest thing per pixel), emission, fog, colours per vertex, the
// dithered sight cut (only for draws holding a faded occluder), and a variant for the blob
// shadows drawn over the floor.
#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "platform/sdl/gl_util.hpp"

namespace hm {

namespace scene_part {
inline constexpr unsigned kTexture = 1u << 0;
inline constexpr unsigned kWorldUv = 1u << 1;  // with kTexture only
inline constexpr unsigned kSpecular = 1u << 2;
inline constexpr unsigned kEmission = 1u << 3;
inline constexpr unsigned kFog = 1u << 4;
inline constexpr unsigned kVertexColor = 1u << 5;
inline constexpr unsigned kSightCut = 1u << 6;
}  // namespace scene_part

// Uniforms of the scene programs, by slot.
enum class SceneUniform : std::size_t {
  ViewProjection,
  Color,
  Texture,
  Offset,
  Scale,
  Specular,
  Emission,
  ToLight,
  LightColor,
  Ambient,
  CameraPosition,
  CameraForward,
  Orthographic,
  FogColor,
  FogScale,   // fog = clamp(distance * scale + offset, 0, 1)
  FogOffset,
  SightTarget,
  SightRadius,
  Count
};

struct SceneProgram {
  gl::Program program;
  std::array<GLint, static_cast<std::size_t>(SceneUniform::Count)> uniforms{};
  std::uint64_t camera_stamp = 0;  // which camera's uniforms it holds

  GLint at(SceneUniform u) const { return uniforms[static_cast<std::size_t>(u)]; }
};

class SceneShaders {
public:
  // The program with these parts, or nullptr when it does not compile (logged once).
  SceneProgram* get(unsigned parts);

private:
  std::unordered_map<unsigned, std::unique_ptr<SceneProgram>> programs_;
};

}  // namespace hm
