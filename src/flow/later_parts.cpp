#include "flow/later_parts.hpp"

#include "platform/core/world.hpp"

namespace game {
namespace {

class NoConsentRegion : public ConsentRegion {
public:
  // The consent flow does not exist yet, so there is no region to check.
  void Firebase_Check_Region() override {}
};

class NoLaterServices : public LaterServices {
public:
  // No splash exists yet, so the menu is always as it is after the splash.
  bool normalSplashDone() override { return true; }
  // The rate panel does not exist yet, so it never has to reopen.
  void Open_Rate() override {}
};

}  // namespace

LaterParts::LaterParts()
    : consent(std::make_unique<NoConsentRegion>()), services(std::make_unique<NoLaterServices>()) {}

LaterParts::~LaterParts() = default;

LaterParts& later_parts(hm::World& world) { return world.system<LaterParts>(); }

}  // namespace game
