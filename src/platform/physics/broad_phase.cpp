/*
 * Sorts item bounds into a uniform grid so that a box query tests only items in nearby cells.
 * build picks a cell size, counts the entries per cell and packs them into one array, from which
 * query reads a slice per cell. Items spanning too many cells go to a separate list that queries
 * scan in full. Queries share the stamps that mark items as seen, so two must not run on one grid
 * at the same time.
 */
#include "platform/physics/broad_phase.hpp"

#include <cmath>

namespace hm {
namespace {
constexpr float kMinCell = 0.25f;
}  // namespace

int StaticGrid::cell_coord(float v, int axis) const {
  const float f = std::floor((v - origin_[axis]) * inv_cell_);
  if (!(f >= 0.0f)) return 0;  // also catches NaN
  const float top = static_cast<float>(dims_[axis] - 1);
  return f >= top ? dims_[axis] - 1 : static_cast<int>(f);
}

bool StaticGrid::first_visit(int item) const {
  if (stamps_[item] == stamp_) return false;
  stamps_[item] = stamp_;
  return true;
}

void StaticGrid::build(std::vector<Item> items) {
  items_ = std::move(items);
  oversized_.clear();
  cell_start_.clear();
  cell_items_.clear();
  stamps_.assign(items_.size(), 0u);
  stamp_ = 0;
  dims_[0] = dims_[1] = dims_[2] = 0;
  if (items_.empty()) return;

  extent_ = items_.front().bounds;
  std::vector<float> sizes;
  sizes.reserve(items_.size());
  for (const Item& item : items_) {
    extent_ = merged(extent_, item.bounds);
    const Vec3 size = item.bounds.max - item.bounds.min;
    sizes.push_back(std::max({size.x, size.y, size.z}));
  }
  // Cells about as large as a typical item: a wall then touches a handful of cells and a cell
  // holds a handful of walls. The cell grows while the grid would be much larger than the set.
  auto middle = sizes.begin() + static_cast<std::ptrdiff_t>(sizes.size() / 2);
  // The median of the longest sides keeps a few huge floors from inflating the cells.
  std::nth_element(sizes.begin(), middle, sizes.end());
  cell_ = std::max(*middle, kMinCell);
  const Vec3 span = extent_.max - extent_.min;
  const double max_cells = std::max(4096.0, 8.0 * static_cast<double>(items_.size()));
  for (;;) {
    double total = 1;
    for (int i = 0; i < 3; ++i) {
      // A flat extent has span 0 on one axis and still needs one layer of cells.
      dims_[i] = std::max(1, static_cast<int>(std::ceil(span[i] / cell_)));
      total *= dims_[i];
    }
    if (total <= max_cells) break;
    cell_ *= 1.5f;
  }
  inv_cell_ = 1.0f / cell_;
  origin_ = extent_.min;

  const int cells = dims_[0] * dims_[1] * dims_[2];
  // Counts are stored one place up so that the running sum turns them into start offsets: cells
  // with 2, 0 and 3 entries give 0, 2, 0, 3 and then 0, 2, 2, 5.
  std::vector<int> counts(static_cast<std::size_t>(cells) + 1, 0);
  std::vector<int> ranges;  // lo x, lo y, lo z, hi x, hi y, hi z per item; lo x = -1 if oversized
  ranges.resize(items_.size() * 6);
  for (std::size_t n = 0; n < items_.size(); ++n) {
    int* r = &ranges[n * 6];
    long spanned = 1;
    for (int i = 0; i < 3; ++i) {
      r[i] = cell_coord(items_[n].bounds.min[i], i);
      r[i + 3] = cell_coord(items_[n].bounds.max[i], i);
      spanned *= r[i + 3] - r[i] + 1;
    }
    if (spanned > kMaxCellsPerItem) {
      oversized_.push_back(static_cast<int>(n));
      r[0] = -1;
      continue;
    }
    for (int z = r[2]; z <= r[5]; ++z)
      for (int y = r[1]; y <= r[4]; ++y)
        for (int x = r[0]; x <= r[3]; ++x) ++counts[cell_index(x, y, z) + 1];
  }
  for (int c = 0; c < cells; ++c) counts[c + 1] += counts[c];
  cell_start_ = counts;
  cell_items_.resize(static_cast<std::size_t>(counts[cells]));
  std::vector<int> cursor(counts.begin(), counts.end() - 1);
  for (std::size_t n = 0; n < items_.size(); ++n) {
    const int* r = &ranges[n * 6];
    if (r[0] < 0) continue;
    for (int z = r[2]; z <= r[5]; ++z)
      for (int y = r[1]; y <= r[4]; ++y)
        for (int x = r[0]; x <= r[3]; ++x)
          cell_items_[cursor[cell_index(x, y, z)]++] = static_cast<int>(n);
  }
}

void StaticGrid::query(const Aabb& box, std::vector<int>& out) const {
  if (items_.empty() || !box.overlaps(extent_)) return;
  // After the stamp wraps to 0, old marks could match new stamps, so all are reset and 0 keeps
  // meaning unseen.
  if (++stamp_ == 0) {
    std::fill(stamps_.begin(), stamps_.end(), 0u);
    stamp_ = 1;
  }
  const std::size_t first = out.size();
  int lo[3];
  int hi[3];
  for (int i = 0; i < 3; ++i) {
    lo[i] = cell_coord(box.min[i], i);
    hi[i] = cell_coord(box.max[i], i);
  }
  for (int z = lo[2]; z <= hi[2]; ++z) {
    for (int y = lo[1]; y <= hi[1]; ++y) {
      for (int x = lo[0]; x <= hi[0]; ++x) {
        const int c = cell_index(x, y, z);
        for (int k = cell_start_[c]; k < cell_start_[c + 1]; ++k) {
          const int index = cell_items_[k];
          if (first_visit(index) && items_[index].bounds.overlaps(box)) out.push_back(index);
        }
      }
    }
  }
  for (int index : oversized_) {
    if (items_[index].bounds.overlaps(box)) out.push_back(index);
  }
  // Cells and the oversized list yield indices out of order. Only this call's results are sorted;
  // earlier contents of out keep their place.
  std::sort(out.begin() + static_cast<std::ptrdiff_t>(first), out.end());
}

}  // namespace hm
