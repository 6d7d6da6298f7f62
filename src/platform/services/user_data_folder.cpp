/*
 * Looks up the World's user data folder subsystem.
 */
#include "platform/services/user_data_folder.hpp"

#include "platform/core/world.hpp"

namespace hm {

// The path stays empty until use() sets one.
UserDataFolder& user_data_folder(World& world) { return world.system<UserDataFolder>(); }

}  // namespace hm
