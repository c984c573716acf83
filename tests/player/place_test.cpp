// Placing smoke bombs and candles on box tops: the hold of 101 frames, what
// resets it, the spacing refusal, a full pool, the last item, the hiss buffer.
#include <cmath>

#include "weapon_fixture.h"
#include "win32_testing.h"

namespace {

// Box 0 a floor out of reach; box 1 a table whose top (y 10) the view meets
// at (0, 10, 8) with yaw 0; box 2 a wall behind the player (yaw 180 meets its
// side); box 3 a second table to the right (yaw 90 meets its top at (8, 10, 0)).
struct PlaceRoom {
    // The rooms's box order matters: the target checks below expect index 1 for the first table
    // and index 3 for the second.
    OBJECT_DATA objects[4];
    PlaceRoom() {
        // Box takes a centre and a size, so this floor's top is at y 0, spanning 400 each way, and
        // the reach never meets it from the eye.
        objects[0] = Box(D3DXVECTOR3(0, -5, 0), D3DXVECTOR3(400, 10, 400));
        // Centre (0, 5, 8) and size 10 give a top at y 10 spanning x -5..5 and z 3..13, so the
        // aimed point (0, 10, 8) sits in the middle of that top.
        objects[1] = Box(D3DXVECTOR3(0, 5, 8), D3DXVECTOR3(10, 10, 10));
        // The wall spans z -10..-6 and y -4..36, so looking back along yaw 180 meets its face at z
        // -6 rather than a top.
        objects[2] = Box(D3DXVECTOR3(0, 16, -8), D3DXVECTOR3(10, 40, 4));
        // The second table spans x 3..13 and z -5..5 with its top at y 10, so yaw 90 at the same
        // pitch meets (8, 10, 0).
        objects[3] = Box(D3DXVECTOR3(8, 5, 0), D3DXVECTOR3(10, 10, 10));
    }
};

// Pitch in degrees whose tangent is 6/8: from an eye at y 16 the ray drops 6 over 8 forward, about
// 36.87 degrees, and lands on the table top at (0, 10, 8).
const float kAimPitch = (float)(atan2(6.0, 8.0) * 180 / 3.14159265358979);

template <typename Base>
class PlaceBase : public Base {
protected:
    // The pitch is set after Base::SetUp so the aim holds from the first Update; tests that call
    // WeaponStateReset set it again afterwards.
    void SetUp() override {
        Base::SetUp();
        g_Player.pitch = kAimPitch;
    }
    // The attack flag is raised before every Update, as a held button keeps it, so each of the
    // `frames` updates counts toward the hold on the same weapon.
    void Hold(short weapon, int frames) {
        g_Weapon = weapon;
        for (int i = 0; i < frames; ++i) {
            g_AttackFlg = 1;
            this->Update(room_.objects, 4);
        }
    }
    // Every test in both fixtures aims into this room unless it builds its own objects.
    PlaceRoom room_;
};
using PlaceTest = PlaceBase<WeaponTest>;
using PlaceSoundTest = PlaceBase<SoundWeaponTest>;

TEST_F(PlaceTest, PlacesOnTheHundredAndFirstFrameOfAimingAtOneTop) {
    for (short weapon : {WEAPON_SMOKE_BOMB, WEAPON_CANDLE}) {
        WeaponStateReset();
        g_Player.pitch = kAimPitch;
        // A reference to the pool count of the weapon under test: smoke bombs count in
        // g_SmokeBombNum, candles in g_LureNum.
        short& placed = weapon == WEAPON_SMOKE_BOMB ? g_SmokeBombNum : g_LureNum;
        short stock = g_WeaponStock[weapon].num;
        // After 100 held frames g_UseCount is 100 with nothing placed; the 101st frame places and
        // leaves g_UseCount at -1.
        Hold(weapon, 100);
        EXPECT_EQ(placed, 0) << weapon;
        EXPECT_EQ(g_UseCount, 100) << weapon;
        Hold(weapon, 1);
        ASSERT_EQ(placed, 1) << weapon;
        EXPECT_EQ(g_UseCount, -1) << weapon;
        EXPECT_EQ(g_WeaponStock[weapon].num, stock - 1) << weapon;
        D3DXVECTOR3 at = weapon == WEAPON_SMOKE_BOMB ? g_SmokeBomb[0].position : g_Lure[0].position;
        EXPECT_NEAR(at.x, 0, 1e-4);
        EXPECT_NEAR(at.y, 10, 1e-4);
        EXPECT_NEAR(at.z, 8, 1e-4);
        // Summing the two targets lets one check serve both weapons; 1 is the table's index in
        // room_.objects.
        EXPECT_EQ(g_BombTarget + g_CandleTarget, 1);  // the table
        // With g_UseCount at -1, another 200 held frames place nothing more and the weapon stays
        // selected.
        Hold(weapon, 200);  // one placement per use
        EXPECT_EQ(placed, 1) << weapon;
        EXPECT_EQ(g_Weapon, weapon);
        // One frame with the button released takes g_UseCount from -1 back to 0, ready for a new
        // hold.
        g_AttackFlg = 0;
        this->Update(room_.objects, 4);
        EXPECT_EQ(g_UseCount, 0);
    }
}

TEST_F(PlaceTest, ASideNothingOrAnotherTopRestartsTheHold) {
    struct Case {
        float yaw;
        bool otherTop;
    } cases[] = {{180, false}, {-90, false}, {90, true}};  // the wall's side, nothing, the second table
    for (const Case& c : cases) {
        WeaponStateReset();
        g_Player.pitch = kAimPitch;
        // 50 frames on the first table build a partial hold that the single frame below must
        // clear.
        Hold(WEAPON_SMOKE_BOMB, 50);
        ASSERT_EQ(g_UseCount, 50);
        g_Player.yaw = c.yaw;
        // One frame aimed anywhere but the same top drops the count to 0, even when the new point
        // is another valid top.
        Hold(WEAPON_SMOKE_BOMB, 1);
        EXPECT_EQ(g_UseCount, 0) << c.yaw;
        if (!c.otherTop) continue;
        // The new top needs the full 101 frames from zero: 100 place nothing and the 101st puts
        // the bomb at x 8 with box 3 as its target.
        Hold(WEAPON_SMOKE_BOMB, 100);
        EXPECT_EQ(g_SmokeBombNum, 0);
        Hold(WEAPON_SMOKE_BOMB, 1);
        ASSERT_EQ(g_SmokeBombNum, 1);
        EXPECT_NEAR(g_SmokeBomb[0].position.x, 8, 1e-4);
        EXPECT_EQ(g_BombTarget, 3);
    }
}

TEST_F(PlaceTest, OnlyABoxTopTakesThePlacement) {
    // A negative pitch looks up: rising 4 over 6 forward, the ray from y 16 reaches the underside
    // at y 20 by z 6, inside the box's z span 3..13.
    const float up = (float)(-atan2(4.0, 6.0) * 180 / 3.14159265358979);
    struct Case {
        const char* name;
        OBJECT_DATA box;  // with the eye at (0, 16, 0) looking along +z
        float pitch;
        bool placed;
    } cases[] = {
        {"top", Box(D3DXVECTOR3(0, 5, 8), D3DXVECTOR3(10, 10, 10)), kAimPitch, true},
        {"side", Box(D3DXVECTOR3(0, 16, 8), D3DXVECTOR3(10, 40, 4)), 0, false},
        {"side, looking down", Box(D3DXVECTOR3(0, 16, 8), D3DXVECTOR3(10, 40, 4)), kAimPitch, false},
        {"underside", Box(D3DXVECTOR3(0, 22, 8), D3DXVECTOR3(10, 4, 10)), up, false},
    };
    for (short weapon : {WEAPON_SMOKE_BOMB, WEAPON_CANDLE}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << ", weapon " << weapon);
            WeaponStateReset();
            g_Player.pitch = c.pitch;
            g_Weapon = weapon;
            // A fresh two-box world per case: the floor at index 0 and the case's box at index 1.
            OBJECT_DATA objects[2] = {Box(D3DXVECTOR3(0, -5, 0), D3DXVECTOR3(400, 10, 400)), c.box};
            short stock = g_WeaponStock[weapon].num;
            // 150 frames is well past the 101 a placement needs, so a refused case shows the hold
            // never started, with g_UseCount still 0.
            for (int i = 0; i < 150; ++i) {
                g_AttackFlg = 1;
                Update(objects, 2);
            }
            EXPECT_EQ(g_SmokeBombNum + g_LureNum, c.placed ? 1 : 0);
            EXPECT_EQ(g_WeaponStock[weapon].num, c.placed ? stock - 1 : stock);
            EXPECT_EQ(g_UseCount, c.placed ? -1 : 0);
        }
    }
}

