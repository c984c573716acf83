// Small helpers the weapon, effect and hand code share: rotations from
// stored degrees, the eye point and view direction, restarting a sound.
#pragma once

#include <windows.h>
#include <d3dx9.h>
#include <dsound.h>

#include "mathutil.h"
#include "player.h"

// The yaw-pitch-roll rotation of angles held in degrees.
inline D3DXMATRIX RotationDeg(float yaw, float pitch, float roll) {
    D3DXMATRIX m;
    D3DXMatrixRotationYawPitchRoll(&m, (float)(yaw * DEG_TO_RAD), (float)(pitch * DEG_TO_RAD),
                                   (float)(roll * DEG_TO_RAD));
    return m;
}

inline D3DXMATRIX TranslationOf(float x, float y, float z) {
    D3DXMATRIX m;
    D3DXMatrixTranslation(&m, x, y, z);
    return m;
}

inline D3DXMATRIX TranslationOf(const D3DXVECTOR3& v) { return TranslationOf(v.x, v.y, v.z); }

// v turned by the rotation of (yaw, pitch, roll) in degrees.
inline D3DXVECTOR3 RotateDeg(D3DXVECTOR3 v, float yaw, float pitch, float roll) {
    D3DXMATRIX m = RotationDeg(yaw, pitch, roll);
    D3DXVECTOR3 out;
    D3DXVec3TransformCoord(&out, &v, &m);
    return out;
}

// Where a matrix puts the origin.
inline D3DXVECTOR3 OriginOf(const D3DXMATRIX& m) { return D3DXVECTOR3(m._41, m._42, m._43); }

inline D3DXVECTOR3 EyePoint() { return g_Player.position + D3DXVECTOR3(0, g_Player.eyeHeight - 2, 0); }

inline D3DXVECTOR3 ViewDirection() { return RotateDeg(D3DXVECTOR3(0, 0, 1), g_Player.yaw, g_Player.pitch, 0); }

// Back to the start and played once; an absent sound is skipped.
inline void SoundRestart(IDirectSoundBuffer8* sound) {
    if (!sound) return;
    sound->SetCurrentPosition(0);
    sound->Play(0, 0, 0);
}
