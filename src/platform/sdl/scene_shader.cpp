/*
 * Builds the scene's GLSL programs on demand from one vertex and one fragment source. A set of
 * part bits becomes a header of 0/1 switches, which is put before both bodies so that the two
 * stages agree on the varyings they share. The linked program is kept under its bits together with
 * its uniform locations, so a later request for the same parts is only a map lookup.
 */
#include "platform/sdl/scene_shader.hpp"

#include <string>

namespace hm {
namespace {

// Both stages start with the part switches (`#define TEXTURE 1` ...), then these.
const char* kVertexBody = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in mat4 a_model;
layout(location = 7) in vec4 a_color;
layout(location = 8) in float a_fade;
uniform mat4 u_view_projection;
uniform vec2 u_offset;
uniform vec2 u_scale;
out vec3 v_normal;
#if NEEDS_WORLD
out vec3 v_world;
#endif
#if TEXTURE
out vec2 v_uv;
#endif
#if VERTEX_COLOR
out vec4 v_color;
#endif
#if SIGHT_CUT
flat out float v_fade;
#endif
void main() {
  vec4 world = a_model * vec4(a_position, 1.0);
  // The inverse transpose of a rotation-and-scale matrix is its columns divided by their
  // squared lengths: exact for every object transform without shear, and cheap.
  mat3 m = mat3(a_model);
  v_normal = m * (a_normal / vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2])));
#if NEEDS_WORLD
  v_world = world.xyz;
#endif
#if TEXTURE
#if WORLD_UV
  // The projection is chosen per vertex: the faces of floors and walls are flat, so all three
  // corners agree and the world position interpolates exactly.
  vec3 a = abs(v_normal);
  vec2 uv = (a.y >= a.x && a.y >= a.z) ? world.xz : (a.x >= a.z ? world.zy : world.xy);
#else
  vec2 uv = a_uv;
#endif
  v_uv = uv * u_scale + u_offset;
#endif
#if VERTEX_COLOR
  v_color = a_color;
#endif
#if SIGHT_CUT
  v_fade = a_fade;
#endif
  gl_Position = u_view_projection * world;
}
)";

const char* kFragmentBody = R"(
in vec3 v_normal;
#if NEEDS_WORLD
in vec3 v_world;
#endif
#if TEXTURE
in vec2 v_uv;
uniform sampler2D u_texture;
#endif
#if VERTEX_COLOR
in vec4 v_color;
#endif
#if SIGHT_CUT
flat in float v_fade;
uniform vec3 u_sight_target;
uniform float u_sight_radius;
#endif
uniform vec4 u_color;
uniform float u_specular;
uniform float u_emission;
uniform vec3 u_to_light;
uniform vec3 u_light_color;
uniform vec3 u_ambient;
uniform vec3 u_camera_position;
uniform vec3 u_camera_forward;
uniform int u_orthographic;
uniform vec3 u_fog_color;
uniform float u_fog_scale;
uniform float u_fog_offset;
out vec4 frag_color;
#if SIGHT_CUT
// 4×4 ordered dither thresholds, in (0, 1).
float bayer(vec2 p) {
  ivec2 i = ivec2(p) & 3;
  const float m[16] = float[16](0.0, 8.0, 2.0, 10.0, 12.0, 4.0, 14.0, 6.0, 3.0, 11.0, 1.0, 9.0, 15.0, 7.0, 13.0, 5.0);
  return (m[i.y * 4 + i.x] + 0.5) / 16.0;
}
#endif
void main() {
#if SIGHT_CUT
  if (v_fade > 0.0) {
    // Near the segment from the camera to the target, on the camera's side of the target.
    vec3 seg = u_sight_target - u_camera_position;
    float len = max(length(seg), 0.001);
    vec3 dir = seg / len;
    float along = dot(v_world - u_camera_position, dir);
    float off = length(v_world - (u_camera_position + dir * clamp(along, 0.0, len)));
    float cut = v_fade * (1.0 - smoothstep(u_sight_radius * 0.55, u_sight_radius, off))
                       * (1.0 - smoothstep(len - 0.25, len, along));
    if (cut > bayer(gl_FragCoord.xy)) discard;
  }
#endif
  vec3 n = normalize(v_normal);
  vec4 albedo = u_color;
#if VERTEX_COLOR
  albedo *= v_color;
#endif
#if TEXTURE
  albedo *= texture(u_texture, v_uv);
#endif
  float diffuse = max(dot(n, u_to_light), 0.0);
  // Sky light from above, a little bounce from below.
  vec3 lit = albedo.rgb * (u_ambient * (0.8 + 0.2 * n.y) + u_light_color * diffuse);
#if SPECULAR
  vec3 to_eye = u_orthographic != 0 ? -u_camera_forward : normalize(u_camera_position - v_world);
  vec3 halfway = normalize(u_to_light + to_eye);
  if (diffuse > 0.0) lit += u_light_color * u_specular * pow(max(dot(n, halfway), 0.0), 40.0);
#endif
#if EMISSION
  lit = mix(lit, albedo.rgb, u_emission);
#endif
#if FOG
  lit = mix(lit, u_fog_color, clamp(length(u_camera_position - v_world) * u_fog_scale + u_fog_offset, 0.0, 1.0));
#endif
  frag_color = vec4(lit, albedo.a);
}
)";

