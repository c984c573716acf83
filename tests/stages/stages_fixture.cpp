/*
 * Saves the last read-back frame as a PNG: the stb image writer is compiled here, static and with
 * its warnings silenced, and each pixel word of pixels_ is split into three bytes.
 */
#include "stages_fixture.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

void StagesTest::Shot(const char* name) {
    mkdir(PF_SHOT_DIR, 0755);
    std::vector<unsigned char> rgb(640 * 480 * 3);
    for (size_t i = 0; i < 640 * 480; ++i) {
        uint32_t p = pixels_[i];
        // Red sits in bits 16 to 23 and blue in the low byte; the top byte is dropped, so
        // 0xff336699 becomes 33 66 99.
        rgb[i * 3] = (unsigned char)(p >> 16);
        rgb[i * 3 + 1] = (unsigned char)(p >> 8);
        rgb[i * 3 + 2] = (unsigned char)p;
    }
    std::string path = std::string(PF_SHOT_DIR) + "/" + name + ".png";
    // Each row is 1920 bytes, three per pixel with no padding.
    stbi_write_png(path.c_str(), 640, 480, 3, rgb.data(), 640 * 3);
}
