// The one definition of the PNG reader the window tests read their screenshots with.
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
