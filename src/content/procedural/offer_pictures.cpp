/*
 * Paints each picture from a list of shapes described by distance functions, in coordinates from 0
 * to 1 with y upwards. A function per item builds its list from back to front, beginning with the
 * card. offer_picture() then visits every texel, turns each shape's distance into a colour and
 * coverage with shade(), and lays the results over one another. Later shapes hide earlier ones, so
 * the order of the push_back calls is part of the drawing.
 */
#include "content/procedural/offer_pictures.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

#include "content/procedural/distance_fields.hpp"

namespace content::procedural {
namespace {

using hm::Color;
using hm::Vec2;

using namespace distance_fields;

// An axis-aligned ellipse, close enough to a distance near its outline.
float ellipse(Vec2 p, Vec2 c, Vec2 r) {
  // Measures in units of the radii and scales back by the smaller one. With radii 0.2 and 0.22, a
  // point 0.1 beyond the narrow side reads 0.1, and one 0.11 beyond the long side also reads 0.1.
  // The value never exceeds the true distance, so a rim can only come out a little wider, not
  // thinner.
  const Vec2 q{(p.x - c.x) / r.x, (p.y - c.y) / r.y};
  return (len(q) - 1) * std::min(r.x, r.y);
}

// Mirrored about the picture's upright middle line.
Vec2 mirror(Vec2 p) { return {0.5f + std::abs(p.x - 0.5f), p.y}; }

// `t` is not clamped here; the callers keep it between 0 and 1.
Color mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

constexpr Color kRim{0.08f, 0.06f, 0.1f, 1};

// One shape of a picture: its outline, its fill (which may vary over the picture) and the width
// of the dark rim inside the outline.
struct Shape {
  // Negative inside the outline, zero on it and positive outside, in fractions of the picture's
  // width.
  std::function<float(Vec2)> distance;
  std::function<Color(Vec2)> fill;
  // About 3 texels in a 256-texel picture; 0 means no rim.
  float rim = 0.012f;
};

// The colour is copied into the lambda, because the shape outlives the local colours of the
// function that builds it.
Shape solid(std::function<float(Vec2)> distance, Color fill, float rim = 0.012f) {
  return {std::move(distance), [fill](Vec2) { return fill; }, rim};
}

Color shade(const Shape& s, Vec2 p, float pixel) {
  const float d = s.distance(p);
  // Coverage falls from 1 to 0 over one texel centred on the outline, which smooths the edge: d =
  // 0 gives 0.5, and half a texel inside gives 1.
  const float outer = std::clamp(0.5f - d / pixel, 0.0f, 1.0f);
  if (outer <= 0) return {0, 0, 0, 0};
  // The same ramp moved inwards by the rim's width, so the fill starts where the rim ends. Without
  // a rim it must be 1 outright, or the ramp would mix the dark colour into the edge.
  const float inner = s.rim > 0 ? std::clamp(0.5f - (d + s.rim) / pixel, 0.0f, 1.0f) : 1.0f;
  Color c = mix(kRim, s.fill(p), inner);
  c.a *= outer;
  return c;
}

// The card: a rounded square with a glow in the middle and soft rays round it.
Shape card(Color middle, Color edge) {
  return {[](Vec2 p) { return rounded_box(p, {0.5f, 0.5f}, {0.46f, 0.46f}, 0.1f); },
          [middle, edge](Vec2 p) {
            const Vec2 d = p - Vec2{0.5f, 0.56f};
            const float r = std::clamp(len(d) / 0.62f, 0.0f, 1.0f);
            const float angle = std::atan2(d.y, d.x);
            // Twelve rays. The factor has to be a whole number, or the pattern would break where
            // atan2 jumps from pi to -pi.
            const float ray = 0.5f + 0.5f * std::cos(angle * 12);
            Color c = mix(middle, edge, r);
            // The rays lighten the card by at most 0.6 × 0.25 = 15 percent towards white, and fade
            // out as r reaches 1.
            return mix(c, mix(c, Color{1, 1, 1, 1}, 0.25f), ray * (1 - r) * 0.6f);
          },
          0.016f};
}

// The shoulders and neck of a bust, cut off at the card's lower edge.
float shoulders(Vec2 p) { return rounded_box(p, {0.5f, 0.1f}, {0.33f, 0.17f}, 0.13f); }
float neck(Vec2 p) { return rounded_box(p, {0.5f, 0.3f}, {0.07f, 0.08f}, 0.03f); }

// Adds two layers that show as four discs, since the mirrored point matches on both sides. Call it
// after the head has been pushed, or the head would cover them.
void eyes(std::vector<Shape>& s, float y, float spread, Color white, Color pupil) {
  s.push_back(solid([=](Vec2 p) { return circle(mirror(p), {0.5f + spread, y}, 0.036f); }, white, 0.008f));
  // The pupils sit a little towards the middle and below the centre of the whites; the fold moves
  // both of them inwards.
  s.push_back(solid([=](Vec2 p) { return circle(mirror(p), {0.5f + spread - 0.005f, y - 0.004f}, 0.017f); }, pupil, 0));
}

// A smile: the lower part of a ring.
Shape smile(Vec2 centre, float radius, Color color) {
  return solid([=](Vec2 p) {
    // The distance to the circle line less 0.011 makes a band 0.022 thick.
    const float ring = std::abs(circle(p, centre, radius)) - 0.011f;
    // The larger of two distances keeps only what lies in both shapes, here the band and
    // everything below a level line. For radius 0.07 around y = 0.47 the cut is at 0.4385.
    return std::max(ring, p.y - (centre.y - radius * 0.45f));
  }, color, 0);
}

std::vector<Shape> african() {
  const Color skin{0.42f, 0.27f, 0.17f, 1}, hair{0.07f, 0.05f, 0.04f, 1}, band{1.0f, 0.84f, 0.2f, 1};
  const Color orange{1.0f, 0.55f, 0.1f, 1}, yellow{1.0f, 0.84f, 0.2f, 1};
  std::vector<Shape> s{card({1.0f, 0.86f, 0.45f, 1}, {0.9f, 0.42f, 0.08f, 1})};
  // The zigzag kit.
  s.push_back({shoulders, [=](Vec2 p) {
                 // A triangle wave that repeats every 0.2 across and lifts the stripe by 0 to
                 // 0.05. At x = 0.5 it adds nothing and the stripe is centred on y = 0.13; at x =
                 // 0.6 it is centred on 0.18.
                 const float zig = std::abs(std::fmod(p.x * 10 + 10, 2.0f) - 1) * 0.05f;
                 return std::abs(p.y - 0.13f - zig) < 0.028f ? yellow : orange;
               }});
  s.push_back(solid(neck, skin));
  // The ears and hair go in before the face, which then covers their inner parts; the headband
  // comes after it and lies on top.
  s.push_back(solid([](Vec2 p) { return circle(mirror(p), {0.71f, 0.52f}, 0.045f); }, skin));  // ears
  s.push_back(solid([](Vec2 p) { return rounded_box(p, {0.5f, 0.78f}, {0.19f, 0.13f}, 0.06f); }, hair));  // high-top
  s.push_back(solid([](Vec2 p) { return ellipse(p, {0.5f, 0.53f}, {0.2f, 0.22f}); }, skin));
  s.push_back(solid([](Vec2 p) { return rounded_box(p, {0.5f, 0.69f}, {0.205f, 0.03f}, 0.015f); }, band));
  eyes(s, 0.56f, 0.075f, {1, 1, 1, 1}, hair);
  s.push_back(smile({0.5f, 0.47f}, 0.07f, {0.95f, 0.95f, 0.95f, 1}));
  return s;
}

std::vector<Shape> doogie() {
  const Color fur{0.84f, 0.58f, 0.27f, 1}, cream{0.98f, 0.9f, 0.74f, 1}, ears{0.45f, 0.27f, 0.12f, 1};
  const Color collar{0.86f, 0.12f, 0.12f, 1}, nose{0.06f, 0.05f, 0.05f, 1};
  std::vector<Shape> s{card({0.7f, 0.95f, 0.6f, 1}, {0.15f, 0.55f, 0.3f, 1})};
  // The light chest is a change of fill within one shape, so no dark rim separates it from the
  // fur.
  s.push_back({shoulders, [=](Vec2 p) { return ellipse(p, {0.5f, 0.08f}, {0.14f, 0.16f}) < 0 ? cream : fur; }});
  s.push_back(solid(neck, fur));
  s.push_back(solid([](Vec2 p) { return rounded_box(p, {0.5f, 0.29f}, {0.14f, 0.035f}, 0.02f); }, collar));
  s.push_back(solid([](Vec2 p) { return circle(p, {0.5f, 0.24f}, 0.03f); }, {1.0f, 0.8f, 0.2f, 1}));  // tag
  // Here the head precedes the ears, so that they hang in front of its sides.
  s.push_back(solid([](Vec2 p) { return ellipse(p, {0.5f, 0.55f}, {0.22f, 0.21f}); }, fur));
  // Floppy ears hanging at the sides of the head.
  s.push_back(solid([](Vec2 p) { return capsule(mirror(p), {0.68f, 0.68f}, {0.76f, 0.45f}, 0.065f); }, ears));
  s.push_back(solid([](Vec2 p) { return ellipse(p, {0.5f, 0.45f}, {0.12f, 0.085f}); }, cream));
  s.push_back(solid([](Vec2 p) { return ellipse(p, {0.5f, 0.5f}, {0.045f, 0.032f}); }, nose, 0));
  eyes(s, 0.6f, 0.08f, {1, 1, 1, 1}, nose);
  s.push_back(smile({0.5f, 0.44f}, 0.045f, nose));
  return s;
}

std::vector<Shape> devil() {
  const Color red{0.82f, 0.12f, 0.1f, 1}, dark{0.12f, 0.05f, 0.08f, 1}, cape{0.16f, 0.04f, 0.14f, 1};
  const Color lining{0.6f, 0.05f, 0.08f, 1}, horn{0.95f, 0.9f, 0.78f, 1}, glow{1.0f, 0.85f, 0.1f, 1};
  std::vector<Shape> s{card({0.95f, 0.45f, 0.35f, 1}, {0.3f, 0.04f, 0.2f, 1})};
  // The cape's high collar behind the head, red inside.
  s.push_back(solid([](Vec2 p) { return polygon(mirror(p), {{0.5f, 0.2f}, {0.86f, 0.2f}, {0.82f, 0.58f}, {0.5f, 0.36f}}); },
                    lining));
  // Shoulders and neck also cover the collar's inner edge, which lies on the mirror line and would
  // otherwise show its rim down the middle.
  s.push_back(solid(shoulders, cape));
  s.push_back(solid(neck, red));
  // Curved horns: a chain of capsules thinning to the tip.
  s.push_back(solid([](Vec2 p) {
    const Vec2 q = mirror(p);
    // The smallest of the three distances joins the capsules into one outline. As separate shapes
    // each would draw its own rim across the joints.
    return std::min({capsule(q, {0.6f, 0.68f}, {0.68f, 0.76f}, 0.04f), capsule(q, {0.68f, 0.76f}, {0.7f, 0.83f}, 0.028f),
                     capsule(q, {0.7f, 0.83f}, {0.66f, 0.89f}, 0.014f)});
  }, horn));
  s.push_back(solid([](Vec2 p) { return polygon(mirror(p), {{0.66f, 0.6f}, {0.8f, 0.66f}, {0.68f, 0.5f}}); }, red));  // ears
  s.push_back(solid([](Vec2 p) { return ellipse(p, {0.5f, 0.55f}, {0.19f, 0.22f}); }, red));
  s.push_back(solid([](Vec2 p) { return polygon(p, {{0.44f, 0.37f}, {0.56f, 0.37f}, {0.5f, 0.26f}}); }, dark));  // goatee
  // Slanted glowing eyes.
  s.push_back(solid([](Vec2 p) { return polygon(mirror(p), {{0.53f, 0.6f}, {0.63f, 0.63f}, {0.6f, 0.56f}}); }, glow, 0.006f));
  s.push_back(smile({0.5f, 0.47f}, 0.06f, dark));
  return s;
}

std::vector<Shape> voxelkin() {
  const Color teal{0.08f, 0.55f, 0.58f, 1}, light{0.45f, 0.9f, 0.88f, 1}, dark{0.04f, 0.22f, 0.28f, 1};
  const Color glow{0.6f, 1.0f, 1.0f, 1};
  std::vector<Shape> s{card({0.6f, 0.85f, 1.0f, 1}, {0.1f, 0.25f, 0.55f, 1})};
  s.push_back(solid([](Vec2 p) { return rounded_box(p, {0.5f, 0.1f}, {0.3f, 0.17f}, 0.03f); }, teal));
  s.push_back(solid([](Vec2 p) { return rounded_box(mirror(p), {0.76f, 0.24f}, {0.09f, 0.05f}, 0.015f); }, light));  // pads
  s.push_back(solid([](Vec2 p) { return circle(p, {0.5f, 0.13f}, 0.05f); }, glow));  // the core
  s.push_back(solid([](Vec2 p) { return rounded_box(p, {0.5f, 0.3f}, {0.07f, 0.06f}, 0.01f); }, dark));
  // Goes in before the head, which hides the antenna's foot.
  s.push_back(solid([](Vec2 p) { return capsule(p, {0.5f, 0.72f}, {0.5f, 0.88f}, 0.012f); }, dark));  // antenna
  s.push_back(solid([](Vec2 p) { return circle(p, {0.5f, 0.9f}, 0.032f); }, glow));
  s.push_back(solid([](Vec2 p) { return rounded_box(p, {0.5f, 0.54f}, {0.2f, 0.19f}, 0.025f); }, teal));
  s.push_back(solid([](Vec2 p) { return rounded_box(p, {0.5f, 0.57f}, {0.16f, 0.045f}, 0.02f); }, glow, 0.008f));  // visor
  s.push_back(solid([](Vec2 p) { return rounded_box(p, {0.5f, 0.44f}, {0.08f, 0.015f}, 0.008f); }, dark, 0));
  return s;
}

std::vector<Shape> shield() {
  const Color blue{0.2f, 0.5f, 1.0f, 1}, pale{0.75f, 0.9f, 1.0f, 1}, gold{1.0f, 0.82f, 0.25f, 1};
  std::vector<Shape> s{card({0.7f, 0.9f, 1.0f, 1}, {0.08f, 0.2f, 0.6f, 1})};
  auto outline = [](Vec2 p) {
    // Closed beyond the middle line, so the fold leaves no outline down the middle.
    return polygon(mirror(p), {{0.3f, 0.85f}, {0.5f, 0.85f}, {0.78f, 0.78f}, {0.76f, 0.45f}, {0.66f, 0.27f},
                               {0.5f, 0.13f}, {0.3f, 0.13f}});
  };
  // Pale at the top edge, y = 0.85, turning fully blue by y = 0.225, where the product reaches 1.
  s.push_back({outline, [=](Vec2 p) { return mix(pale, blue, std::clamp((0.85f - p.y) * 1.6f, 0.0f, 1.0f)); }, 0.02f});
  // A five-pointed star on it.
  s.push_back(solid([](Vec2 p) {
    const Vec2 c{0.5f, 0.52f};
    std::vector<Vec2> corners;
    // Ten corners 36 degrees apart, starting straight up. Even ones lie on the outer radius and
    // odd ones on the inner, which gives five points.
    for (int i = 0; i < 10; ++i) {
      const float a = std::numbers::pi_v<float> / 2 + static_cast<float>(i) * std::numbers::pi_v<float> / 5;
      const float r = i % 2 ? 0.07f : 0.17f;
      corners.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    return polygon(p, corners);
  }, gold));
  return s;
}

std::vector<Shape> speed() {
  const Color yellow{1.0f, 0.92f, 0.3f, 1}, white{1, 1, 1, 1};
  std::vector<Shape> s{card({1.0f, 0.85f, 0.45f, 1}, {0.85f, 0.25f, 0.05f, 1})};
  // Speed lines behind the bolt.
  for (float y : {0.3f, 0.5f, 0.7f}) {
    // `y` is captured by value because the lambda runs long after the loop has ended.
    s.push_back(solid([y](Vec2 p) { return capsule(p, {0.12f, y - 0.02f}, {0.34f, y + 0.02f}, 0.022f); }, white, 0.008f));
  }
  s.push_back(solid([](Vec2 p) {
    return polygon(p, {{0.58f, 0.9f}, {0.34f, 0.5f}, {0.5f, 0.5f}, {0.4f, 0.1f}, {0.7f, 0.56f}, {0.54f, 0.56f}, {0.68f, 0.9f}});
  }, yellow, 0.022f));
  return s;
}

// Each of these lists begins with its card, and a new picture must do the same: offer_picture()
// clips everything else to the first shape.
std::vector<Shape> shapes_of(OfferPicture item) {
  switch (item) {
    case OfferPicture::African: return african();
    case OfferPicture::Doogie: return doogie();
    case OfferPicture::Devil: return devil();
    case OfferPicture::Voxelkin: return voxelkin();
    case OfferPicture::Shield: return shield();
    case OfferPicture::Speed: return speed();
  }
  return {};
}

}  // namespace

hm::Texture offer_picture(OfferPicture item, int size) {
  const int n = std::max(16, size);
  hm::Texture t(n, n, Color{0, 0, 0, 0});
  // The width of one texel in picture coordinates, which keeps the smoothed edges one texel wide
  // at any size.
  const float pixel = 1.0f / static_cast<float>(n);
  const std::vector<Shape> shapes = shapes_of(item);
  // A reference into the list, so the loop below can recognise the card by its address.
  const Shape& card_shape = shapes.front();
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      // Samples at the texel's centre, hence the half.
      const Vec2 p{(static_cast<float>(x) + 0.5f) * pixel, (static_cast<float>(y) + 0.5f) * pixel};
      Color c{kRim.r, kRim.g, kRim.b, 0};
      for (const Shape& s : shapes) {
        // For the other layers, adding the card's rim to its distance ends them at the rim's inner
        // side. The border therefore stays whole where the shoulders reach past the card's lower
        // edge.
        Color layer = shade(s, p, pixel);
        // Everything on the card stays inside it: the bust is cut off at its lower edge.
        if (&s != &card_shape) layer.a *= std::clamp(0.5f - (card_shape.distance(p) + card_shape.rim) / pixel, 0.0f, 1.0f);
        c = over(c, layer);
      }
      t.set_pixel(x, y, c);
    }
  }
  t.repeat = false;
  return t;
}

}  // namespace content::procedural
