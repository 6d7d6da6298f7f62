#pragma once
// What the character models are made of: low-poly primitives to assemble part meshes from,
// plain materials, and model parts — objects at a joint, drawing a mesh that is built once per
// world and shared by every copy of the model (the menu and each level build the six).
#include <functional>
#include <string>
#include <vector>

#include "content/procedural/mesh_builder.hpp"
#include "platform/core/fwd.hpp"
#include "platform/core/math.hpp"
#include "platform/render/material.hpp"
#include "platform/render/mesh.hpp"

namespace content::body {

using procedural::MeshBuilder;
using procedural::Place;

// Unit primitives, centred on the origin, coarse enough for a figure a few metres from the
// camera: a ball of diameter 1, a cube of side 1, a tube of diameter 1 and height 1, a cone
// (base diameter 1, height 1, tip up) and a capsule of diameter 1 and height 2.
const hm::Mesh& ball();
const hm::Mesh& cube();
const hm::Mesh& tube();
const hm::Mesh& cone();
const hm::Mesh& pill();

hm::Material plain(hm::Color color, float specular = 0.1f);
hm::Material glowing(hm::Color color);
hm::Material textured(const std::string& texture, float specular = 0.1f);

// A model part: an object named `name` below `parent`, placed at `joint`, drawing the mesh
// named `mesh_name` (built by `make` the first time the world asks for it) with `materials`,
// one per material slot.
hm::Object& part(hm::World& world, hm::Object& parent, const std::string& name, hm::Vec3 joint,
                 const std::string& mesh_name, const std::function<hm::Mesh()>& make, std::vector<hm::Material> materials);
// An object with no mesh of its own, to hang parts from.
hm::Object& joint(hm::World& world, hm::Object& parent, const std::string& name, hm::Vec3 at);

// Two small dark eyes on the front of a head whose centre is `center`, `apart` wide, on a
// surface `forward` units in front of it.
void add_eyes(MeshBuilder& builder, hm::Vec3 center, float apart, float forward, float size = 0.06f);

}  // namespace content::body