// Indexed by SceneUniform, so the order must be that of the enum: slot 0 is ViewProjection, slot
// 17 SightRadius.
constexpr const char* kUniformNames[] = {
    "u_view_projection", "u_color",           "u_texture",     "u_offset",      "u_scale",     "u_specular",
    "u_emission",        "u_to_light",        "u_light_color", "u_ambient",     "u_camera_position",
    "u_camera_forward",  "u_orthographic",    "u_fog_color",   "u_fog_scale",   "u_fog_offset",
    "u_sight_target",    "u_sight_radius",
};
// Catches a missing or extra name only; two swapped names would still compile and send values to
// the wrong uniforms.
static_assert(std::size(kUniformNames) == static_cast<std::size_t>(SceneUniform::Count));

// Writes the header: kTexture | kFog (17) sets TEXTURE, FOG and NEEDS_WORLD to 1 and the rest to
// 0. Switches that are off are still defined, because the bodies test them with #if, and GLSL does
// not take an undefined name there as 0.
std::string switches(unsigned parts) {
  using namespace scene_part;
  const bool texture = (parts & kTexture) != 0;
  const bool world_uv = texture && (parts & kWorldUv);
  const bool specular = (parts & kSpecular) != 0, fog = (parts & kFog) != 0, cut = (parts & kSightCut) != 0;
  // GLSL wants #version ahead of any other code, so it opens the header.
  std::string s = "#version 330 core\n";
  const auto define = [&s](const char* name, bool on) { s += std::string("#define ") + name + (on ? " 1\n" : " 0\n"); };
  define("TEXTURE", texture);
  define("WORLD_UV", world_uv);
  define("SPECULAR", specular);
  define("EMISSION", (parts & kEmission) != 0);
  define("FOG", fog);
  define("VERTEX_COLOR", (parts & kVertexColor) != 0);
  define("SIGHT_CUT", cut);
  // Highlight, fog and sight cut read v_world. A new part that reads it must be added here, or its
  // variant will not compile.
  define("NEEDS_WORLD", specular || fog || cut);
  return s;
}

}  // namespace

SceneProgram* SceneShaders::get(unsigned parts) {
  // World coordinates change nothing without a texture; dropping the bit lets both requests share
  // one program instead of compiling it twice.
  if (!(parts & scene_part::kTexture)) parts &= ~scene_part::kWorldUv;
  // A new entry starts as nullptr and is filled only after a successful build, so a variant that
  // failed is found again as nullptr and not rebuilt on every draw.
  auto [it, fresh] = programs_.try_emplace(parts);
  if (fresh) {
    auto p = std::make_unique<SceneProgram>();
    const std::string head = switches(parts);
    const std::string vertex = head + kVertexBody, fragment = head + kFragmentBody;
    if (p->program.build("scene", vertex.c_str(), fragment.c_str())) {
      // A uniform that the variant leaves out has no location; GL reports -1 for it, and setting
      // -1 does nothing.
      for (std::size_t i = 0; i < p->uniforms.size(); ++i) p->uniforms[i] = p->program.location(kUniformNames[i]);
      it->second = std::move(p);
    }
  }
  // The map keeps ownership. The pointer survives later insertions, as a rehash moves the
  // unique_ptr and not the program.
  return it->second.get();
}

}  // namespace hm
