#pragma once
// The pictures of the first-run hints: a hand with its finger on the screen and what the finger
// does, drawn as smooth shapes on a clear background so they read on a dark plate. The hand is
// a light fill with a dark rim, the motion a bright yellow arrow (or rings for a tap).
#include "platform/render/texture.hpp"

namespace content::procedural {

enum class HintGesture { SwipeUp, SwipeDown, SwipeLeft, SwipeRight, Tap, Drag, Pinch };

// A square picture of `size` texels.
hm::Texture hint_picture(HintGesture gesture, int size = 256);

// A bright chevron pointing along +u on a half see-through amber ground, repeating along u: the
// floor arrow of a turn hint, whose texture scrolls so the chevrons run the way to go.
hm::Texture hint_chevrons(int size = 128);

}  // namespace content::procedural
