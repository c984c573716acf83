// The content files the game opens by name, shared by the checks.
#pragma once
#include <string>
#include <vector>

// Builds the list in a fixed order: weapons, enemies, then the three stages, for 15 + 33 + 8 + 11
// + 20 = 87 paths.
inline std::vector<std::string> ContentMeshes()
{
    std::vector<std::string> m;
    const char* weapon[] = {"RHand0", "RHand1Body", "RHand1Finger", "RHand2", "RHand3", "Stick", "SprayBody",
                            "SprayTrigger", "SmokeBomb", "Candle", "LHand0", "LHand1", "LighterHead", "LighterBody",
                            "FlashLight"};
    for (const char* w : weapon)
        m.push_back(std::string("Model/Weapon/") + w + ".x");
    const char* kinds[] = {"Male", "Female", "Special", "Boss"};
    const char* parts[] = {"GokiBody", "GokiFeelerR", "GokiFeelerL", "GokiFrontLegR", "GokiFrontLegL", "GokiBackLegR",
                           "GokiBackLegL", "GokiWing"};
    // Kind-major order, so Male's eight parts come first; 4 kinds times 8 parts gives 32 paths.
    for (const char* k : kinds)
        for (const char* p : parts)
            m.push_back(std::string("Model/Enemy/") + k + "/" + p + ".x");
    // The egg, shared under Global, brings the enemy total to 33.
    m.push_back("Model/Enemy/Global/GokiEgg.x");
    const char* s1[] = {"Ground", "Ceiling", "Wall", "WoodBox", "BigBox", "Sky", "Light", "BigBoxFrame"};
    for (const char* s : s1)
        m.push_back(std::string("Model/Stage1/") + s + ".x");
    const char* s2[] = {"Ground1", "Ground2", "Ceiling", "Wall", "Dan", "DanGround", "DanWallX", "DanWallZ",
                        "BookShelfs", "Table", "TargetBook"};
    for (const char* s : s2)
        m.push_back(std::string("Model/Stage2/") + s + ".x");
    const char* s3[] = {"Door_Start", "Door_End", "FloorGround", "FloorCeiling", "FloorCeiling_Wall",
                        "FloorWall_Front", "FloorWall_Right", "FloorWall_Left", "FloorWall_Door", "Dan",
                        "DanGround", "DanWall_Front", "DanWall_In", "DanWall_Out", "TopGround", "TopWallFront",
                        "TopWallBack", "TopWallSide", "Sky", "Bills"};
    // Stage folders hold 8, 11 and 20 meshes respectively.
    for (const char* s : s3)
        m.push_back(std::string("Model/Stage3/") + s + ".x");
    return m;
}

struct ContentTexture {
    const char* path;
    // The sizes are unsigned, unlike TexCase's int w and h.
    unsigned w, h;
};

// Screen textures with the sizes the screens load them at (menu_back.png is also
// loaded 512 wide elsewhere, which crops it).
inline std::vector<ContentTexture> ContentTextures()
{
    // The path is not unique: menu_back.png appears twice with different sizes, so the 17 entries
    // cover 16 files.
    return {{"Tex/back.bmp", 1, 1},          {"Tex/animation.png", 640, 840},   {"Tex/interface.png", 256, 360},
            {"Tex/interface_back.png", 400, 400}, {"Tex/information_str.png", 512, 512},
            {"Tex/enemy_effect.png", 128, 128},   {"Tex/menu_str.png", 512, 512}, {"Tex/menu_back.png", 640, 512},
            {"Tex/menu_back.png", 512, 512},      {"Tex/loading_str.png", 320, 320}, {"Tex/pause.png", 480, 320},
            {"Tex/misstion_str.png", 600, 800},   {"Tex/cloud.png", 320, 320},   {"Tex/title_back.jpg", 640, 480},
            {"Tex/misstion1_back.jpg", 640, 480}, {"Tex/misstion2_back.jpg", 640, 480},
            {"Tex/misstion3_back.jpg", 640, 480}};
}

struct ContentSound {
    const char* path;
    // Marks sounds that must be single-channel.
    bool mono;  // loaded as a 3D buffer
};

inline std::vector<ContentSound> ContentSounds()
{
    // 26 entries in the same order and with the same mono flags as kWaves in the file tests.
    return {{"Bgm/bgm1.wav", false},          {"Bgm/bgm2.wav", false},
            {"Bgm/bgm3.wav", false},          {"Bgm/bgm3_boss.wav", false},
            {"Bgm/title.wav", false},         {"Bgm/gameover.wav", false},
            {"Se/Mine/life.wav", false},      {"Se/Mine/walk.wav", false},
            {"Se/Mine/jump.wav", false},      {"Se/Weapon/change.wav", false},
            {"Se/Weapon/stick.wav", false},   {"Se/Weapon/stick_hit_obj.wav", false},
            {"Se/Weapon/stick_hit_enemy.wav", false}, {"Se/Weapon/spray.wav", true},
            {"Se/Weapon/zippo0.wav", false},  {"Se/Weapon/zippo1.wav", false},
            {"Se/Weapon/zippo2.wav", false},  {"Se/Weapon/candle_set.wav", false},
            {"Se/Weapon/bomb_set.wav", false}, {"Se/System/item_Get.wav", false},
            {"Se/System/enter.wav", false},   {"Se/System/select.wav", false},
            {"Se/System/new_score.wav", false}, {"Se/Enemy/move.wav", true},
            {"Se/Enemy/fly.wav", true},       {"Se/Enemy/dead.wav", true}};
}
