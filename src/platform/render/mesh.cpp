/*
 * Builds and edits triangle meshes on the CPU and keeps their derived data in step. The add
 * functions append vertices, normals, texture coordinates and indices together, while
 * begin_submesh splits the index list between them. None of these refresh the bounds, the last
 * submesh's count or the version: changed() does that, so it comes after the edits.
 */
#include "platform/render/mesh.hpp"

#include <algorithm>

#include "platform/core/log.hpp"
#include "platform/core/world.hpp"

namespace hm {

Bounds Bounds::transformed(const Mat4& m) const {
  // Arvo's method: the new extents are the absolute matrix applied to the old ones.
  const Vec3 c = Vec3(m * Vec4(center(), 1.0f));
  // Absolute values stop negative terms from cancelling: a unit half-extent box turned 45 degrees
  // about y gets 0.71 + 0.71 = 1.41 in x and z.
  const Vec3 e = extents();
  Vec3 half{0, 0, 0};
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) half[row] += std::abs(m[col][row]) * e[col];
  }
  return {c - half, c + half};
}

SubMesh Mesh::submesh(std::size_t i) const {
  if (submeshes.empty()) return {0, static_cast<std::uint32_t>(indices.size())};
  return submeshes.at(i);
}

void Mesh::changed() {
  // The last submesh runs to the end of the index list.
  if (!submeshes.empty()) {
    auto& last = submeshes.back();
    const auto total = static_cast<std::uint32_t>(indices.size());
    // If indices were removed past the submesh's start, the count becomes 0 instead of wrapping
    // round.
    last.count = total >= last.first ? total - last.first : 0;
  }
  if (vertices.empty()) {
    bounds_ = {};
  } else {
    // Starts from a real vertex, since a default box would always take in the origin.
    bounds_ = {vertices.front(), vertices.front()};
    for (const Vec3& v : vertices) bounds_.grow(v);
  }
  ++version_;
}

void Mesh::recalculate_normals() {
  std::vector<Vec3> sum(vertices.size(), Vec3{0, 0, 0});
  for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
    const std::uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
    // A triangle with an index out of range is left out of the sums.
    if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) continue;
    // The cross product's length is twice the triangle's area: larger faces weigh more.
    const Vec3 n = glm::cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
    sum[a] += n;
    sum[b] += n;
    sum[c] += n;
  }
  // Only added entries get the up vector; existing normals survive where the sum below is zero.
  normals.resize(vertices.size(), Vec3{0, 1, 0});
  for (std::size_t v = 0; v < vertices.size(); ++v) {
    const Vec3 n = normalized_or_zero(sum[v]);
    if (n != Vec3{0, 0, 0}) normals[v] = n;
  }
}

void Mesh::add_triangle(Vec3 a, Vec3 b, Vec3 c, Vec2 ua, Vec2 ub, Vec2 uc) {
  const Vec3 n = normalized_or_zero(glm::cross(b - a, c - a));
  const auto base = static_cast<std::uint32_t>(vertices.size());
  vertices.insert(vertices.end(), {a, b, c});
  normals.insert(normals.end(), {n, n, n});
  uvs.insert(uvs.end(), {ua, ub, uc});
  indices.insert(indices.end(), {base, base + 1, base + 2});
}

void Mesh::add_quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec2 uv_min, Vec2 uv_max) {
  const Vec3 n = normalized_or_zero(glm::cross(b - a, c - a));
  const auto base = static_cast<std::uint32_t>(vertices.size());
  vertices.insert(vertices.end(), {a, b, c, d});
  normals.insert(normals.end(), {n, n, n, n});
  // Corner a is the bottom left of the texture, b the top left, c the top right and d the bottom
  // right.
  uvs.insert(uvs.end(), {uv_min, {uv_min.x, uv_max.y}, uv_max, {uv_max.x, uv_min.y}});
  indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void Mesh::begin_submesh() {
  const auto end = static_cast<std::uint32_t>(indices.size());
  // The first call also records what came before: with 6 indices the list becomes {0, 6}, {6, 0}.
  // The new count stays 0 until changed() or the next call.
  if (submeshes.empty()) {
    submeshes.push_back({0, end});
  } else {
    submeshes.back().count = end - submeshes.back().first;
  }
  submeshes.push_back({end, 0});
}

MeshHandle MeshLibrary::add(std::string name, Mesh mesh) { return cache_.add(std::move(name), std::move(mesh)); }

MeshLibrary& meshes(World& world) { return world.system<MeshLibrary>(); }

}  // namespace hm