TEST_F(PlaceTest, SpacingRefusesAPointTooNearAPlacedThing) {
    struct Case {
        short weapon;
        bool nearBomb;  // else a candle
        float offset;   // along x from the aimed point
        bool refused;
    } cases[] = {
        {WEAPON_SMOKE_BOMB, false, 0, true},     {WEAPON_SMOKE_BOMB, false, 1.4f, true},
        {WEAPON_SMOKE_BOMB, false, 1.6f, false}, {WEAPON_SMOKE_BOMB, true, 2.9f, true},
        {WEAPON_SMOKE_BOMB, true, 3.1f, false},  {WEAPON_CANDLE, false, 0.7f, true},
        {WEAPON_CANDLE, false, 0.8f, false},     {WEAPON_CANDLE, true, 2.2f, true},
        {WEAPON_CANDLE, true, 2.3f, false},
    };
    for (const Case& c : cases) {
        WeaponStateReset();
        g_Player.pitch = kAimPitch;
        // The placed item sits on the table top offset along x from the aimed point (0, 10, 8), so
        // its distance from it equals the offset.
        D3DXVECTOR3 at(c.offset, 10, 8);
        if (c.nearBomb) {
            // Slots 1 and 2 are used instead of 0 so the spacing check is shown to scan past the
            // first slot of each pool.
            g_SmokeBomb[1].active = 1;
            g_SmokeBomb[1].position = at;
            g_SmokeBombNum = 1;
        } else {
            g_Lure[2].active = 1;
            g_Lure[2].position = at;
            g_LureNum = 1;
        }
        // One frame is enough: a refused point leaves g_UseCount at 0 and an accepted one starts
        // it at 1.
        Hold(c.weapon, 1);
        EXPECT_EQ(g_UseCount, c.refused ? 0 : 1) << c.weapon << " " << c.nearBomb << " " << c.offset;
    }
}

