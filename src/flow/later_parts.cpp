#include "flow/later_parts.hpp"

#include "platform/core/world.hpp"

namespace game {
namespace {

class NoLaterServices : public LaterServices {
public:
  // No remote configuration service exists yet: every number is the game's own default.
  std::int64_t remote_integer(const std::string&, std::int64_t in_app_default) override { return in_app_default; }
};

}  // namespace

LaterParts::LaterParts() : services(std::make_unique<NoLaterServices>()) {}

LaterParts::~LaterParts() = default;

LaterParts& later_parts(hm::World& world) { return world.system<LaterParts>(); }

}  // namespace game
