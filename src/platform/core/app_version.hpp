#pragma once
// The game's version as the build gives it (the CMake project version, "0.1.0"): the settings
// panel's version line and `--version` read it here.
#include <string_view>

namespace hm {

std::string_view app_version();

}  // namespace hm
