// A clean player, weapon state, effect pools and enemy table for each test,
// with helpers for boxes and enemy slots built by hand.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "enemy.h"
#include "object_box.h"
#include "player.h"

// Every record and count the weapons read, as a fresh game leaves them,
// with the player standing at the origin looking along +z.
inline void WeaponStateReset() {
    memset((void*)&g_Player, 0, sizeof g_Player);
    g_Player.life = 1000;
    g_Player.eyeHeight = 18;
    g_Player.width = 6;
    memset((void*)g_Particle, 0, sizeof g_Particle);
    memset((void*)g_Mark, 0, sizeof g_Mark);
    memset((void*)g_SmokeBomb, 0, sizeof g_SmokeBomb);
    memset((void*)g_Lure, 0, sizeof g_Lure);
    memset((void*)g_Hurt, 0, sizeof g_Hurt);
    for (SMOKE_DATA& b : g_SmokeBomb) {
        b.radius = 2;
        b.sound = -1;
    }
    for (LURE_DATA& c : g_Lure) {
        c.height = 2;
        c.radius = 0.5f;
    }
    g_ParticleNum = g_MarkNum = g_SmokeBombNum = g_LureNum = g_HurtNum = 0;
    memset((void*)g_Enemy, 0, sizeof g_Enemy);
    for (ENEMY_DATA& e : g_Enemy) e.soundNo = -1;
    g_EnemyAlive = 0;
    g_Weapon = WEAPON_STICK;
    g_LeftItem = ITEM_NONE;
    g_LeftItemOn = 0;
    g_AttackFlg = 0;
    g_UseCount = 0;
    g_InfoBar = 0;
    g_RightSwitch = g_LeftSwitch = 0;
    g_SwingAngle = 0;
    g_LeftShakeStep = g_LeftShakeCount = 0;
    g_LeftShake = 0;
    g_LidAngle = 0;
    g_Bob = 0;
    g_BobDir = 1;
    g_BobOffset = 0;
    g_SwingHitFlg = 0;
    g_SprayTrigger = g_BombHold = g_CandleHold = 0;
    memset((void*)g_WeaponStock, 0, sizeof g_WeaponStock);
    memset((void*)g_ItemStock, 0, sizeof g_ItemStock);
    g_WeaponStock[1] = {5, 1000};
    g_WeaponStock[2].num = 2;
    g_WeaponStock[3].num = 4;
    g_ItemStock[1].amount = 10000;
    g_BombTarget = g_CandleTarget = 0;
    g_LighterFlicker = 0;
    g_FlashlightRange = 0;
}

// An enemy in slot s, counted alive; extent and scale as the loader sets them.
inline ENEMY_DATA& EnemyPut(int s, D3DXVECTOR3 position, short kind, short state, float hitPoints) {
    ENEMY_DATA& e = g_Enemy[s];
    memset((void*)&e, 0, sizeof e);
    e.position = position;
    e.extent = D3DXVECTOR3(13, 4, 25);
    e.scale = 1;
    e.kind = kind;
    e.state = state;
    e.hitPoints = hitPoints;
    e.soundNo = -1;
    g_EnemyAlive += 1;
    return e;
}

class WeaponTest : public ::testing::Test {
protected:
    void SetUp() override {
        WeaponStateReset();
        srand(7);
    }
    void Update(OBJECT_DATA* objects, unsigned short count) { WeaponUpdate(sounds_, sounds3D_, objects, count); }

    IDirectSoundBuffer8* sounds_[20] = {};
    IDirectSound3DBuffer8* sounds3D_[3] = {};
};

#include "dsound_testing.h"

// Real buffers on the loopback device for the game sound set's slots that a
// test listens to: the three 3D hiss buffers 17 to 19 and any others asked
// for. 300 000 bytes of 16-bit mono silence each.
class SoundWeaponTest : public WeaponTest {
protected:
    void SetUp() override {
        WeaponTest::SetUp();
        DirectSoundTestSetDevice(DSOUND_TEST_DEVICE_LOOPBACK, 44100);
        ASSERT_EQ(DS_OK, DirectSoundCreate8(nullptr, &ds_, nullptr));
        ds_->SetCooperativeLevel(nullptr, DSSCL_PRIORITY);
        for (int k = 0; k < 3; ++k) {
            sounds_[17 + k] = Make(DSBCAPS_CTRL3D | DSBCAPS_CTRLVOLUME);
            ASSERT_NE(sounds_[17 + k], nullptr);
            ASSERT_EQ(S_OK, sounds_[17 + k]->QueryInterface(IID_IDirectSound3DBuffer8, (void**)&sounds3D_[k]));
        }
    }
    void TearDown() override {
        for (IDirectSound3DBuffer8*& b : sounds3D_)
            if (b) b->Release(), b = nullptr;
        for (IDirectSoundBuffer8*& b : sounds_)
            if (b) b->Release(), b = nullptr;
        if (ds_) ds_->Release();
        DirectSoundTestSetDevice(DSOUND_TEST_DEVICE_DEFAULT);
    }
    IDirectSoundBuffer8* Make(DWORD flags) {
        WAVEFORMATEX f = {};
        f.wFormatTag = WAVE_FORMAT_PCM;
        f.nChannels = 1;
        f.nSamplesPerSec = 44100;
        f.wBitsPerSample = 16;
        f.nBlockAlign = 2;
        f.nAvgBytesPerSec = 88200;
        DSBUFFERDESC d{};
        d.dwSize = 36;
        d.dwFlags = flags;
        d.dwBufferBytes = 300000;
        d.lpwfxFormat = &f;
        LPDIRECTSOUNDBUFFER tmp = nullptr;
        if (ds_->CreateSoundBuffer(&d, &tmp, nullptr) != DS_OK || !tmp) return nullptr;
        IDirectSoundBuffer8* b = nullptr;
        tmp->QueryInterface(IID_IDirectSoundBuffer8, (void**)&b);
        tmp->Release();
        return b;
    }
    static bool Playing(IDirectSoundBuffer8* b) {
        DWORD status = 0;
        b->GetStatus(&status);
        return (status & DSBSTATUS_PLAYING) != 0;
    }
    static bool Looping(IDirectSoundBuffer8* b) {
        DWORD status = 0;
        b->GetStatus(&status);
        return (status & DSBSTATUS_LOOPING) != 0;
    }
    static DWORD Position(IDirectSoundBuffer8* b) {
        DWORD play = 0, write = 0;
        b->GetCurrentPosition(&play, &write);
        return play;
    }

    LPDIRECTSOUND8 ds_ = nullptr;
};
