// Every file the game opens by name exists in the run folder with the format
// and size the game loads it at.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "content_manifest.h"
#include "content_check_util.h"

namespace {

struct TexCase {
    const char* path;
    int w, h;
    // When alpha is true, the file must store 4 channels, not only decode to 4.
    bool alpha;  // alpha matters: must be stored with an alpha channel
};

// Each path appears once here, whereas ContentTextures also lists menu_back.png at 512 by 512.
const TexCase kTextures[] = {
    {"Tex/back.bmp", 1, 1, false},
    {"Tex/animation.png", 640, 840, true},
    {"Tex/interface.png", 256, 360, true},
    {"Tex/interface_back.png", 400, 400, true},
    {"Tex/information_str.png", 512, 512, true},
    {"Tex/enemy_effect.png", 128, 128, true},
    {"Tex/menu_str.png", 512, 512, true},
    {"Tex/menu_back.png", 640, 512, true},
    {"Tex/loading_str.png", 320, 320, true},
    {"Tex/pause.png", 480, 320, true},
    {"Tex/misstion_str.png", 600, 800, true},
    {"Tex/cloud.png", 320, 320, true},
    {"Tex/title_back.jpg", 640, 480, false},
    {"Tex/misstion1_back.jpg", 640, 480, false},
    {"Tex/misstion2_back.jpg", 640, 480, false},
    {"Tex/misstion3_back.jpg", 640, 480, false},
};

TEST(ContentFiles, TexturesHaveTheirLoadSizes)
{
    for (const TexCase& c : kTextures) {
        SCOPED_TRACE(c.path);
        ImageInfo im;
        // ASSERT inside the loop ends the whole test at the first file that cannot be decoded.
        ASSERT_TRUE(LoadImage(RunDir() + "/" + c.path, &im));
        EXPECT_EQ(im.w, c.w);
        EXPECT_EQ(im.h, c.h);
        if (c.alpha) {
            // comp is the channel count stored in the file, not the forced 4, so an RGB-only PNG
            // fails here.
            EXPECT_EQ(im.comp, 4);
        }
    }
}

TEST(ContentFiles, FileFormatsMatchTheirNames)
{
    for (const TexCase& c : kTextures) {
        SCOPED_TRACE(c.path);
        std::vector<unsigned char> b;
        ASSERT_TRUE(ReadAll(RunDir() + "/" + c.path, &b));
        // More than 8 bytes guarantees that the 4-byte signature compare below stays in range.
        ASSERT_GT(b.size(), 8u);
        std::string name = c.path;
        // The format is picked by substring; anything that is neither .png nor .jpg must be a BMP,
        // and here that is only back.bmp.
        if (name.find(".png") != std::string::npos) {
            // A PNG file starts with 0x89 followed by "PNG"; a JPEG starts with 0xFF 0xD8; a BMP
            // starts with "BM".
            EXPECT_EQ(std::memcmp(b.data(), "\x89PNG", 4), 0);
        }
        else if (name.find(".jpg") != std::string::npos)
            EXPECT_TRUE(b[0] == 0xFF && b[1] == 0xD8);
        else
            EXPECT_TRUE(b[0] == 'B' && b[1] == 'M');
    }
}

TEST(ContentFiles, VeilTexelIsWhite)
{
    ImageInfo im;
    ASSERT_TRUE(LoadImage(RunDir() + "/Tex/back.bmp", &im));
    // The texture is 1 by 1, so bytes 0 to 2 are its only pixel's red, green and blue; alpha is
    // not checked.
    EXPECT_EQ(im.rgba[0], 255);
    EXPECT_EQ(im.rgba[1], 255);
    EXPECT_EQ(im.rgba[2], 255);
}

TEST(ContentFiles, MeshesAreTextXWithTheirTexturesPresent)
{
    std::vector<std::string> meshes = ContentMeshes();
    // 15 weapon meshes, 33 enemy meshes (4 kinds times 8 parts plus the egg), 8 for stage 1, 11
    // for stage 2 and 20 for stage 3, making 87.
    EXPECT_EQ(meshes.size(), 15u + 33u + 8u + 11u + 20u);
    for (const std::string& path : meshes) {
        SCOPED_TRACE(path);
        std::vector<unsigned char> b;
        ASSERT_TRUE(ReadAll(RunDir() + "/" + path, &b));
        std::string text(b.begin(), b.end());
        // compare returns 0 only if the first 16 characters match exactly, so a shorter file
        // fails.
        EXPECT_EQ(text.compare(0, 16, "xof 0303txt 0032"), 0);
        // Each name only has to appear somewhere; "Material" is also matched inside
        // "MeshMaterialList".
        for (const char* block : {"Mesh ", "MeshNormals", "MeshTextureCoords", "MeshMaterialList", "Material"}) {
            EXPECT_NE(text.find(block), std::string::npos) << block;
        }
        for (const std::string& tex : XTextureNames(text)) {
            SCOPED_TRACE(tex);
            // Named relative to the working directory, and a power-of-two picture.
            EXPECT_EQ(tex.compare(0, 6, "Model/"), 0);
            ImageInfo im;
            ASSERT_TRUE(LoadImage(RunDir() + "/" + tex, &im));
            // x & (x - 1) is zero only for powers of two (and zero): 256 & 255 = 0, but 320 & 319
            // = 256.
            EXPECT_EQ(im.w & (im.w - 1), 0);
            EXPECT_EQ(im.h & (im.h - 1), 0);
        }
    }
}

TEST(ContentFiles, UnlitBackdropsAreTextured)
{
    for (const char* path : {"Model/Stage1/Sky.x", "Model/Stage3/Sky.x", "Model/Stage3/Bills.x"}) {
        SCOPED_TRACE(path);
        std::vector<unsigned char> b;
        ASSERT_TRUE(ReadAll(RunDir() + "/" + path, &b));
        std::string text(b.begin(), b.end());
        // These meshes must name at least one texture.
        EXPECT_FALSE(XTextureNames(text).empty());
    }
}

struct WavCase {
    const char* path;
    bool mono;        // loaded as a 3D buffer
    bool loop;        // played looping: no step at the loop point
    // For walk.wav, 2200 + 1470 = 3670 bytes, so at least 1835 16-bit samples.
    size_t minBytes;  // data length the game's start offsets need
};

const WavCase kWaves[] = {
    {"Bgm/bgm1.wav", false, true, 0},
    {"Bgm/bgm2.wav", false, true, 0},
    {"Bgm/bgm3.wav", false, true, 0},
    {"Bgm/bgm3_boss.wav", false, true, 0},
    {"Bgm/title.wav", false, true, 0},
    {"Bgm/gameover.wav", false, false, 0},
    {"Se/Mine/life.wav", false, true, 0},
    {"Se/Mine/walk.wav", false, false, 2200 + 1470},
    {"Se/Mine/jump.wav", false, false, 0},
    {"Se/Weapon/change.wav", false, false, 0},
    {"Se/Weapon/stick.wav", false, false, 0},
    {"Se/Weapon/stick_hit_obj.wav", false, false, 0},
    {"Se/Weapon/stick_hit_enemy.wav", false, false, 0},
    {"Se/Weapon/spray.wav", true, false, 250050 + 1470},
    {"Se/Weapon/zippo0.wav", false, false, 0},
    {"Se/Weapon/zippo1.wav", false, false, 0},
    {"Se/Weapon/zippo2.wav", false, false, 0},
    {"Se/Weapon/candle_set.wav", false, false, 0},
    {"Se/Weapon/bomb_set.wav", false, false, 0},
    {"Se/System/item_Get.wav", false, false, 0},
    {"Se/System/enter.wav", false, false, 0},
    {"Se/System/select.wav", false, false, 0},
    {"Se/System/new_score.wav", false, false, 0},
    {"Se/Enemy/move.wav", true, true, 0},
    {"Se/Enemy/fly.wav", true, true, 0},
    {"Se/Enemy/dead.wav", true, false, 0},
};

float Rms(const std::vector<int16_t>& s, size_t from, size_t n)
{
    double sum = 0;
    for (size_t i = from; i < from + n && i < s.size(); i++)
        sum += (double)s[i] * s[i];
    // The result is scaled so that full scale is 1.0; a window running past the end counts the
    // missing samples as zero.
    return (float)std::sqrt(sum / n) / 32768.0f;
}

TEST(ContentFiles, SoundsArePcmWithTheLengthsTheGameNeeds)
{
    for (const WavCase& c : kWaves) {
        SCOPED_TRACE(c.path);
        WavInfo w;
        std::string why;
        ASSERT_TRUE(LoadWav(RunDir() + "/" + c.path, &w, &why)) << why;
        EXPECT_EQ(w.format, 1);
        // A 16-byte fmt chunk is plain PCM with no extension block.
        EXPECT_EQ(w.fmtSize, 16u);
        EXPECT_EQ(w.rate, 44100);
        EXPECT_EQ(w.bits, 16);
        if (c.mono) {
            EXPECT_EQ(w.channels, 1);
        }
        // Each sample is 2 bytes whatever the channel count, so this is the data chunk's length in
        // bytes.
        EXPECT_GE(w.samples.size() * 2, c.minBytes);
        // Not silent, and music short enough to sit in memory whole.
        EXPECT_GT(Rms(w.samples, 0, w.samples.size()), 0.01f);
        // This caps the data at 4 MiB.
        EXPECT_LT(w.samples.size() * 2, 4u * 1024 * 1024);
        // For one-shots, the last sample must stay under 400 out of 32768, about 1.2% of full
        // scale.
        if (c.loop) {
            // The loop point joins smoothly: the step across it is no larger than the
            // largest step inside the sound.
            int maxStep = 0;
            for (size_t i = 1; i < w.samples.size(); i++)
                maxStep = std::max(maxStep, std::abs(w.samples[i] - w.samples[i - 1]));
            EXPECT_LE(std::abs(w.samples.front() - w.samples.back()), maxStep);
        } else {
            // One-shots end quietly.
            EXPECT_LT(std::abs(w.samples.back()), 400);
        }
    }
}

TEST(ContentFiles, FootstepStartsAtItsPlayOffset)
{
    // The step is always started at byte 2200 and heard for about one frame.
    WavInfo w;
    std::string why;
    ASSERT_TRUE(LoadWav(RunDir() + "/Se/Mine/walk.wav", &w, &why)) << why;
    ASSERT_EQ(w.channels, 1);
    // The file is mono, so byte 2200 is sample 1100: the first 1100 samples must be near silent
    // and the 735 after them clearly audible.
    EXPECT_LT(Rms(w.samples, 0, 1100), 0.001f);
    EXPECT_GT(Rms(w.samples, 1100, 735), 0.05f);
}

TEST(ContentFiles, SprayHissesAtFullCanAndSputtersWhenEmpty)
{
    WavInfo w;
    std::string why;
    ASSERT_TRUE(LoadWav(RunDir() + "/Se/Weapon/spray.wav", &w, &why)) << why;
    // Played from byte 20000 (full can) and 140000 (empty can), one frame at a time.
    float full = Rms(w.samples, 10000, 735), empty = Rms(w.samples, 70000, 4000);
    EXPECT_GT(full, 0.05f);
    EXPECT_LT(empty, full * 0.8f);
    // A window at sample 120000 must be audible again, above 0.05.
    EXPECT_GT(Rms(w.samples, 120000, 5000), 0.05f);
}

TEST(ContentFiles, IconsForTheWindowClassAndTheTool)
{
    for (const char* path : {"Icon/101.png", "Icon/128.png"}) {
        SCOPED_TRACE(path);
        ImageInfo im;
        ASSERT_TRUE(LoadImage(RunDir() + "/" + path, &im));
        // Icons must be square and at least 32 pixels wide.
        EXPECT_EQ(im.w, im.h);
        EXPECT_GE(im.w, 32);
    }
}

}  // namespace
