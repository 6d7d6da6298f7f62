/*
 * Bobs a pickup's shape while it is seen and, once it is taken, throws out sparks with an optional
 * rising label. PickupBurst only fills a BurstLook; spawn_sparkle_burst copies it onto a new
 * object, whose first frame builds the sparks and label from those fields. From then on one age
 * drives both, and the object destroys itself when the later of the two has ended. The sparks are
 * children of the burst, but the label hangs under the canvas and has to be destroyed separately.
 */
#include "pickups/pickup_look.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "pickups/gem_counter.hpp"
#include "platform/core/object.hpp"
#include "platform/core/time.hpp"
#include "platform/core/world.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/ui/rect_layout.hpp"
#include "platform/ui/widgets.hpp"
#include "platform/ui/world_anchor.hpp"

namespace game {
namespace {

constexpr float kTau = 2.0f * std::numbers::pi_v<float>;

// A cheap, repeatable scatter: the same burst looks the same in every run.
float scatter(std::uint32_t seed) {
  seed ^= seed >> 16;
  seed *= 0x7feb352dU;
  seed ^= seed >> 15;
  seed *= 0x846ca68bU;
  seed ^= seed >> 16;
  // The low 24 bits fit a float exactly, so the result runs from 0 up to but never reaches 1.
  return static_cast<float>(seed & 0xffffffU) / static_cast<float>(0x1000000);
}

// Eases from 0 to 1, flat at both ends. The clamp lets callers pass times before the start or past
// the end.
float smooth(float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

}  // namespace

// ---- PickupBob ----

void PickupBob::on_first_frame() {
  rest_y_ = transform().local_position.y;
  const hm::Vec3 p = transform().position();
  // The phase comes from the world position, so a pickup starts at the same point of its bob in
  // every run.
  clock_ = period * scatter(static_cast<std::uint32_t>(std::lround(p.x * 7.0f) * 73856093 ^ std::lround(p.z * 7.0f) * 19349663));
}

void PickupBob::on_frame() {
  // The clock stands still out of sight, so the bob resumes where it stopped.
  if (!seen_) return;
  clock_ = std::fmod(clock_ + time().delta, period);
  transform().local_position.y = rest_y_ + height * std::sin(kTau * clock_ / period);
}

void PickupBob::on_became_visible() { tell_parent(true); }
void PickupBob::on_became_invisible() { tell_parent(false); }

void PickupBob::tell_parent(bool seen) {
  // Set before the parent check, so a shape without a parent still bobs.
  seen_ = seen;
  hm::Object* pickup = object().parent();
  if (!pickup) return;
  world().call_live(*pickup, [seen](hm::Component& c) {
    if (seen) {
      c.on_became_visible();
    } else {
      c.on_became_invisible();
    }
  });
}

// ---- PickupBurst ----

void PickupBurst::on_first_frame() {
  // With gem_points set, `text` is ignored and the points are read as the burst goes off.
  std::string shown = gem_points ? "+" + std::to_string(GemCounter::add10p.get()) : text;
  spawn_sparkle_burst(world(), transform().position(), {color, std::move(shown), text_color, spark, labels.get()});
}

// ---- SparkleBurst ----

SparkleBurst& spawn_sparkle_burst(hm::World& world, hm::Vec3 at, const BurstLook& look) {
  hm::Object& o = world.create("PickupSparkles");
  o.transform.local_position = at;
  auto& burst = o.add<SparkleBurst>();
  burst.color = look.color;
  burst.text = look.text;
  burst.text_color = look.text_color;
  burst.spark = look.spark;
  burst.labels = look.labels;
  return burst;
}

void SparkleBurst::on_first_frame() {
  // Two materials for all the sparks of the burst, so they are two instanced draws: the
  // pickup's colour lightened, and a pale gold, glowing on their own.
  hm::Material glow;
  // Lifts each channel into 0.6 to 1: pure red (1, 0, 0) becomes (1, 0.6, 0.6).
  glow.color = {0.6f + 0.4f * color.r, 0.6f + 0.4f * color.g, 0.6f + 0.4f * color.b, 1};
  glow.emission = 1;
  hm::Material glint = glow;  // every third spark a pale gold glint
  glint.color = {1.0f, 0.95f, 0.7f, 1};
  const hm::Vec3 at = transform().position();
  const auto seed = static_cast<std::uint32_t>(std::lround(at.x * 13.0f) * 83492791 ^ std::lround(at.z * 13.0f) * 2654435761U);
  sparks_.reserve(kSparks);
  for (int i = 0; i < kSparks; ++i) {
    const auto k = seed + static_cast<std::uint32_t>(i) * 3U;
    // Evenly round the circle, with a random lift: a crown of sparks thrown up and out.
    const float around = kTau * (static_cast<float>(i) + scatter(k)) / static_cast<float>(kSparks);
    // Against a horizontal length of 1, a lift of 0.2 to 1.1 sends sparks out about 11 to 48
    // degrees above level.
    const float up = 0.2f + 0.9f * scatter(k + 1);
    const float speed = 3.5f + 3.0f * scatter(k + 2);
    const hm::Vec3 direction = glm::normalize(hm::Vec3{std::cos(around), up, std::sin(around)});
    hm::Object& s = world().create("Spark", &object());
    s.transform.set_local_euler_angles({scatter(k + 3) * 180.0f, scatter(k + 4) * 180.0f, 0});
    auto& look = s.add<hm::MeshRenderer>();
    look.mesh = spark;
    look.material() = i % 3 == 0 ? glint : glow;
    const float size = 0.2f + 0.12f * scatter(k + 5);
    s.transform.local_scale = {size, size, size};
    sparks_.push_back({&s, direction * speed, size});
  }
  if (!text.empty()) {
    if (hm::Object* canvas = labels.get()) {
      hm::Object& pin = world().create("PickupText", canvas);
      auto& layout = pin.add<hm::RectLayout>();
      layout.anchor_min = layout.anchor_max = {0, 0};
      layout.size = {240, 70};
      auto& anchor = pin.add<hm::WorldAnchor>();
      anchor.target = &object();
      anchor.offset = {0, kTextStart, 0};
      hm::Object& words = world().create("Text", &pin);
      auto& words_layout = words.add<hm::RectLayout>();
      words_layout.anchor_min = {0, 0};
      words_layout.anchor_max = {1, 1};
      words_layout.size = {0, 0};
      auto& t = words.add<hm::Text>();
      t.text = text;
      t.font_size = 46;
      t.bold = true;
      t.rich = false;
      t.color = text_color;
      label_ = &pin;
      label_text_ = &t;
    }
  }
}

void SparkleBurst::on_frame() {
  if (done_) return;
  age_ += time().delta;
  // Sparks: thrown out, slowed by the air and pulled down a little, shrinking to nothing.
  const float spark_t = age_ / kSparkLife;
  if (!sparks_.empty()) {
    // Distance covered by a unit speed that decays as exp(-3.5 t): about 0.25 at 0.6 s, so a spark
    // starting at 5 units per second gets about 1.25 units out.
    const float travel = (1 - std::exp(-3.5f * std::min(age_, kSparkLife))) / 3.5f;
    const float drop = 1.6f * age_ * age_;
    const float shrink = 1 - smooth(spark_t);
    for (const Spark& s : sparks_) {
      hm::Object* o = s.object.get();
      if (!o) continue;
      // Worked out from the age rather than added up per frame, so the path doesn't depend on the
      // frame rate.
      o->transform.local_position = s.velocity * travel - hm::Vec3{0, drop, 0};
      const float size = s.size * shrink;
      o->transform.local_scale = {size, size, size};
    }
    if (spark_t >= 1) {
      for (const Spark& s : sparks_) {
        if (hm::Object* o = s.object.get()) o->destroy();
      }
      sparks_.clear();
    }
  }
  // Text: rises, quickly at first, fading in the second half.
  const float text_t = age_ / kTextLife;
  if (hm::Object* pin = label_.get()) {
    // Halfway through its life the label has already made 75 % of its rise.
    const float rise = 1 - (1 - std::min(text_t, 1.0f)) * (1 - std::min(text_t, 1.0f));
    if (auto* anchor = pin->get<hm::WorldAnchor>()) anchor->offset = {0, kTextStart + kTextRise * rise, 0};
    // The fade starts at 45 % of the life, about 0.5 s; before that smooth clamps the negative
    // value to 0.
    if (hm::Text* t = label_text_.get()) t->color.a = 1 - smooth((text_t - 0.45f) / 0.55f);
  }
  // Without a label the burst ends with its sparks at 0.6 s, otherwise at 1.1 s.
  if (spark_t >= 1 && (text_t >= 1 || !label_)) {
    done_ = true;
    object().destroy();
  }
}

void SparkleBurst::on_destroy() {
  // Also covers a burst destroyed early, which would otherwise leave its label on the canvas.
  if (hm::Object* pin = label_.get()) pin->destroy();
}

}  // namespace game
