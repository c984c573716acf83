// The layer's one copy of the image decoder, shared by the texture loader and
// the window icons.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_BMP
#define STBI_ONLY_JPEG
#define STBI_ONLY_TGA
#include <stb_image.h>
