/*
 * Saves a block of RGBA pixels as a PNG and reports through the result and the log whether it
 * worked. The pixels are flipped and made opaque in the function's own copy before writing.
 */
#include "platform/sdl/screenshot.hpp"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <algorithm>

#include "platform/core/log.hpp"

namespace hm {

bool write_png(const std::filesystem::path& file, int width, int height, std::vector<unsigned char> rgba) {
  if (width <= 0 || height <= 0 || rgba.size() < static_cast<std::size_t>(width * height * 4)) {
    log::error("screenshot: nothing to write");
    return false;
  }
  const auto stride = static_cast<std::size_t>(width) * 4;
  // PNG rows run from the top, so the input is expected bottom row first, as OpenGL reads it. With
  // height 5, rows 0 and 4, then 1 and 3 swap; row 2 stays.
  for (int y = 0; y < height / 2; ++y) {
    std::swap_ranges(rgba.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * stride),
                     rgba.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y + 1) * stride),
                     rgba.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(height - 1 - y) * stride));
  }
  // Alpha left over from blending would make the picture see-through.
  for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  if (file.has_parent_path()) {
    // An error here can be ignored: without the folder, the write below fails and is logged.
    std::error_code ignored;
    std::filesystem::create_directories(file.parent_path(), ignored);
  }
  if (!stbi_write_png(file.string().c_str(), width, height, 4, rgba.data(), static_cast<int>(stride))) {
    log::error("screenshot: cannot write " + file.string());
    return false;
  }
  log::info("screenshot: wrote " + file.string() + " (" + std::to_string(width) + "x" + std::to_string(height) + ")");
  return true;
}

}  // namespace hm