TEST_F(PlaceTest, FullPoolWaitsAndKeepsTheStock) {
    for (short weapon : {WEAPON_SMOKE_BOMB, WEAPON_CANDLE}) {
        WeaponStateReset();
        g_Player.pitch = kAimPitch;
        if (weapon == WEAPON_SMOKE_BOMB) {
            for (SMOKE_DATA& b : g_SmokeBomb) {
                b.active = 1;
                // Parked far from the table at (100, 0, 100) so the spacing check cannot be what
                // refuses.
                b.position = D3DXVECTOR3(100, 0, 100);
            }
            g_SmokeBombNum = SMOKE_BOMB_MAX;
        } else {
            for (LURE_DATA& c : g_Lure) {
                c.active = 1;
                c.position = D3DXVECTOR3(100, 0, 100);
            }
            g_LureNum = LURE_MAX;
        }
        short stock = g_WeaponStock[weapon].num;
        // With every slot taken the hold runs past 101 to 130 without placing or spending stock;
        // it waits for a free slot.
        Hold(weapon, 130);
        EXPECT_EQ(g_UseCount, 130) << weapon;
        EXPECT_EQ(g_WeaponStock[weapon].num, stock);
        if (weapon == WEAPON_SMOKE_BOMB) {
            // Only slot 1 is freed, so the placement must land there; its z of 8 below confirms
            // it.
            g_SmokeBomb[1].active = 0;
            g_SmokeBombNum = 1;
        } else {
            g_Lure[1].active = 0;
            g_LureNum = 3;
        }
        // g_UseCount is already past 100, so the first frame with a free slot places at once.
        Hold(weapon, 1);
        EXPECT_EQ(g_UseCount, -1) << weapon;
        EXPECT_EQ(g_WeaponStock[weapon].num, stock - 1);
        D3DXVECTOR3 at = weapon == WEAPON_SMOKE_BOMB ? g_SmokeBomb[1].position : g_Lure[1].position;
        EXPECT_NEAR(at.z, 8, 1e-4) << weapon;
    }
}

