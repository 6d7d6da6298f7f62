#pragma once
// Uniform grid over the static solid colliders (the maze's walls and floors). It is built in one
// go from a list of items and never updated in place: the physics world rebuilds it whenever the
// static set changes. Each item keeps the shape and bounds it had when it joined the set.
//
// Items are stored in the order given (registration order), and queries report item indices in
// ascending order, so every result that depends on the order of colliders is deterministic.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/physics/shapes.hpp"

namespace hm {

class StaticGrid {
public:
  struct Item {
    Collider* collider = nullptr;
    std::uint64_t serial = 0;
    WorldShape shape;
    Aabb bounds;
  };

  void build(std::vector<Item> items);
  void clear() { build({}); }

  const std::vector<Item>& items() const { return items_; }
  float cell_size() const { return cell_; }

  // Appends, in ascending order and each once, the index of every item whose bounds overlap
  // `box`.
  void query(const Aabb& box, std::vector<int>& out) const;

  // Offers items to `visit(index)` in the order the ray (unit `direction`) passes their cells,
  // each item once. `visit` returns the distance of the nearest hit found so far; the walk ends
  // once the next cell starts beyond it or beyond `max_distance`.
  template <class Visit>
  void walk_ray(const Vec3& origin, const Vec3& direction, float max_distance, Visit&& visit) const;

private:
  // Items spanning more cells than this (a floor under the whole maze) are kept aside and
  // offered to every query instead of being copied into hundreds of cells.
  static constexpr int kMaxCellsPerItem = 64;

  int cell_index(int x, int y, int z) const { return (z * dims_[1] + y) * dims_[0] + x; }
  int cell_coord(float v, int axis) const;
  bool first_visit(int item) const;

  std::vector<Item> items_;
  std::vector<int> oversized_;
  std::vector<int> cell_start_;  // per cell: first entry in cell_items_; one extra at the end
  std::vector<int> cell_items_;
  Aabb extent_;
  Vec3 origin_{0, 0, 0};
  float cell_ = 1.0f;
  float inv_cell_ = 1.0f;
  int dims_[3] = {0, 0, 0};
  // Queries mark the items they have seen with the query's stamp instead of clearing a set.
  mutable std::vector<std::uint32_t> stamps_;
  mutable std::uint32_t stamp_ = 0;
};

template <class Visit>
void StaticGrid::walk_ray(const Vec3& origin, const Vec3& direction, float max_distance,
                          Visit&& visit) const {
  if (items_.empty()) return;
  if (++stamp_ == 0) {
    std::fill(stamps_.begin(), stamps_.end(), 0u);
    stamp_ = 1;
  }
  float best = max_distance;
  for (int index : oversized_) {
    stamps_[index] = stamp_;
    best = visit(index);
  }
  if (dims_[0] == 0) return;

  const Vec3 inv{1.0f / direction.x, 1.0f / direction.y, 1.0f / direction.z};
  float t_enter = 0;
  float t_exit = 0;
  if (!ray_aabb(origin, inv, best, extent_, t_enter, t_exit)) return;

  const Vec3 start = origin + direction * t_enter;
  int cell[3];
  int step[3];
  float t_next[3];
  float t_delta[3];
  for (int i = 0; i < 3; ++i) {
    cell[i] = cell_coord(start[i], i);
    if (direction[i] > 0) {
      step[i] = 1;
      t_next[i] =
          t_enter + (origin_[i] + static_cast<float>(cell[i] + 1) * cell_ - start[i]) * inv[i];
      t_delta[i] = cell_ * inv[i];
    } else if (direction[i] < 0) {
      step[i] = -1;
      t_next[i] = t_enter + (origin_[i] + static_cast<float>(cell[i]) * cell_ - start[i]) * inv[i];
      t_delta[i] = -cell_ * inv[i];
    } else {
      step[i] = 0;
      t_next[i] = std::numeric_limits<float>::infinity();
      t_delta[i] = std::numeric_limits<float>::infinity();
    }
  }
  for (;;) {
    const int c = cell_index(cell[0], cell[1], cell[2]);
    for (int k = cell_start_[c]; k < cell_start_[c + 1]; ++k) {
      const int index = cell_items_[k];
      if (stamps_[index] == stamp_) continue;
      stamps_[index] = stamp_;
      best = visit(index);
    }
    int axis = 0;
    if (t_next[1] < t_next[axis]) axis = 1;
    if (t_next[2] < t_next[axis]) axis = 2;
    const float leave = t_next[axis];
    // A hit nearer than the next cell cannot be beaten by anything in the cells beyond.
    if (leave > best || leave > t_exit) return;
    cell[axis] += step[axis];
    if (cell[axis] < 0 || cell[axis] >= dims_[axis]) return;
    t_next[axis] += t_delta[axis];
  }
}

}  // namespace hm
