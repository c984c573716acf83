// Helpers for reading the generated files back at the byte level.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "content.h"

std::string RunDir();
bool ReadAll(const std::string& path, std::vector<unsigned char>* out);

struct ImageInfo {
    int w = 0, h = 0, comp = 0;
    std::vector<unsigned char> rgba;  // decoded, 4 bytes per pixel
};
bool LoadImage(const std::string& path, ImageInfo* info);

struct WavInfo {
    int format = 0, channels = 0, rate = 0, bits = 0;
    uint32_t fmtSize = 0;
    std::vector<int16_t> samples;
};
bool LoadWav(const std::string& path, WavInfo* info, std::string* why);

// Texture names a text .x file gives in TextureFilename blocks.
std::vector<std::string> XTextureNames(const std::string& text);

// The 52-byte records of a stage or enemy file.
struct RawRecord {
    float f[13];
    int32_t i[13];
};
std::vector<RawRecord> ReadRecords(const std::string& path);

// Ray against a placed box (the engine's scale-rotation-translation); returns the nearest
// distance ahead of the origin to any face, entering or leaving, or -1.
float RayBox(const StageObject& o, Vec3 origin, Vec3 dir);
