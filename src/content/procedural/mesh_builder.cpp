/*
 * Merges transformed copies of primitives into one growing mesh, which take() hands over. add()
 * moves the vertices and renumbers the indices, while add_rod() works out a placement that spans
 * two points and passes it on. next_slot() starts a new submesh, so the order of calls decides
 * which material a piece gets.
 */
#include "content/procedural/mesh_builder.hpp"

#include <glm/gtc/matrix_transform.hpp>
#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtx/quaternion.hpp>

namespace content::procedural {

MeshBuilder& MeshBuilder::add(const hm::Mesh& piece, const Place& place) {
  const hm::Mat4 transform = glm::translate(hm::Mat4(1), place.at) * glm::mat4_cast(place.turn * hm::quat_from_euler(place.degrees)) *
                             glm::scale(hm::Mat4(1), place.scale);
  // Normals follow the inverse transpose, so a stretched sphere still shades round.
  const glm::mat3 normal_matrix = glm::transpose(glm::inverse(glm::mat3(transform)));
  // Read before the loop appends anything: a piece's indices count from its own first vertex, so
  // after a 24-vertex box its index 0 must become 24.
  const auto base = static_cast<std::uint32_t>(mesh_.vertices.size());
  for (std::size_t i = 0; i < piece.vertices.size(); ++i) {
    mesh_.vertices.push_back(hm::Vec3(transform * hm::Vec4(piece.vertices[i], 1)));
    mesh_.normals.push_back(hm::normalized_or_zero(normal_matrix * piece.normals[i]));
    mesh_.uvs.push_back(i < piece.uvs.size() ? piece.uvs[i] : hm::Vec2{0, 0});
  }
  for (std::uint32_t index : piece.indices) mesh_.indices.push_back(base + index);
  return *this;
}

MeshBuilder& MeshBuilder::add_rod(const hm::Mesh& piece, hm::Vec3 from, hm::Vec3 to, float width, float piece_height) {
  const hm::Vec3 along = to - from;
  const float length = glm::length(along);
  if (length <= 0 || piece_height <= 0) return *this;
  Place place;
  place.at = (from + to) * 0.5f;
  // A piece 2 tall between points 3 apart gets a y scale of 1.5.
  place.scale = {width, length / piece_height, width};
  place.turn = glm::rotation(hm::Vec3{0, 1, 0}, along / length);
  return add(piece, place);
}

MeshBuilder& MeshBuilder::next_slot() {
  mesh_.begin_submesh();
  return *this;
}

hm::Mesh MeshBuilder::take() {
  hm::Mesh done = std::move(mesh_);
  // Leaves the builder empty, ready for another mesh.
  mesh_ = {};
  done.changed();
  return done;
}

}  // namespace content::procedural
