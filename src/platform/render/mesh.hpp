#pragma once
// Meshes as the CPU keeps them: positions, normals, texture coordinates and triangle indices,
// split into submeshes that take one material slot each, plus their local bounds.
//
// Triangles are wound so that cross(b - a, c - a) points out of the surface; in our left-handed
// world frame that is clockwise as seen from the front, which is the face the renderer keeps.
// Code that edits the vertices of a mesh calls `changed()` afterwards so that bounds and the
// copy on the graphics card follow.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/asset_cache.hpp"
#include "platform/core/math.hpp"
#include "platform/core/subsystem.hpp"

namespace hm {

struct Bounds {
  Vec3 min{0, 0, 0};
  Vec3 max{0, 0, 0};

  Vec3 center() const { return (min + max) * 0.5f; }
  Vec3 extents() const { return (max - min) * 0.5f; }
  Vec3 size() const { return max - min; }
  bool contains(const Vec3& p) const {
    return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y && p.z >= min.z && p.z <= max.z;
  }
  void grow(const Vec3& p) {
    min = glm::min(min, p);
    max = glm::max(max, p);
  }
  // The axis-aligned box around these bounds after `m` (a rotation makes it grow).
  Bounds transformed(const Mat4& m) const;
  bool operator==(const Bounds&) const = default;
};

// A range of the index list drawn with one material.
struct SubMesh {
  std::uint32_t first = 0;
  std::uint32_t count = 0;
};

class Mesh {
public:
  std::string name;
  std::vector<Vec3> vertices;
  std::vector<Vec3> normals;  // one per vertex
  std::vector<Vec2> uvs;      // one per vertex, (0, 0) at the bottom left of a texture
  // Empty, or one per vertex: multiplies the material's colour (light baked in at build time,
  // such as the darkening where a wall meets the floor).
  std::vector<Color> colors;
  std::vector<std::uint32_t> indices;
  // Empty: the whole index list is submesh 0. The last one always runs to the end of the list.
  std::vector<SubMesh> submeshes;

  const Bounds& bounds() const { return bounds_; }
  std::size_t submesh_count() const { return submeshes.empty() ? 1 : submeshes.size(); }
  SubMesh submesh(std::size_t i) const;
  std::size_t triangle_count() const { return indices.size() / 3; }

  // Call after editing vertices: recomputes the bounds and tells the renderer to upload again.
  void changed();
  std::uint64_t version() const { return version_; }
  // Works the normals out again from the triangles after the vertices moved: each vertex takes
  // the area-weighted mean of the faces that use it (a vertex shared by several triangles is
  // smooth, one of a single face keeps that face's normal). A vertex no triangle uses keeps its
  // normal. Call `changed()` afterwards as after any edit.
  void recalculate_normals();

  // Appends a triangle / a quad (a, b, c, d in order round the face) with one flat normal.
  // The winding must already face out; see the rule at the top of this file.
  void add_triangle(Vec3 a, Vec3 b, Vec3 c, Vec2 ua = {0, 0}, Vec2 ub = {0, 1}, Vec2 uc = {1, 1});
  void add_quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec2 uv_min = {0, 0}, Vec2 uv_max = {1, 1});
  // Ends the current submesh here; the triangles added from now on form the next one.
  void begin_submesh();

private:
  Bounds bounds_;
  std::uint64_t version_ = 0;
};

using MeshHandle = std::shared_ptr<Mesh>;

// Meshes by name; content registers them at start-up, components look them up.
class MeshLibrary : public Subsystem {
public:
  MeshHandle add(std::string name, Mesh mesh);
  // nullptr (and one log line per name) if unknown.
  MeshHandle get(std::string_view name) const { return cache_.get(name); }
  bool has(std::string_view name) const { return cache_.has(name); }
  std::size_t size() const { return cache_.size(); }

private:
  // Bounds and the renderer's copy follow the vertices from the start.
  mutable AssetCache<Mesh, Mesh> cache_{"mesh", [](Mesh& m, const std::string& name) {
                                          m.name = name;
                                          m.changed();
                                        }};
};

MeshLibrary& meshes(World& world);

}  // namespace hm
