#pragma once
// Writing frames as PNG files.
#include <filesystem>
#include <vector>

namespace hm {

// `rgba` rows go bottom-up, as OpenGL reads them; the file gets them top-down and opaque.
// False (with a log line) when the file cannot be written.
bool write_png(const std::filesystem::path& file, int width, int height, std::vector<unsigned char> rgba);

}  // namespace hm
