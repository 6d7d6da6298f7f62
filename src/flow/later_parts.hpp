#pragma once
// What the game asks of services that are built later: the remote numbers read straight from
// the remote configuration.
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

// The remote configuration's directly read numbers.
class LaterServices {
public:
  virtual ~LaterServices() = default;
  // The remote configuration's integer under `key` ("rconf_test_offers_played_games").
  virtual std::int64_t remote_integer(const std::string& key, std::int64_t in_app_default) = 0;
};

class LaterParts : public hm::Subsystem {
public:
  LaterParts();
  ~LaterParts() override;
  std::unique_ptr<LaterServices> services;
};

LaterParts& later_parts(hm::World& world);

}  // namespace game
