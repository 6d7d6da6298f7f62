/*
 * Returns the HM_APP_VERSION macro and stops the build when it is undefined.
 */
#include "platform/core/app_version.hpp"

#ifndef HM_APP_VERSION
#error "HM_APP_VERSION comes from the project version in CMakeLists.txt"
#endif

namespace hm {

std::string_view app_version() { return HM_APP_VERSION; }

}  // namespace hm
