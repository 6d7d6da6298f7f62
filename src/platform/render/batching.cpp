/*
 * Groups mesh renderers into batches and, for one view, picks and orders what to draw.
 * build_batches() merges submeshes with the same mesh, submesh index, ground chunk and an equal
 * material, keeping each instance's matrix, world box and object at the same index of three
 * parallel lists. plan_draws() culls whole batches against the frustum, sorts the rest, then culls
 * single instances and flattens the survivors into one list; a draw names its batch and a range in
 * that list.
 */
#include "platform/render/batching.hpp"

#include <algorithm>
#include <cmath>
#include <deque>
#include <functional>
#include <unordered_map>

#include "platform/core/object.hpp"
#include "platform/render/mesh_renderer.hpp"

namespace hm {
namespace {

// The material is compared by value, so renderers holding separate but equal materials share a
// batch.
struct Key {
  const Mesh* mesh;
  std::size_t submesh;
  const Material* material;
  std::int64_t chunk_x = 0, chunk_z = 0;
  bool operator==(const Key& o) const {
    return mesh == o.mesh && submesh == o.submesh && chunk_x == o.chunk_x && chunk_z == o.chunk_z &&
           *material == *o.material;
  }
};

std::size_t hash_floats(std::size_t seed, std::initializer_list<float> values) {
  for (float v : values) seed = seed * 1000003u ^ std::hash<float>{}(v);
  return seed;
}

// Equal keys must hash alike, so this reads the material's fields and never its address.
struct KeyHash {
  std::size_t operator()(const Key& k) const {
    const Material& m = *k.material;
    std::size_t h = std::hash<const void*>{}(k.mesh) ^ (k.submesh * 7919u);
    h = hash_floats(h, {m.color.r, m.color.g, m.color.b, m.color.a, m.tint.r, m.tint.g, m.tint.b, m.tint.a,
                        m.texture_offset.x, m.texture_offset.y, m.texture_scale.x, m.texture_scale.y,
                        m.specular, m.emission, m.world_uv ? 1.0f : 0.0f});
    h ^= std::hash<std::string>{}(m.main_texture);
    return (h * 1000003u ^ std::hash<std::int64_t>{}(k.chunk_x)) * 1000003u ^ std::hash<std::int64_t>{}(k.chunk_z);
  }
};

// Rounds down, not towards zero: with chunks of 10, a centre at -0.5 falls in chunk -1 and one at
// 0.5 in chunk 0. A chunk size of zero or less puts everything in one chunk.
std::int64_t chunk_of(float v, float chunk_size) {
  if (chunk_size <= 0 || !std::isfinite(v)) return 0;
  // Far-off parts share the outermost chunk rather than overflow.
  return static_cast<std::int64_t>(std::clamp(std::floor(static_cast<double>(v) / chunk_size), -1e15, 1e15));
}

// Distance from `p` to the nearest point of `box` (0 inside).
float distance_to(const Bounds& box, Vec3 p) { return glm::length(glm::clamp(p, box.min, box.max) - p); }

}  // namespace

// A box 4 wide, 0.3 high and 4 deep is flat, as 0.3 < 0.4; a box of no size is not.
bool lies_flat(const Bounds& bounds) {
  const Vec3 size = bounds.size();
  return size.y < 0.1f * std::max(size.x, size.z);
}

std::vector<DrawBatch> build_batches(const std::vector<MeshRenderer*>& renderers, float chunk_size) {
  std::vector<DrawBatch> batches;
  std::unordered_map<Key, std::size_t, KeyHash> index;
  std::deque<Material> key_materials;
  for (MeshRenderer* r : renderers) {
    if (!r || !r->live() || !r->mesh) continue;
    const Mat4 model = r->transform().world_matrix();
    const Bounds world = r->mesh->bounds().transformed(model);
    const Vec3 centre = world.center();
    const std::int64_t cx = chunk_of(centre.x, chunk_size), cz = chunk_of(centre.z, chunk_size);
    for (std::size_t s = 0; s < r->mesh->submesh_count(); ++s) {
      if (r->mesh->submesh(s).count == 0) continue;
      const Material& material = r->material_for_submesh(s);
      auto it = index.find(Key{r->mesh.get(), s, &material, cx, cz});
      if (it == index.end()) {
        // Keys point into a deque, which never moves what it holds.
        key_materials.push_back(material);
        it = index.emplace(Key{r->mesh.get(), s, &key_materials.back(), cx, cz}, batches.size()).first;
        batches.push_back({r->mesh, s, material, {}, {}, {}, world});
      }
      DrawBatch& batch = batches[it->second];
      batch.instances.push_back(model);
      batch.instance_bounds.push_back(world);
      batch.objects.push_back(&r->object());
      batch.bounds.grow(world.min);
      batch.bounds.grow(world.max);
    }
  }
  // Moves batches about, which makes the positions held in index stale, so it has to follow the
  // last lookup.
  std::stable_partition(batches.begin(), batches.end(), [](const DrawBatch& b) { return !b.material.transparent(); });
  return batches;
}

DrawPlan plan_draws(const std::vector<const DrawBatch*>& batches, const Frustum& frustum, Vec3 eye) {
  struct Seen {
    std::size_t batch;
    int group;       // 0 upright, 1 flat, 2 see-through
    float height;    // top of a flat batch
    float distance;  // nearest point for opaque, centre for see-through
  };
  std::vector<Seen> seen;
  for (std::size_t i = 0; i < batches.size(); ++i) {
    const DrawBatch& b = *batches[i];
    if (b.instances.empty() || !frustum.intersects(b.bounds)) continue;
    if (b.material.transparent()) {
      seen.push_back({i, 2, 0, glm::length(b.bounds.center() - eye)});
    } else if (lies_flat(b.bounds)) {
      // In steps of 5 cm, so floors that only differ by rounding sort by distance.
      seen.push_back({i, 1, std::round(b.bounds.max.y * 20) / 20, distance_to(b.bounds, eye)});
    } else {
      seen.push_back({i, 0, 0, distance_to(b.bounds, eye)});
    }
  }
  // Upright batches go nearest first, and see-through ones last and farthest first, so that nearer
  // surfaces blend over those behind them.
  std::stable_sort(seen.begin(), seen.end(), [](const Seen& a, const Seen& b) {
    if (a.group != b.group) return a.group < b.group;
    if (a.group == 2) return a.distance > b.distance;
    // Flat batches go from the highest top down. Tops at 0.98 and 1.02 both round to 1.0 and are
    // then ordered by distance; upright ones all carry height 0 and pass straight on.
    if (a.height != b.height) return a.height > b.height;
    return a.distance < b.distance;
  });

  DrawPlan plan;
  plan.first_transparent = seen.size();
  for (const Seen& s : seen) {
    const DrawBatch& b = *batches[s.batch];
    const std::size_t first = plan.instances.size();
    // Every instance on its own as well: a chunk in view can still hold many that are not.
    for (std::size_t k = 0; k < b.instances.size(); ++k) {
      // An instance without a box of its own cannot be tested, so it is drawn.
      if (k >= b.instance_bounds.size() || frustum.intersects(b.instance_bounds[k])) {
        plan.instances.push_back(b.instances[k]);
        plan.objects.push_back(k < b.objects.size() ? b.objects[k] : nullptr);
      }
    }
    const std::size_t count = plan.instances.size() - first;
    if (count == 0) continue;
    // The mark starts at seen.size(), above any draw index, so only the first see-through batch
    // with a surviving instance lowers it. With two opaque batches seen, one of them emptied by
    // culling, it becomes 1.
    if (s.group == 2 && plan.first_transparent > plan.draws.size()) plan.first_transparent = plan.draws.size();
    plan.draws.push_back({s.batch, first, count});
  }
  // Without see-through draws the mark moves to the end, leaving their range empty.
  if (plan.first_transparent > plan.draws.size()) plan.first_transparent = plan.draws.size();
  return plan;
}

}  // namespace hm
