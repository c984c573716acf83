// The HUD on the real device: each cell compared pixel by pixel with its
// texture where the Part puts it, and the tables of the life gauge, the blink,
// the clock, the radar, the spare icons and the spray bar.
#include "device_weapon_fixture.h"
#include "game.h"
#include "soundset.h"
#include "stage.h"

namespace {

class HudTest : public DeviceWeaponTest {
protected:
    void SetUp() override {
        DeviceWeaponTest::SetUp();
        g_Stage = 1;
        g_FadeAlpha = 0;
        g_HudBlink = 0;
    }
    void Frame(unsigned int timeMs = 0, short state = GAME_STATE_PLAY) {
        Begin();
        InterfaceDraw(timeMs, state);
        End();
    }
    // Pixels of the rectangle that miss, as a share of its area.
    double MissShare(const std::vector<Layer>& layers, int x0, int y0, int x1, int y1) {
        if (x1 <= x0 || y1 <= y0) return 0;
        return (double)Mismatches(layers, x0, y0, x1, y1) / ((x1 - x0) * (y1 - y0));
    }
    static constexpr Rgb kWhite = {255, 255, 255};
    Layer FrameLayer() { return {PLAYER_TEX_INTERFACE, 0, 120, 10, 10, 255, kWhite}; }
};

TEST_F(HudTest, LifeGaugeColourAndLengthByBand) {
    struct Case {
        float life;
        Rgb tint;
        int length;
    } cases[] = {
        {1000, {0, 0, 250}, 160}, {900, {0, 100, 150}, 144}, {750, {0, 250, 0}, 120},
        {600, {150, 250, 0}, 96}, {500, {250, 250, 0}, 80},  {250, {250, 0, 0}, 40},
    };
    for (const Case& c : cases) {
        g_Player.life = c.life;
        Frame();
        Layer bar = {PLAYER_TEX_INTERFACE, 0, 30, 46, 14, 255, c.tint};
        SCOPED_TRACE(testing::Message() << "life " << c.life);
        EXPECT_LT(MissShare({FrameLayer(), bar}, 52, 16, 46 + c.length - 2, 29), 0.02);
        EXPECT_LT(MissShare({FrameLayer()}, 46 + c.length + 2, 16, 205, 29), 0.02);
        EXPECT_LT(MissShare({FrameLayer()}, 52, 32, 204, 48), 0.02);  // below the bar: the frame alone
    }
}

TEST_F(HudTest, GasGaugeShowsTheLighterGasOnlyWithTheLighter) {
    struct Case {
        short item;
        float gas;
        bool shown;
        int length;
    } cases[] = {
        {ITEM_LIGHTER, 10000, true, 160},  {ITEM_LIGHTER_FLAME, 5000, true, 80}, {ITEM_LIGHTER, 2500, true, 40},
        {ITEM_LIGHTER, 0, true, 0},        {ITEM_FLASHLIGHT, 10000, false, 0},  {ITEM_NONE, 10000, false, 0},
    };
    Layer frame = {PLAYER_TEX_INTERFACE, 0, 210, -10, 446, 255, kWhite};
    Layer bar = {PLAYER_TEX_INTERFACE, 0, 30, 10, 450, 255, {255, 255, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "item " << c.item << " gas " << c.gas);
        g_Player.life = 1000;
        g_LeftItem = c.item;
        g_ItemStock[1].amount = c.gas;
        Frame();
        if (!c.shown) {
            EXPECT_EQ(NonWhite(0, 400, 320, 480), 0);
            continue;
        }
        int end = 10 + c.length;
        if (c.length > 0) {
            EXPECT_LT(MissShare({frame, bar}, 16, 452, end - 2, 464), 0.02);
        }
        EXPECT_LT(MissShare({frame}, end + 2, 452, 186, 464), 0.02);  // the empty rest of the frame
    }
}

TEST_F(HudTest, LifeMarkBlinksFasterTheLowerTheLife) {
    g_Player.life = 200;  // 25 a frame: opaque from the 11th, back to 0 after 1024
    std::vector<short> blink;
    for (int i = 0; i < 42; ++i) {
        Frame();
        blink.push_back(g_HudBlink);
    }
    EXPECT_EQ(blink[0], 25);
    EXPECT_EQ(blink[39], 1000);
    EXPECT_EQ(blink[40], 0);
    EXPECT_EQ(blink[41], 25);
    g_Player.life = 249.5f;  // trunc(250 - 249) / 2 = 0
    g_HudBlink = 300;
    Frame();
    EXPECT_EQ(g_HudBlink, 300);
    g_Player.life = 800;
    Frame();
    EXPECT_EQ(g_HudBlink, 0);
}

TEST_F(HudTest, RadarLayersAndNorthMarkSitAtTheRadar) {
    g_Player.life = 1000;
    std::vector<Layer> radar = {
        {PLAYER_TEX_INTERFACE_BACK, 0, 40, 504, 8, 168, kWhite, 1, 1, 128, 128},
        {PLAYER_TEX_INTERFACE_BACK, 130, 40, 504, 8, 168, kWhite, 1, 1, 128, 128},
        {PLAYER_TEX_INTERFACE_BACK, 260, 40, 504, 8, 168, kWhite, 1, 1, 128, 128},
    };
    struct Case {
        float yaw;
        int markX, markY;  // top-left of the north mark's square
    } cases[] = {{0, 560, 0}, {90, 496, 64}, {-90, 624, 64}};
    for (const Case& c : cases) {
        g_Player.yaw = c.yaw;
        Frame();
        SCOPED_TRACE(testing::Message() << "yaw " << c.yaw);
        if (c.yaw == 0) {
            std::vector<Layer> withMark = radar;
            withMark.push_back({PLAYER_TEX_INTERFACE_BACK, 0, 180, c.markX, c.markY, 255, kWhite});
            EXPECT_LT(MissShare(withMark, c.markX + 2, 10, c.markX + 14, 14), 0.05);
            EXPECT_LT(MissShare(withMark, c.markX + 2, 2, c.markX + 14, 8), 0.05);  // above the radar
        } else {
            // Turned with the view: it stands at the side, and the top is the radar alone.
            EXPECT_GT(MissShare(radar, c.markX + 3, c.markY + 3, c.markX + 13, c.markY + 13), 0.2);
            EXPECT_LT(MissShare(radar, 562, 10, 574, 16), 0.02);
        }
        EXPECT_LT(MissShare(radar, 520, 90, 620, 130), 0.02);  // clear of every mark position
    }
}

TEST_F(HudTest, VerminMarksByDistanceDirectionAndHeight) {
    g_Player.life = 1000;
    Frame();
    std::vector<uint32_t> empty = pixels_;
    struct Case {
        D3DXVECTOR3 at;
        short sound;
        bool shown;
        int x, y;  // the mark's centre on the screen
        short cell;
    } cases[] = {
        {{0, 0, 100}, 5, true, 568, 40, 13},   // 100 ahead: 32 out, straight up
        {{100, 0, 0}, 5, true, 600, 72, 13},   // to the right
        {{0, 30, 100}, 5, true, 568, 40, 14},  // above
        {{0, -30, 100}, 5, true, 568, 40, 15}, // below
        {{0, 0, 100}, -1, false, 0, 0, 0},     // no sound held: not on the radar
        {{0, 0, 250}, 5, false, 0, 0, 0},      // beyond 200
    };
    for (const Case& c : cases) {
        WeaponStateReset();
        EnemyPut(6, c.at, ENEMY_KIND_MALE, ENEMY_STATE_WANDER, 10000).soundNo = c.sound;
        Frame();
        int changed = 0, inside = 0;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                if ((pixels_[(size_t)y * 640 + x] & 0xffffff) != (empty[(size_t)y * 640 + x] & 0xffffff)) {
                    ++changed;
                    if (abs(x - c.x) <= 3 && abs(y - c.y) <= 3) ++inside;
                }
        SCOPED_TRACE(testing::Message() << c.at.x << " " << c.at.y << " " << c.at.z);
        if (!c.shown) {
            EXPECT_EQ(changed, 0);
            continue;
        }
        EXPECT_GT(changed, 0);
        EXPECT_EQ(changed, inside);  // half size: 4 x 4 around the centre
        // The mark's colour is its cell's: red dot, orange up, blue down.
        Rgb p = At(c.x, c.y);
        EXPECT_EQ(p.b > p.r, c.cell == 15);
    }
}

TEST_F(HudTest, ClockAndCountInTheOpenPanel) {
    g_Player.life = 1000;
    g_InfoBar = 255;  // as the pause leaves it: fully open
    for (int i = 9; i <= 15; ++i) g_HudSprite[i].alpha = 0;
    g_EnemyAlive = 0;
    struct Case {
        unsigned int ms;
        short digits[5];  // right to left: seconds, tens of seconds, colon, minutes, tens of minutes
    } cases[] = {{61999, {1, 0, 10, 1, 0}}, {3599999, {9, 5, 10, 9, 5}}, {754000, {4, 3, 10, 2, 1}}};
    Layer panel = {PLAYER_TEX_INTERFACE, 0, 240, 440, 0, 255, kWhite};
    for (const Case& c : cases) {
        Frame(c.ms);
        for (int k = 0; k < 5; ++k) {
            int centre = 796 - 168 - 16 * k;
            Layer digit = {PLAYER_TEX_INFORMATION, 24 * c.digits[k], 0, centre - 12, 5, 255, kWhite};
            // The part of each digit that the next one to its left does not cover.
            EXPECT_LT(MissShare({panel, digit}, centre - 3, 6, centre + 4, 36), 0.03) << c.ms << " digit " << k;
        }
    }
    // The count of living vermin: 23 shown as "x", "2", "3".
    g_EnemyAlive = 23;
    Frame(0);
    Layer ones = {PLAYER_TEX_INFORMATION, 24 * 3, 0, 796 - 168 - 12, 53, 255, kWhite};
    Layer times = {PLAYER_TEX_INFORMATION, 24 * 12, 0, 796 - 168 - 48 - 12, 53, 255, kWhite};
    EXPECT_LT(MissShare({panel, ones}, 628 - 3, 54, 628 + 11, 84), 0.03);
    EXPECT_LT(MissShare({panel, times}, 571, 54, 592, 84), 0.01);
}

TEST_F(HudTest, SpareIconsAndTheSprayBar) {
    g_Player.life = 1000;
    struct Case {
        short weapon;
        short num;
        float amount;
        int icons;
    } cases[] = {
        {WEAPON_SPRAY, 5, 1000, 4}, {WEAPON_FLAME, 2, 500, 1}, {WEAPON_SPRAY, 1, 0, 0},
        {WEAPON_SMOKE_BOMB, 2, 0, 1}, {WEAPON_CANDLE, 4, 0, 3}, {WEAPON_STICK, 5, 1000, 0},
    };
    for (const Case& c : cases) {
        WeaponStateReset();
        g_Weapon = c.weapon;
        int stock = c.weapon == WEAPON_FLAME ? 1 : c.weapon;
        g_WeaponStock[stock == 0 ? 1 : stock].num = c.num;
        g_WeaponStock[1].amount = c.amount;
        Frame();
        SCOPED_TRACE(testing::Message() << "weapon " << c.weapon << " num " << c.num);
        bool spray = c.weapon == WEAPON_SPRAY || c.weapon == WEAPON_FLAME;
        int cell = spray ? 3 : c.weapon == WEAPON_SMOKE_BOMB ? 5 : 6;
        int cx = spray ? 528 : 616, cy = spray ? 452 : 456;
        for (int i = 0; i < 4; ++i) {
            int x0 = cx - 12 - 24 * i;
            // Spray icons: only their top rows are clear of the bar and its frame.
            int y1 = spray ? 447 : cy + 12;
            if (i < c.icons) {
                Layer icon = {PLAYER_TEX_INTERFACE, (int)g_HudSprite[cell].left, 0, x0, cy - 12, 255, kWhite};
                EXPECT_LT(MissShare({icon}, x0 + 1, cy - 11, x0 + 23, y1), 0.03) << "icon " << i;
            } else {
                EXPECT_EQ(NonWhite(x0, cy - 12, x0 + 24, y1), 0) << "icon " << i;
            }
        }
        if (!spray) {
            EXPECT_EQ(NonWhite(440, 470, 640, 480), 0);  // no gauge
            continue;
        }
        // The bar's right end stays at 636; cell 4 lies over it.
        int length = (int)(c.amount * 192 / 1000);
        Layer bar = {PLAYER_TEX_INTERFACE, 0, 80, 444, 448, 255, kWhite};
        Layer frame = {PLAYER_TEX_INTERFACE, 0, 170, 440, 448, 255, kWhite};
        // Below the spare icons, which stand on the gauge's top edge.
        EXPECT_LT(MissShare({bar, frame}, 636 - length + 2, 466, 634, 478), 0.03);
        EXPECT_LT(MissShare({frame}, 446, 466, 636 - length - 2, 478), 0.03);
    }
}

TEST_F(HudTest, HurtMarksPointToWhereTheHurtCameFrom) {
    background_ = {0, 0, 0};  // the marks are white
    g_Player.life = 1000;
    g_Player.yaw = 37;
    g_Player.position = D3DXVECTOR3(10, 0, 10);
    struct Case {
        D3DXVECTOR3 from;
        float yaw;
        bool up;  // drawn straight above the centre; else to the right
    } cases[] = {
        {{10, 0, 10}, 37, true},   // a hard landing: at the feet, pointing ahead
        {{10, 5, 60}, 0, true},    // straight ahead
        {{60, 0, 10}, 0, false},   // to the right
    };
    for (const Case& c : cases) {
        memset((void*)g_Hurt, 0, sizeof g_Hurt);
        g_Hurt[9].active = 1;
        g_Hurt[9].position = c.from;
        g_Hurt[9].timer = 300;  // drawn at most opaque
        g_HurtNum = 1;
        g_Player.yaw = c.yaw;
        Frame();
        SCOPED_TRACE(testing::Message() << c.from.x << " " << c.from.z);
        if (c.up) {
            Layer mark = {PLAYER_TEX_INTERFACE_BACK, 0, 0, 288, 144, 255, kWhite};
            EXPECT_LT(MissShare({mark}, 290, 146, 350, 174), 0.03);
            int lit = 0;
            for (int y = 144; y < 176; ++y)
                for (int x = 288; x < 352; ++x) lit += At(x, y).r > 128;
            EXPECT_GT(lit, 50);
        } else {
            int lit = 0;
            for (int y = 208; y < 272; ++y)
                for (int x = 384; x < 416; ++x) lit += At(x, y).r > 128;
            EXPECT_GT(lit, 50);
        }
    }
}

TEST_F(HudTest, FlashCoversTheScreenAndAtLifeZeroIsAllThatShows) {
    g_Player.life = 0;
    g_HudSprite[24].alpha = 255;
    g_Weapon = WEAPON_SPRAY;
    Frame();
    // 200 x 200 scaled by 3.2 and 2.4 about its centre onto the whole screen.
    Layer flash = {PLAYER_TEX_INTERFACE_BACK, 30, 170, 0, 0, 255, kWhite, 3.2f, 2.4f};
    EXPECT_LT(MissShare({flash}, 4, 4, 636, 476), 0.02);
}

TEST_F(HudTest, VeilIsDrawnLastOverEverything) {
    g_Player.life = 1000;
    g_HudSprite[24].alpha = 255;
    g_FadeAlpha = 255;
    Frame();
    int bright = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) bright += At(x, y).r > 2 || At(x, y).g > 2 || At(x, y).b > 2;
    EXPECT_EQ(bright, 0);
    g_FadeAlpha = 256;  // the low 8 bits: clear
    g_HudSprite[24].alpha = 0;
    g_Player.life = 0;
    Frame();
    EXPECT_EQ(NonWhite(0, 0, 640, 480), 0);
}

}  // namespace