TEST_F(PlaceTest, TheLastItemPlacedSwitchesToTheStick) {
    for (short weapon : {WEAPON_SMOKE_BOMB, WEAPON_CANDLE}) {
        WeaponStateReset();
        g_Player.pitch = kAimPitch;
        g_WeaponStock[weapon].num = 1;
        // A marker value: placing the last candle resets g_CandleHold to 0, while the last smoke
        // bomb leaves it at 0.7.
        g_CandleHold = 0.7f;
        // 101 frames place the only item; with the stock at 0 the weapon falls back to the stick
        // and g_UseCount ends at 0, not -1.
        Hold(weapon, 101);
        EXPECT_EQ(g_Weapon, WEAPON_STICK) << weapon;
        EXPECT_EQ(g_WeaponStock[weapon].num, 0);
        EXPECT_EQ(g_UseCount, 0);
        EXPECT_EQ(g_CandleHold, weapon == WEAPON_CANDLE ? 0.0f : 0.7f);
    }
}

// Which of the three hiss buffers a new bomb takes.
TEST_F(PlaceSoundTest, NewBombTakesAHissBufferNoBurningBombHolds) {
    // The cases fit one rule: a new bomb takes the first of buffers 17..19 that is neither playing
    // nor held by an active bomb, or -1 when none is.
    struct Case {
        bool playing[3];
        short heldBySlot1;  // the buffer an earlier bomb in slot 1 holds, -1 none
        short expected;
    } cases[] = {
        {{false, false, false}, -1, 0},
        {{true, false, false}, -1, 1},
        {{true, true, false}, -1, 2},
        {{true, true, true}, -1, -1},
        {{false, false, false}, 0, 1},  // its hiss had stopped by itself: still its own
        {{false, true, false}, 0, 2},
    };
    for (const Case& c : cases) {
        WeaponStateReset();
        g_Player.pitch = kAimPitch;
        if (c.heldBySlot1 >= 0) {
            // An earlier bomb parked far away keeps the spacing check out of the way while it
            // holds the case's buffer.
            g_SmokeBomb[1].active = 1;
            g_SmokeBomb[1].position = D3DXVECTOR3(100, 0, 100);
            g_SmokeBomb[1].sound = c.heldBySlot1;
            g_SmokeBombNum = 1;
        }
        // 100 frames bring the hold to the edge, so the buffer states set next are the ones the
        // placing frame sees.
        Hold(WEAPON_SMOKE_BOMB, 100);
        // The buffers as the placing frame finds them; a held hiss may have
        // run out by itself.
        for (int k = 0; k < 3; ++k) {
            // sounds_ 17..19 are the three hiss buffers; each is stopped, then restarted looping
            // only if the case wants it playing.
            sounds_[17 + k]->Stop();
            if (c.playing[k]) sounds_[17 + k]->Play(0, 0, DSBPLAY_LOOPING);
        }
        // Traces are captured only around the placing frame, so the log holds just that frame's
        // lines.
        Win32TestCaptureTraces(true);
        Hold(WEAPON_SMOKE_BOMB, 1);
        Win32TestCaptureTraces(false);
        ASSERT_TRUE(g_SmokeBomb[0].active);
        EXPECT_EQ(g_SmokeBomb[0].sound, c.expected) << c.playing[0] << c.playing[1] << c.playing[2] << " "
                                                     << c.heldBySlot1;
        bool traced = false;
        // The placing frame writes this trace line only when it takes a buffer, so the line
        // appears exactly when expected is 0 or more.
        for (const std::string& t : Win32TestTraceLog()) traced |= t == "\nスモークボム音再生\n";
        EXPECT_EQ(traced, c.expected >= 0);
        if (c.expected >= 0) {
            IDirectSoundBuffer8* b = sounds_[17 + c.expected];
            EXPECT_TRUE(Playing(b));
            EXPECT_FALSE(Looping(b));
            EXPECT_EQ(Position(b), 0u);  // timer 0 x 50 bytes
        }
        Win32TestReset();
    }
}

}  // namespace
