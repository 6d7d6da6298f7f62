#include "content/character/shirt_textures.hpp"

#include "content/procedural/assets.hpp"

namespace content {

// Stand-in until every shirt has its own textures.
const ShirtTextures& shirt_textures() {
  static const ShirtTextures textures{
      "", "",
      asset::kShirtCross, asset::kShirtCross,
      asset::kShirtStar, asset::kShirtStar,
      asset::kShirtTricolourVertical, asset::kShirtTricolourVertical, asset::kShirtTricolourVertical,
      asset::kShirtTricolourHorizontal, asset::kShirtTricolourHorizontal,
      asset::kShirtHoops,
  };
  return textures;
}

}  // namespace content
