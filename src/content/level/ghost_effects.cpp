/*
 * Builds the ghosts' effects from recipes of small meshes and animates them. The builder gives
 * each piece a direction, a phase, a colour and a size, and leaves the effect's object inactive.
 * Switching it on sets the age to zero, and each frame then poses the pieces from that age alone,
 * so nothing carries over from an earlier run. A piece's size also picks its role: above 0.3 it is
 * the effect's main shape, below that a spark or star.
 */
#include "content/level/ghost_effects.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "content/procedural/assets.hpp"
#include "content/procedural/ghost_meshes.hpp"
#include "platform/core/object.hpp"
#include "platform/core/time.hpp"
#include "platform/core/world.hpp"
#include "platform/render/mesh_renderer.hpp"

namespace content {
namespace {

constexpr float kTau = 2.0f * std::numbers::pi_v<float>;

struct Recipe {
  int count;
  const char* mesh;
  hm::Color color;
  float size;
};

// Spread directions round the sphere, the same every time (golden-angle spiral).
hm::Vec3 spread(int i, int n) {
  // Heights step evenly from top to bottom, half a step in from the poles: 6 pieces run from 0.83
  // to -0.83, and a single piece gets 0.
  const float y = 1 - 2 * (static_cast<float>(i) + 0.5f) / static_cast<float>(n);
  // The max keeps a rounding error from giving sqrt a negative number.
  const float r = std::sqrt(std::max(0.0f, 1 - y * y));
  const float a = 2.39996f * static_cast<float>(i);
  return {r * std::cos(a), y, r * std::sin(a)};
}

void set_look(hm::Object& o, hm::Color color) {
  if (auto* r = o.get<hm::MeshRenderer>()) {
    r->material(0).color = color;
    // Further slots keep their own colour and take only the alpha, so the ghost's face fades along
    // with its sheet.
    for (std::size_t i = 1; i < r->materials.size(); ++i) r->materials[i].color.a = std::min(color.a, 1.0f);
  }
}

}  // namespace

void GhostEffect::on_enable() {
  age_ = 0;
  // The anchor is read only here: the effect stays where it started even if the anchor moves on.
  if (hm::Object* a = anchor.get()) transform().set_position(a->transform.position() + anchor_offset);
  // Posing at age 0 at once replaces the faded pose left by the last run.
  for (Piece& p : pieces) place(p, 0);
}

void GhostEffect::on_frame() {
  age_ += time().delta;
  for (Piece& p : pieces) place(p, age_);
}

void GhostEffect::place(Piece& p, float t) const {
  hm::Object* o = p.object.get();
  if (!o) return;
  hm::Vec3 at{0, 0, 0};
  float scale = p.size;
  float alpha = p.color.a;
  switch (kind) {
    case GhostEffectKind::Fight: {
      // Puffs (size > 0.3) tumble slowly and swell; stars circle fast the other way.
      const bool puff = p.size > 0.3f;
      // In radians: a puff goes round in about 2.9 s, a star in about 1.1 s, and the phase spaces
      // them along the circle.
      const float turn = (puff ? 2.2f : -5.5f) * t + p.phase * kTau;
      const float radius = puff ? 0.45f : 0.85f;
      at = {radius * std::cos(turn), 1.0f + (puff ? 0.25f : 0.45f) * std::sin(turn * 1.7f + p.phase * 5), radius * std::sin(turn)};
      scale *= puff ? 0.8f + 0.35f * std::sin(t * 9 + p.phase * kTau) : 1.0f;
      o->transform.set_local_euler_angles({0, glm::degrees(turn) * 2, puff ? 0.0f : 30.0f});
      break;
    }
    case GhostEffectKind::Soul: {
      const float u = std::min(t / 1.4f, 1.0f);
      if (p.size > 0.3f) {
        at = {0.25f * std::sin(t * 6), 1.2f + 1.9f * t, 0};
        scale *= 0.8f + 0.4f * u;
      } else {
        at = p.direction * (0.3f + 0.6f * u) + hm::Vec3{0, 1.2f + 2.2f * t, 0};
      }
      // The square holds the fade back: half way, at 0.7 s, three quarters of the alpha is left.
      alpha *= 1 - u * u;
      break;
    }
    case GhostEffectKind::PlayerSoul: {
      const float u = std::min(t / 3.0f, 1.0f);
      if (p.size > 0.3f) {
        at = {0.2f * std::sin(t * 4), 1.0f + 1.3f * t, 0.2f * std::cos(t * 3)};
      } else {
        const float turn = 4 * t + p.phase * kTau;
        at = {0.45f * std::cos(turn), 0.9f + 1.3f * t + 0.3f * p.phase, 0.45f * std::sin(turn)};
      }
      alpha *= 1 - u;
      break;
    }
    case GhostEffectKind::Explosion: {
      if (p.size > 0.3f) {  // the flash
        const float u = std::min(t / 0.6f, 1.0f);
        at = {0, 0.9f, 0};
        // The root makes the flash swell early: a quarter of the way through it is at 1.6 of its
        // size, at the end 2.9.
        scale *= 0.3f + 2.6f * std::sqrt(u);
        alpha *= 1 - u;
      } else {
        const float u = std::min(t / 0.9f, 1.0f);
        const float d = 4.5f * t;
        // Sparks fly out at a steady 4.5 a second while the squared term pulls them down; at 0.9 s
        // they are 4.05 out and about 2 lower.
        at = p.direction * d + hm::Vec3{0, 0.9f - 2.5f * t * t, 0};
        alpha *= 1 - u;
      }
      break;
    }
  }
  o->transform.local_position = at;
  o->transform.local_scale = {scale, scale, scale};
  // Starts from the piece's stored colour, not the renderer's, so the fades do not multiply up
  // from frame to frame.
  set_look(*o, {p.color.r, p.color.g, p.color.b, std::max(alpha, 0.0f)});
  // A fully faded piece is not drawn at all.
  if (auto* r = o->get<hm::MeshRenderer>()) r->set_enabled(alpha > 0.004f);
}

hm::Object& build_ghost_effect(hm::World& world, hm::Object& parent, const char* name, GhostEffectKind kind) {
  hm::Object& root = world.create(name, &parent);
  auto& effect = root.add<GhostEffect>();
  effect.kind = kind;
  std::vector<Recipe> recipes;
  switch (kind) {
    case GhostEffectKind::Fight:
      recipes = {{7, asset::kSphere, {1, 1, 1, 0.75f}, 0.55f}, {6, asset::kSparkle, {1.0f, 0.9f, 0.2f, 1}, 0.28f}};
      break;
    case GhostEffectKind::Soul:
      recipes = {{1, procedural::kGhostMesh, {0.8f, 0.95f, 1.0f, 0.6f}, 0.55f}, {6, asset::kSparkle, {0.8f, 0.95f, 1.0f, 0.9f}, 0.18f}};
      break;
    case GhostEffectKind::PlayerSoul:
      recipes = {{1, asset::kSphere, {0.55f, 0.8f, 1.0f, 0.65f}, 0.6f}, {5, asset::kSparkle, {0.7f, 0.9f, 1.0f, 0.9f}, 0.16f}};
      break;
    case GhostEffectKind::Explosion:
      recipes = {{1, asset::kSphere, {1.0f, 0.55f, 0.1f, 0.85f}, 1.0f}, {14, asset::kSparkle, {1.0f, 0.8f, 0.2f, 1}, 0.25f}};
      break;
  }
  for (const Recipe& recipe : recipes) {
    for (int i = 0; i < recipe.count; ++i) {
      hm::Object& o = world.create(std::string(name) + "Piece", &root);
      auto& renderer = o.add<hm::MeshRenderer>();
      renderer.mesh = hm::meshes(world).get(recipe.mesh);
      renderer.material().color = recipe.color;
      renderer.material().emission = 0.9f;
      // Compares the text, not the pointers. Only the ghost mesh gets a second material here, for
      // its face.
      if (std::string_view(recipe.mesh) == procedural::kGhostMesh) {
        renderer.material(1).color = {0.1f, 0.1f, 0.2f, 0.6f};
      }
      // Phase is i / count within its own recipe, so it stays below 1 and the last piece does not
      // land on the first after a full turn.
      effect.pieces.push_back({&o, spread(i, recipe.count), static_cast<float>(i) / static_cast<float>(recipe.count), recipe.color, recipe.size});
    }
  }
  root.set_active(false);
  return root;
}

}  // namespace content
