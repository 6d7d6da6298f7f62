#pragma once
// How pickups look beyond what they do: the shape bobs on a child of its own, and taking one sets
// off a burst of sparks with a word or the points rising over the spot.
//
// The pickup object itself keeps its trigger, its spin and its flight; the shape that bobs is a
// child ("Look") carrying the renderer, so the trigger and the pickup's position stay put. Since
// the renderer sits on that child, its sight events are passed up to the pickup, whose spin runs
// only while a camera sees it.
#include <string>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/fwd.hpp"
#include "platform/core/math.hpp"
#include "platform/core/ref.hpp"
#include "platform/render/mesh.hpp"

namespace hm {
class Object;
class Text;
}  // namespace hm

namespace game {

// On the pickup's "Look" child: bobs it up and down while a camera sees it and tells the pickup
// (the parent) when it comes into or goes out of sight.
class PickupBob : public hm::Component {
public:
  float height = 0.12f;  // above and below the rest height
  float period = 2.4f;   // seconds for one bob

  void on_first_frame() override;
  void on_frame() override;
  void on_became_visible() override;
  void on_became_invisible() override;

private:
  void tell_parent(bool seen);
  bool seen_ = false;
  float rest_y_ = 0;
  float clock_ = 0;  // starts at a phase of its own so neighbouring gems do not bob in step
};

// On the pickup's burst child (the one the pickup switches on when taken): the first time it is
// on, it sets off a SparkleBurst where it stands. For an ordinary gem the rising text is the
// gem's points ("+5"); otherwise `text` (empty: none).
class PickupBurst : public hm::Component {
public:
  hm::Color color = hm::Color::white();  // of the sparks, lightened
  std::string text;
  hm::Color text_color = hm::Color::white();
  bool gem_points = false;
  hm::MeshHandle spark;        // the shape of one spark
  hm::Ref<hm::Object> labels;  // the canvas for the rising text; none, no text

  void on_first_frame() override;
};

// A burst that cleans up after itself: a few dozen small glowing sparks flying out from its
// object and shrinking away over kSparkLife, and a label over the spot rising and fading over
// kTextLife; then the object and the label go.
class SparkleBurst : public hm::Component {
public:
  static constexpr int kSparks = 28;
  static constexpr float kSparkLife = 0.6f;
  static constexpr float kTextLife = 1.1f;
  // The text starts this far over the spot and rises by kTextRise.
  static constexpr float kTextStart = 0.6f;
  static constexpr float kTextRise = 0.9f;

  hm::Color color = hm::Color::white();
  std::string text;
  hm::Color text_color = hm::Color::white();
  hm::MeshHandle spark;
  hm::Ref<hm::Object> labels;

  void on_first_frame() override;
  void on_frame() override;
  void on_destroy() override;

  // The label rising over the spot (null without text or canvas, and once it has gone).
  hm::Object* label() const { return label_.get(); }

private:
  struct Spark {
    hm::Ref<hm::Object> object;
    hm::Vec3 velocity;
    float size;
  };
  std::vector<Spark> sparks_;
  hm::Ref<hm::Object> label_;
  hm::Ref<hm::Text> label_text_;
  float age_ = 0;
  bool done_ = false;
};

// Makes a SparkleBurst object at `at` (in the world, not below the pickup, so it stays where the
// pickup was taken whatever the pickup does next).
struct BurstLook {
  hm::Color color = hm::Color::white();
  std::string text;
  hm::Color text_color = hm::Color::white();
  hm::MeshHandle spark;
  hm::Object* labels = nullptr;
};
SparkleBurst& spawn_sparkle_burst(hm::World& world, hm::Vec3 at, const BurstLook& look);

}  // namespace game
