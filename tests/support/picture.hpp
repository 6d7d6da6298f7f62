#pragma once
// A screenshot read back for window tests: RGB pixels, with lookups from the bottom left (as the
// screen's pixels go) and the share of a rectangle's pixels that pass a test.
#include <stb/stb_image.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <vector>

#include "platform/core/math.hpp"
#include "platform/ui/rect_layout.hpp"

namespace hm::testing {

struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;

  Vec3 at(int x, int y_from_bottom) const {
    const unsigned char* p = &rgb[static_cast<std::size_t>(((height - 1 - y_from_bottom) * width + x) * 3)];
    return Vec3{p[0], p[1], p[2]} / 255.0f;
  }
  // Share of the pixels in `r` (pixels, origin bottom left) that pass.
  template <class Test>
  float share(const Rect& r, Test&& test) const {
    int hits = 0, all = 0;
    for (int y = std::max(0, static_cast<int>(r.y)); y < std::min(height, static_cast<int>(r.y + r.height)); ++y) {
      for (int x = std::max(0, static_cast<int>(r.x)); x < std::min(width, static_cast<int>(r.x + r.width)); ++x) {
        hits += test(at(x, y)) ? 1 : 0;
        ++all;
      }
    }
    return all ? static_cast<float>(hits) / static_cast<float>(all) : 0.0f;
  }
};

// The PNG as RGB, or none when it cannot be read (stbi_failure_reason() says why).
inline std::optional<Picture> load_png(const std::filesystem::path& file) {
  Picture pic;
  int channels = 0;
  unsigned char* data = stbi_load(file.string().c_str(), &pic.width, &pic.height, &channels, 3);
  if (!data) return std::nullopt;
  pic.rgb.assign(data, data + static_cast<std::size_t>(pic.width * pic.height * 3));
  stbi_image_free(data);
  return pic;
}

}  // namespace hm::testing
