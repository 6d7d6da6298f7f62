#pragma once
// The texture names of the default character's shirts: the torso and arm textures of each shirt,
// named as the components that put them on take them.
#include <string>

namespace content {

struct ShirtTextures {
  std::string tulowTexture, rekaTexture;
  std::string tulowTexture_brazil, rekaTexture_brazil;
  std::string tulowTexture_turkey, rekaTexture_turkey;
  std::string tulowTexture_mexico, rekaLTexture_mexico, rekaPTexture_mexico;
  std::string tulowTexture_russia, rekaTexture_russia;
  std::string tulowTexture_indo;
};

const ShirtTextures& shirt_textures();

}  // namespace content
