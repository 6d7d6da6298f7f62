#include "content/procedural/ghost_meshes.hpp"

#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "content/procedural/mesh_builder.hpp"
#include "content/procedural/meshes.hpp"

namespace content::procedural {
namespace {

using hm::Mesh;
using hm::Vec3;

constexpr float kTau = 2.0f * std::numbers::pi_v<float>;
constexpr float kHeadRadius = 0.5f;
constexpr float kEquator = 0.15f;   // y of the head's widest ring, where the body begins
constexpr float kHem = -0.6f;       // mean y of the hem
constexpr float kWave = 0.09f;      // how far the hem rises and falls
constexpr int kWaves = 6;           // scallops round the hem
constexpr float kFlare = 0.06f;     // the body widens this much by the hem

// A sheet of rings round the y axis; ring 0 is the top. Triangles face away from `inside`
// reference points (the head's centre above the equator, the axis below), smooth normals.
struct Sheet {
  std::vector<std::vector<Vec3>> rings;
};

void add_sheet(Mesh& m, const Sheet& sheet, bool inward) {
  const std::size_t rings = sheet.rings.size();
  const std::size_t n = sheet.rings.front().size();
  const auto base = static_cast<std::uint32_t>(m.vertices.size());
  std::vector<Vec3> normals(rings * n, Vec3{0, 0, 0});
  for (const auto& ring : sheet.rings) m.vertices.insert(m.vertices.end(), ring.begin(), ring.end());
  auto at = [&](std::size_t r, std::size_t s) { return static_cast<std::uint32_t>(r * n + s % n); };
  std::vector<std::uint32_t> tris;
  for (std::size_t r = 0; r + 1 < rings; ++r) {
    for (std::size_t s = 0; s < n; ++s) {
      const std::uint32_t q[4] = {at(r, s), at(r, s + 1), at(r + 1, s + 1), at(r + 1, s)};
      for (auto [a, b, c] : {std::tuple{q[0], q[1], q[2]}, std::tuple{q[0], q[2], q[3]}}) {
        const Vec3 pa = m.vertices[base + a], pb = m.vertices[base + b], pc = m.vertices[base + c];
        Vec3 face = glm::cross(pb - pa, pc - pa);
        if (glm::length(face) < 1e-9f) continue;  // the pole's collapsed quads
        const Vec3 mid = (pa + pb + pc) / 3.0f;
        const Vec3 inside = mid.y > kEquator ? Vec3{0, kEquator, 0} : Vec3{0, mid.y, 0};
        const bool outward = glm::dot(face, mid - inside) > 0;
        if (outward == inward) {
          std::swap(b, c);
          face = -face;
        }
        for (std::uint32_t v : {a, b, c}) normals[v] += face;
        tris.insert(tris.end(), {base + a, base + b, base + c});
      }
    }
  }
  for (const Vec3& nrm : normals) m.normals.push_back(hm::normalized_or_zero(nrm));
  for (std::size_t i = 0; i < rings * n; ++i) m.uvs.push_back({0, 0});
  m.indices.insert(m.indices.end(), tris.begin(), tris.end());
}

Sheet ghost_sheet(int segments, float inset) {
  Sheet sheet;
  const auto n = static_cast<std::size_t>(segments);
  constexpr int kHeadRings = 10, kBodyRings = 9;
  for (int i = kHeadRings; i >= 0; --i) {  // from the top down to the equator
    const float phi = (static_cast<float>(i) / kHeadRings) * std::numbers::pi_v<float> / 2;
    std::vector<Vec3> ring(n);
    for (std::size_t s = 0; s < n; ++s) {
      const float theta = kTau * static_cast<float>(s) / static_cast<float>(n);
      const float r = kHeadRadius * inset * std::cos(phi);
      ring[s] = {r * std::sin(theta), kEquator + kHeadRadius * inset * std::sin(phi), r * std::cos(theta)};
    }
    sheet.rings.push_back(std::move(ring));
  }
  for (int i = 1; i <= kBodyRings; ++i) {  // from the equator down to the hem
    const float v = static_cast<float>(i) / kBodyRings;
    std::vector<Vec3> ring(n);
    for (std::size_t s = 0; s < n; ++s) {
      const float theta = kTau * static_cast<float>(s) / static_cast<float>(n);
      const float hem = kHem + kWave * std::cos(kWaves * theta);
      const float r = (kHeadRadius + kFlare * v * v) * inset;
      ring[s] = {r * std::sin(theta), kEquator + v * (hem - kEquator), r * std::cos(theta)};
    }
    sheet.rings.push_back(std::move(ring));
  }
  return sheet;
}

}  // namespace

Mesh make_ghost(int segments) {
  Mesh sheet;
  add_sheet(sheet, ghost_sheet(segments, 1.0f), false);
  // The inside of the skirt only (below the head), facing in.
  Sheet inner = ghost_sheet(segments, 0.96f);
  inner.rings.erase(inner.rings.begin(), inner.rings.begin() + 10);
  add_sheet(sheet, inner, true);
  sheet.changed();

  const Mesh dot = make_sphere(0.5f, 14, 10);
  MeshBuilder face;
  face.add(sheet).next_slot();
  for (float side : {-1.0f, 1.0f}) {
    face.add(dot, {.at = {side * 0.18f, 0.3f, 0.42f}, .scale = {0.16f, 0.24f, 0.1f}, .degrees = {0, side * 22.0f, 0}});
  }
  face.add(dot, {.at = {0, 0.02f, 0.48f}, .scale = {0.13f, 0.16f, 0.07f}});
  Mesh ghost = face.take();
  ghost.name = kGhostMesh;
  return ghost;
}

void register_ghost_meshes(hm::MeshLibrary& lib) { lib.add(kGhostMesh, make_ghost()); }

}  // namespace content::procedural
