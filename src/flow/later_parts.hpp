#pragma once
// What the game asks of services that are built later: the consent region check, the start-up
// splash and the rate panel.
// Each is a small interface with a stand-in; the World's `LaterParts` holds the ones in use, so
// a later part replaces its stand-in in one place and tests can watch the calls.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/subsystem.hpp"

namespace hm {
class World;
}

namespace game {

class ConsentRegion {
public:
  virtual ~ConsentRegion() = default;
  virtual void Firebase_Check_Region() = 0;
};

// The splash and the rate panel.
class LaterServices {
public:
  virtual ~LaterServices() = default;
  // Whether the start-up splash has run its full time in this run.
  virtual bool normalSplashDone() = 0;
  // Opens the rate panel again (after the congratulations panel had to hide it).
  virtual void Open_Rate() = 0;
};

class LaterParts : public hm::Subsystem {
public:
  LaterParts();
  ~LaterParts() override;
  std::unique_ptr<ConsentRegion> consent;
  std::unique_ptr<LaterServices> services;
};

LaterParts& later_parts(hm::World& world);

}  // namespace game
