#pragma once
// The pictures of the one-time offer: a badge for each offerable item (the four characters as
// busts in their own colours, the two power-ups as emblems), drawn as smooth shapes with a dark
// rim on a rounded sunburst card, so each reads at a glance on the offer's dark panel.
#include "platform/render/texture.hpp"

namespace content::procedural {

enum class OfferPicture { African, Doogie, Devil, Voxelkin, Shield, Speed };

// A square picture of `size` texels with a clear margin round the card.
hm::Texture offer_picture(OfferPicture item, int size = 256);

}  // namespace content::procedural
