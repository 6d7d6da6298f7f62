#include "content/procedural/hint_pictures.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "content/procedural/distance_fields.hpp"

namespace content::procedural {
namespace {

using hm::Color;
using hm::Vec2;

using namespace distance_fields;

// A thick arrow from `from` to `to` with its head at `to`.
float arrow(Vec2 p, Vec2 from, Vec2 to, float thickness) {
  const Vec2 d = (to - from) / len(to - from);
  const Vec2 side{-d.y, d.x};
  const float head = thickness * 3.2f;
  const Vec2 base = to - d * head;
  const float shaft = capsule(p, from, base + d * (thickness * 0.5f), thickness * 0.5f);
  const float tip = polygon(p, {to, base + side * (head * 0.62f), base - side * (head * 0.62f)});
  return std::min(shaft, tip);
}

// The fingertip of the pointing hand.
constexpr Vec2 kTip{0.5f, 0.64f};

// A right hand seen from its back, index finger straight up with its tip at kTip, the other
// fingers folded, the thumb at the left, a sleeve below.
float hand(Vec2 p) {
  float d = capsule(p, {0.5f, 0.34f}, {kTip.x, kTip.y - 0.045f}, 0.052f);
  d = std::min(d, rounded_box(p, {0.54f, 0.24f}, {0.125f, 0.115f}, 0.055f));
  for (const Vec2 knuckle : {Vec2{0.585f, 0.355f}, Vec2{0.645f, 0.335f}, Vec2{0.695f, 0.305f}}) {
    d = std::min(d, circle(p, knuckle, 0.042f));
  }
  d = std::min(d, capsule(p, {0.44f, 0.21f}, {0.36f, 0.33f}, 0.043f));
  return d;
}
float sleeve(Vec2 p) { return rounded_box(p, {0.545f, 0.06f}, {0.12f, 0.075f}, 0.02f); }

// Two fingers, thumb and index, spread apart for a pinch.
constexpr Vec2 kPinchIndex{0.7f, 0.72f};
constexpr Vec2 kPinchThumb{0.3f, 0.5f};
float pinch_hand(Vec2 p) {
  float d = capsule(p, {0.55f, 0.33f}, kPinchIndex, 0.05f);
  d = std::min(d, capsule(p, {0.45f, 0.25f}, kPinchThumb, 0.048f));
  d = std::min(d, rounded_box(p, {0.54f, 0.22f}, {0.12f, 0.11f}, 0.055f));
  for (const Vec2 knuckle : {Vec2{0.62f, 0.31f}, Vec2{0.675f, 0.28f}}) d = std::min(d, circle(p, knuckle, 0.04f));
  return d;
}

// The hands are drawn larger than their shapes above, about this point of the picture.
constexpr Vec2 kHandCentre{0.5f, 0.55f};
constexpr float kHandScale = 1.3f;
Vec2 to_hand(Vec2 p) { return kHandCentre + (p - kHandCentre) / kHandScale; }
Vec2 from_hand(Vec2 p) { return kHandCentre + (p - kHandCentre) * kHandScale; }

struct Layer {
  float distance;  // signed, picture units
  Color fill;
  float rim;  // picture units of dark rim inside the outline
};

Color shade(const Layer& l, float pixel) {
  constexpr Color kRim{0.09f, 0.07f, 0.12f, 1};
  const float outer = std::clamp(0.5f - l.distance / pixel, 0.0f, 1.0f);
  const float inner = std::clamp(0.5f - (l.distance + l.rim) / pixel, 0.0f, 1.0f);
  Color c{kRim.r + (l.fill.r - kRim.r) * inner, kRim.g + (l.fill.g - kRim.g) * inner,
          kRim.b + (l.fill.b - kRim.b) * inner, outer};
  return c;
}

}  // namespace

hm::Texture hint_picture(HintGesture gesture, int size) {
  const int n = std::max(16, size);
  hm::Texture t(n, n, Color{0.09f, 0.07f, 0.12f, 0});
  const float pixel = 1.0f / static_cast<float>(n);
  const Color skin{1.0f, 0.87f, 0.74f, 1}, cuff{0.25f, 0.55f, 0.95f, 1}, motion{1.0f, 0.82f, 0.12f, 1};
  const float rim = 0.018f, thick = 0.075f;
  const Vec2 tip = from_hand(kTip);
  const Vec2 index_tip = from_hand(kPinchIndex), thumb_tip = from_hand(kPinchThumb);
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      const Vec2 p{(static_cast<float>(x) + 0.5f) * pixel, (static_cast<float>(y) + 0.5f) * pixel};
      std::vector<Layer> layers;
      switch (gesture) {
        case HintGesture::SwipeUp: layers.push_back({arrow(p, {0.19f, 0.3f}, {0.19f, 0.96f}, thick), motion, rim}); break;
        case HintGesture::SwipeDown: layers.push_back({arrow(p, {0.19f, 0.96f}, {0.19f, 0.3f}, thick), motion, rim}); break;
        case HintGesture::SwipeLeft: layers.push_back({arrow(p, {0.93f, 0.84f}, {0.06f, 0.84f}, thick), motion, rim}); break;
        case HintGesture::SwipeRight: layers.push_back({arrow(p, {0.07f, 0.84f}, {0.94f, 0.84f}, thick), motion, rim}); break;
        case HintGesture::Tap: {
          // Two rings round the fingertip: the touch.
          const float ring1 = std::abs(circle(p, tip, 0.13f)) - 0.022f;
          const float ring2 = std::abs(circle(p, tip, 0.22f)) - 0.02f;
          layers.push_back({std::min(ring1, ring2), motion, 0.012f});
          break;
        }
        case HintGesture::Drag: {
          // A cross of four arrows under the fingertip: move the map any way.
          const float reach = 0.3f;
          float d = arrow(p, tip, {tip.x - reach, tip.y}, thick * 0.8f);
          d = std::min(d, arrow(p, tip, {tip.x + reach, tip.y}, thick * 0.8f));
          d = std::min(d, arrow(p, tip, {tip.x, std::min(tip.y + reach, 0.97f)}, thick * 0.8f));
          layers.push_back({d, motion, rim});
          break;
        }
        case HintGesture::Pinch: break;
      }
      if (gesture == HintGesture::Pinch) {
        // A double arrow beside the line between the fingertips: they move apart and together.
        const Vec2 along = (index_tip - thumb_tip) / len(index_tip - thumb_tip);
        const Vec2 beside{-along.y, along.x};
        const Vec2 mid = (index_tip + thumb_tip) * 0.5f + beside * 0.16f;
        const float reach = 0.27f;
        float d = arrow(p, mid, mid + along * reach, thick * 0.8f);
        d = std::min(d, arrow(p, mid, mid - along * reach, thick * 0.8f));
        layers.push_back({d, motion, rim});
      }
      // The motion's rim is thinner than the hand's, so a narrow shaft keeps its yellow.
      for (Layer& l : layers) l.rim = std::min(l.rim, 0.012f);
      const Vec2 h = to_hand(p);
      layers.push_back({sleeve(h) * kHandScale, cuff, rim});
      layers.push_back({(gesture == HintGesture::Pinch ? pinch_hand(h) : hand(h)) * kHandScale, skin, rim});
      Color c = t.pixel(x, y);
      for (const Layer& l : layers) c = over(c, shade(l, pixel));
      t.set_pixel(x, y, c);
    }
  }
  t.repeat = false;
  return t;
}

hm::Texture hint_chevrons(int size) {
  const int n = std::max(16, size);
  const Color ground{1.0f, 0.66f, 0.08f, 0.72f}, chevron{1.0f, 0.97f, 0.6f, 1};
  hm::Texture t(n, n, ground);
  const float pixel = 1.0f / static_cast<float>(n);
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      const Vec2 p{(static_cast<float>(x) + 0.5f) * pixel, (static_cast<float>(y) + 0.5f) * pixel};
      // One chevron across the texture pointing along +u (x), repeating along it.
      const float across = std::abs(p.y - 0.5f);
      const float d = std::abs(p.x - 0.65f + across * 0.7f) - 0.13f;
      const float a = std::clamp(0.5f - d / pixel, 0.0f, 1.0f);
      t.set_pixel(x, y, {ground.r + (chevron.r - ground.r) * a, ground.g + (chevron.g - ground.g) * a,
                         ground.b + (chevron.b - ground.b) * a, ground.a + (chevron.a - ground.a) * a});
    }
  }
  t.repeat = true;
  return t;
}

}  // namespace content::procedural
