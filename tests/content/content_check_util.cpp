/*
 * Reads game content back for byte-level checks: raw file bytes, images decoded by stb_image, RIFF
 * WAVE files parsed chunk by chunk into 16-bit samples, texture names scraped from text .x meshes,
 * and files of 52-byte records. It also intersects a ray with a placed, rotated, scaled box.
 * Multi-byte values are assembled byte by byte, so the results do not depend on host byte order.
 * Failures come back as false (with a reason for WAV files), an empty result, or -1.
 */
#include "content_check_util.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

// The run folder is fixed at compile time by the PF_RUN_DIR macro.
std::string RunDir() { return PF_RUN_DIR; }

bool ReadAll(const std::string& path, std::vector<unsigned char>* out)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    // out is cleared only after the open succeeds, so a missing file leaves it untouched.
    out->clear();
    unsigned char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        out->insert(out->end(), buf, buf + n);
    std::fclose(f);
    return true;
}

bool LoadImage(const std::string& path, ImageInfo* info)
{
    int w, h, c;
    // Asking for 4 components makes rgba always w*h*4 bytes, while c keeps the channel count
    // stored in the file; tests use c to check for alpha.
    unsigned char* p = stbi_load(path.c_str(), &w, &h, &c, 4);
    if (!p)
        return false;
    info->w = w;
    info->h = h;
    info->comp = c;
    info->rgba.assign(p, p + (size_t)w * h * 4);
    stbi_image_free(p);
    return true;
}

// Little-endian; byte 3 is widened to uint32_t before the shift by 24, so the top bit is not
// shifted into a signed int.
static uint32_t U32(const unsigned char* p) { return p[0] | p[1] << 8 | p[2] << 16 | (uint32_t)p[3] << 24; }
static uint16_t U16(const unsigned char* p) { return (uint16_t)(p[0] | p[1] << 8); }

bool LoadWav(const std::string& path, WavInfo* info, std::string* why)
{
    std::vector<unsigned char> b;
    if (!ReadAll(path, &b)) {
        *why = "missing";
        return false;
    }
    if (b.size() < 12 || std::memcmp(&b[0], "RIFF", 4) || std::memcmp(&b[8], "WAVE", 4)) {
        *why = "not RIFF WAVE";
        return false;
    }
    // The RIFF size counts every byte after the first 8, so a 44-byte file must declare 36.
    if (U32(&b[4]) + 8 != b.size()) {
        *why = "RIFF size does not match the file";
        return false;
    }
    bool haveFmt = false, haveData = false;
    // Each chunk has a 4-byte id, a 4-byte length and a body; the loop stops when fewer than 8
    // bytes remain.
    for (size_t p = 12; p + 8 <= b.size();) {
        uint32_t len = U32(&b[p + 4]);
        if (p + 8 + len > b.size()) {
            *why = "chunk runs past the end";
            return false;
        }
        // In a PCM fmt body, the format is at +0, channels at +2, the rate at +4 and bits per
        // sample at +14, which after the 8-byte header gives offsets 8, 10, 12 and 22.
        if (!std::memcmp(&b[p], "fmt ", 4) && len >= 16) {
            info->fmtSize = len;
            info->format = U16(&b[p + 8]);
            info->channels = U16(&b[p + 10]);
            info->rate = (int)U32(&b[p + 12]);
            info->bits = U16(&b[p + 22]);
            haveFmt = true;
        } else if (!std::memcmp(&b[p], "data", 4)) {
            // Data is read as 16-bit little-endian values whatever the channel count; an odd final
            // byte is dropped, and a later data chunk replaces an earlier one.
            info->samples.resize(len / 2);
            for (size_t i = 0; i < len / 2; i++)
                info->samples[i] = (int16_t)U16(&b[p + 8 + 2 * i]);
            haveData = true;
        }
        // Odd-length bodies have a pad byte, so a 7-byte chunk advances p by 8 + 7 + 1 = 16.
        p += 8 + len + (len & 1);
    }
    if (!haveFmt || !haveData) {
        *why = "fmt or data chunk missing";
        return false;
    }
    return true;
}

std::vector<std::string> XTextureNames(const std::string& text)
{
    std::vector<std::string> names;
    size_t p = 0;
    while ((p = text.find("TextureFilename", p)) != std::string::npos) {
        size_t q = text.find('"', p);
        // When no opening quote is found, e stays npos and the loop ends.
        size_t e = q == std::string::npos ? q : text.find('"', q + 1);
        if (e == std::string::npos)
            break;
        names.push_back(text.substr(q + 1, e - q - 1));
        // The next search starts at the closing quote, so the same name is not found again.
        p = e;
    }
    return names;
}

std::vector<RawRecord> ReadRecords(const std::string& path)
{
    std::vector<unsigned char> b;
    std::vector<RawRecord> out;
    if (!ReadAll(path, &b))
        return out;
    // Only whole records are read; for example, a 110-byte file gives 2 records and its last 6
    // bytes are ignored.
    for (size_t k = 0; k + 52 <= b.size(); k += 52) {
        RawRecord r;
        for (int i = 0; i < 13; i++) {
            uint32_t u = U32(&b[k + 4 * i]);
            // Each word is kept both as float bits (memcpy avoids type punning) and as a signed
            // integer, so callers can read either.
            std::memcpy(&r.f[i], &u, 4);
            r.i[i] = (int32_t)u;
        }
        out.push_back(r);
    }
    return out;
}

float RayBox(const StageObject& o, Vec3 origin, Vec3 dir)
{
    Xform rot = XYawPitchRoll(o.rotY, o.rotX, o.rotZ);
    // Into the box's frame: the rotation's inverse is its transpose.
    Vec3 d0 = origin - o.pos;
    auto local = [&](Vec3 v) {
        return V3(v.x * rot.m[0][0] + v.y * rot.m[0][1] + v.z * rot.m[0][2],
                  v.x * rot.m[1][0] + v.y * rot.m[1][1] + v.z * rot.m[1][2],
                  v.x * rot.m[2][0] + v.y * rot.m[2][1] + v.z * rot.m[2][2]);
    };
    // The direction is only rotated, not translated, because it is a vector rather than a point.
    Vec3 p = local(d0), d = local(dir);
    // Half-extents are the mesh size times the scale, halved on each axis.
    float half[3] = {o.size.x * o.scale.x / 2, o.size.y * o.scale.y / 2, o.size.z * o.scale.z / 2};
    float pp[3] = {p.x, p.y, p.z}, dd[3] = {d.x, d.y, d.z};
    float t0 = -1e30f, t1 = 1e30f;
    for (int a = 0; a < 3; a++) {
        // A ray parallel to this slab misses unless its origin already lies between the two faces.
        if (std::fabs(dd[a]) < 1e-9f) {
            if (pp[a] < -half[a] || pp[a] > half[a])
                return -1;
            continue;
        }
        // Slab method: ta and tb are where the ray crosses this axis's two faces, and the running
        // interval [t0, t1] keeps the overlap over all axes.
        float ta = (-half[a] - pp[a]) / dd[a], tb = (half[a] - pp[a]) / dd[a];
        if (ta > tb)
            std::swap(ta, tb);
        t0 = std::fmax(t0, ta);
        t1 = std::fmin(t1, tb);
    }
    if (t0 > t1)
        return -1;
    // From outside, t0 is the entering face; from inside, t0 is negative and t1 is the exit face;
    // if both are negative, the box is behind the origin.
    if (t0 >= 0)
        return t0;
    if (t1 >= 0)
        return t1;
    return -1;
}
