#pragma once
// A stand-in pickup for the minimal level: the first "Player" that crosses it adds one gem's
// value to the level score, then it hides.
#include "platform/core/component.hpp"

namespace content {

class ScorePad : public hm::Component {
public:
  void on_trigger_enter(hm::Collider& other) override;
};

}  // namespace content
