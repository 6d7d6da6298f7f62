#pragma once
// The ghosts' effects, made of a few small shapes that one component moves and fades:
//  - Fight: a cartoon brawl cloud, white puffs tumbling round and yellow stars circling, looping;
//  - Soul: a small pale ghost that rises, sways and fades within 1.4 s, with a few sparks;
//  - PlayerSoul: a glowing blue wisp rising from where the runner stood, fading over 3 s;
//  - Explosion: an orange flash that swells and fades in 0.6 s while sparks fly out and fall.
// Each restarts whenever its object is switched on; given an `anchor` it first moves to it (the
// runner's effects are part of the ghost's group but show where the runner is).
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/fwd.hpp"
#include "platform/core/math.hpp"
#include "platform/core/ref.hpp"

namespace content {

enum class GhostEffectKind { Fight, Soul, PlayerSoul, Explosion };

class GhostEffect : public hm::Component {
public:
  GhostEffectKind kind = GhostEffectKind::Fight;
  hm::Ref<hm::Object> anchor;
  hm::Vec3 anchor_offset{0, 0, 0};

  struct Piece {
    hm::Ref<hm::Object> object;
    hm::Vec3 direction{0, 0, 0};  // unit, where it heads or the plane it circles in
    float phase = 0;              // 0 … 1, spreads the pieces out
    hm::Color color{1, 1, 1, 1};
    float size = 1;
  };
  std::vector<Piece> pieces;

  void on_enable() override;
  void on_frame() override;

  float age() const { return age_; }

private:
  void place(Piece& p, float t) const;
  float age_ = 0;
};

// An effect object below `parent` (inactive) with its pieces.
hm::Object& build_ghost_effect(hm::World& world, hm::Object& parent, const char* name, GhostEffectKind kind);

}  // namespace content
