#include "content/level/points_burst.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "content/procedural/assets.hpp"
#include "content/ui_pieces.hpp"
#include "flow/gui_controller.hpp"
#include "platform/animation/animator.hpp"
#include "platform/core/object.hpp"
#include "platform/core/time.hpp"
#include "platform/core/world.hpp"

namespace content {
namespace {

constexpr float kPopSeconds = 0.45f;
constexpr float kPopGrowth = 0.75f;  // the mark at its largest, as a fraction more than its size
constexpr float kPopLift = 6;        // reference pixels
constexpr int kSparks = 6;
constexpr float kFlareSeconds = 0.5f;
constexpr float kSparkReach = 58;  // reference pixels from the middle

const hm::Color kMark{0.35f, 0.9f, 1.0f, 1};
const hm::Color kGlow{1.0f, 0.82f, 0.3f, 1};

hm::AnimationClip pop_clip() {
  hm::AnimationClip clip;
  clip.name = kHedraPopClip;
  clip.length = kPopSeconds;
  clip.loop = false;
  hm::AnimationTrack track;
  track.part = "PointsIcon";
  track.curve = [](float t) {
    const float u = std::clamp(t / kPopSeconds, 0.0f, 1.0f);
    // Up fast, down with a small overshoot, back at rest at the end.
    const float swell = std::sin(std::numbers::pi_v<float> * u) * (1 - 0.35f * u);
    hm::PartPose pose;
    pose.offset = {kPopGrowth * swell, kPopLift * std::sin(std::numbers::pi_v<float> * u), 0};
    return pose;
  };
  clip.tracks.push_back(std::move(track));
  return clip;
}

}  // namespace

PointsBurstObjects build_points_burst(hm::World& world, hm::Object& points_plate) {
  PointsBurstObjects out;
  const Place mark{{0, 0.5f}, {12, 0}, {44, 60}};

  // Behind the mark: drawn first.
  // Centred on the mark (12 + 44 / 2 from the plate's left edge), so it grows evenly round it.
  hm::Object& effects = widget(world, points_plate, "hedra_ingame_effects", {{0, 0.5f}, {34, 0}, {120, 120}});
  effects.get<hm::RectLayout>()->pivot = {0.5f, 0.5f};
  auto& glow = effects.add<hm::Image>();
  glow.sprite = asset::kUiDisc;
  glow.color = kGlow;
  for (int i = 0; i < kSparks; ++i) {
    auto& spark = widget(world, effects, "HedraSpark", {{0.5f, 0.5f}, {0, 0}, {14, 14}}).add<hm::Image>();
    spark.sprite = asset::kUiDisc;
    spark.color = i % 2 ? hm::Color{1, 1, 1, 1} : kMark;
  }
  effects.add<BurstGlow>();
  effects.set_active(false);

  hm::Object& image = widget(world, points_plate, "hedra_ingame_image", mark);
  hm::Object& icon = filling(world, image, "PointsIcon");
  auto& text = icon.add<hm::Text>();
  text.text = "\xE2\x97\x86";
  text.font_size = 38;
  text.bold = true;
  text.color = kMark;
  icon.add<PoseToWidget>();
  auto& animator = image.add<hm::Animator>();
  animator.add_clip(pop_clip());
  // Its current clip from the start: the scene controller restarts it at every gem. Held at
  // rest until then (the clip starts and ends at rest, and the first frame stops it).
  animator.play(kHedraPopClip);

  out.image = &image;
  out.effects = &effects;
  return out;
}

void wire_points_burst(game::GUIController& controller, const PointsBurstObjects& burst) {
  controller.hedra_ingame_image = burst.image;
  controller.hedra_ingame_effects = burst.effects;
}

void PoseToWidget::on_create() {
  if (auto* layout = object().get<hm::RectLayout>()) {
    base_offset_ = layout->offset;
    base_size_ = layout->size;
  }
  if (auto* text = object().get<hm::Text>()) base_font_ = text->font_size;
}

void PoseToWidget::on_frame() {
  const hm::Vec3 pose = transform().local_position;
  const float grow = 1 + std::max(pose.x, -0.9f);
  if (auto* layout = object().get<hm::RectLayout>()) {
    layout->offset = {base_offset_.x, base_offset_.y + pose.y};
    layout->size = {base_size_.x * grow, base_size_.y * grow};
  }
  if (auto* text = object().get<hm::Text>()) text->font_size = base_font_ * grow;
}

void BurstGlow::on_create() {
  if (auto* layout = object().get<hm::RectLayout>()) base_size_ = layout->size;
}

void BurstGlow::on_frame() {
  elapsed_ += time().delta;
  const float flare = std::clamp(elapsed_ / kFlareSeconds, 0.0f, 1.0f);
  // Out from half its size to full over the flare, then a soft breathing.
  const float breathe = 0.06f * std::sin(elapsed_ * 9.0f);
  const float size = 0.5f + 0.5f * flare + (flare >= 1 ? breathe : 0);
  if (auto* layout = object().get<hm::RectLayout>()) layout->size = {base_size_.x * size, base_size_.y * size};
  if (auto* image = object().get<hm::Image>()) image->color.a = 0.85f - 0.45f * flare;

  // The sparks fly out during the flare and fade at its end.
  int i = 0;
  for (hm::Object* child : object().children()) {
    const float angle = 2 * std::numbers::pi_v<float> * static_cast<float>(i) / kSparks + 0.4f;
    const float reach = kSparkReach * std::sqrt(flare);
    if (auto* layout = child->get<hm::RectLayout>()) layout->offset = {std::cos(angle) * reach, std::sin(angle) * reach};
    if (auto* image = child->get<hm::Image>()) image->color.a = 1 - flare;
    ++i;
  }
}

}  // namespace content
