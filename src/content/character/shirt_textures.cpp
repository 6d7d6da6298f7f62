/*
 * Puts the shirt texture constants into one shared table, filled on the first call.
 */
#include "content/character/shirt_textures.hpp"

#include "content/procedural/assets.hpp"

namespace content {

const ShirtTextures& shirt_textures() {
  namespace a = asset;
  // Filled by position: the order must follow the struct's members, since swapped strings would
  // still compile.
  static const ShirtTextures textures{
      a::kShirtNormalTorso,    a::kShirtNormalSleeve,
      a::kShirtBrazilTorso,    a::kShirtBrazilSleeve,
      a::kShirtTurkeyTorso,    a::kShirtTurkeySleeve,
      a::kShirtMexicoTorso,    a::kShirtMexicoSleeveLeft, a::kShirtMexicoSleeveRight,
      a::kShirtRussiaTorso,    a::kShirtRussiaSleeve,
      a::kShirtIndonesiaTorso,
  };
  return textures;
}

}  // namespace content
