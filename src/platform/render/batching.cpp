#include "platform/render/batching.hpp"

#include <algorithm>
#include <deque>
#include <functional>
#include <unordered_map>

#include "platform/core/object.hpp"
#include "platform/render/mesh_renderer.hpp"

namespace hm {
namespace {

struct Key {
  const Mesh* mesh;
  std::size_t submesh;
  const Material* material;
  bool operator==(const Key& o) const {
    return mesh == o.mesh && submesh == o.submesh && *material == *o.material;
  }
};

std::size_t hash_floats(std::size_t seed, std::initializer_list<float> values) {
  for (float v : values) seed = seed * 1000003u ^ std::hash<float>{}(v);
  return seed;
}

struct KeyHash {
  std::size_t operator()(const Key& k) const {
    const Material& m = *k.material;
    std::size_t h = std::hash<const void*>{}(k.mesh) ^ (k.submesh * 7919u);
    h = hash_floats(h, {m.color.r, m.color.g, m.color.b, m.color.a, m.tint.r, m.tint.g, m.tint.b, m.tint.a,
                        m.texture_offset.x, m.texture_offset.y, m.texture_scale.x, m.texture_scale.y,
                        m.specular, m.emission, m.world_uv ? 1.0f : 0.0f});
    return h ^ std::hash<std::string>{}(m.main_texture);
  }
};

}  // namespace

std::vector<DrawBatch> build_batches(const std::vector<MeshRenderer*>& renderers) {
  std::vector<DrawBatch> batches;
  std::unordered_map<Key, std::size_t, KeyHash> index;
  std::deque<Material> key_materials;
  for (MeshRenderer* r : renderers) {
    if (!r || !r->live() || !r->mesh) continue;
    const Mat4 model = r->transform().world_matrix();
    const Bounds world = r->mesh->bounds().transformed(model);
    for (std::size_t s = 0; s < r->mesh->submesh_count(); ++s) {
      if (r->mesh->submesh(s).count == 0) continue;
      const Material& material = r->material_for_submesh(s);
      auto it = index.find(Key{r->mesh.get(), s, &material});
      if (it == index.end()) {
        // Keys point into a deque, which never moves what it holds.
        key_materials.push_back(material);
        it = index.emplace(Key{r->mesh.get(), s, &key_materials.back()}, batches.size()).first;
        batches.push_back({r->mesh, s, material, {}, world});
      }
      DrawBatch& batch = batches[it->second];
      batch.instances.push_back(model);
      batch.bounds.grow(world.min);
      batch.bounds.grow(world.max);
    }
  }
  std::stable_partition(batches.begin(), batches.end(), [](const DrawBatch& b) { return !b.material.transparent(); });
  return batches;
}

}  // namespace hm
