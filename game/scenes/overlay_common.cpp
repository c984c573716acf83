/*
 * Implements the overlay helpers: cursor mapping and hit testing, the full-screen veil, sound
 * control that skips null buffers, sprite and texture lifetime, the blink and cell building. A
 * screen creates its sprite with OverlaySpriteCreate and builds cells with OverlayCell. Each frame
 * it hit-tests them with OverlayCursorPoint and OverlayHit, and it frees everything with
 * OverlayRelease.
 */
#include "overlay_common.h"

#include "app.h"
#include "sprite.h"

D3DXVECTOR3 OverlayCursorPoint() {
    GetCursorPos(&g_CursorPos);
    // For example, in a window 1280 wide, a cursor 640 pixels past the window origin and frame
    // maps to x 320.
    return D3DXVECTOR3((float)(g_CursorPos.x - g_Window.x - WINDOW_FRAME_X) * 640.0f / (float)g_Window.width,
                       (float)(g_CursorPos.y - g_Window.y - WINDOW_FRAME_Y) * 480.0f / (float)g_Window.height,
                       0.0f);
}

bool OverlayHit(D3DXVECTOR3 center, float width, float height, D3DXVECTOR3 cursor) {
    // A ray along +z through the cursor point tests the flat rectangle.
    return HitRayRect(center, width, height, cursor, D3DXVECTOR3(0.0f, 0.0f, 1.0f));
}

void OverlayVeilDraw(ID3DXSprite* sprite, IDirect3DTexture9* texture, short alpha, int red, int green, int blue) {
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    sprite->SetTransform(&identity);
    RECT rect = {0, 0, 640, 480};
    D3DXVECTOR3 origin(0.0f, 0.0f, 0.0f);
    sprite->Draw(texture, &rect, &origin, nullptr,
                 D3DCOLOR_ARGB(alpha & 0xff, red & 0xff, green & 0xff, blue & 0xff));
}

bool OverlaySoundPlaying(IDirectSoundBuffer8* sound) {
    if (!sound) return false;
    DWORD status = 0;
    sound->GetStatus(&status);
    return (status & DSBSTATUS_PLAYING) != 0;
}

void OverlaySoundRestart(IDirectSoundBuffer8* sound) {
    if (!sound) return;
    sound->SetCurrentPosition(0);
    sound->Play(0, 0, 0);
}

void OverlaySoundStop(IDirectSoundBuffer8* sound) {
    if (OverlaySoundPlaying(sound)) sound->Stop();
}

void OverlayMusicStart(IDirectSoundBuffer8* sound, bool loop) {
    if (!sound) return;
    // A playing sound keeps its position, so a second start continues the music instead of
    // restarting it.
    if (!OverlaySoundPlaying(sound)) sound->SetCurrentPosition(0);
    sound->Play(0, 0, loop ? DSBPLAY_LOOPING : 0);
}

void OverlayTextureRelease(IDirect3DTexture9** texture) {
    // Nulls the pointer, so a repeated release does nothing.
    if (*texture) {
        (*texture)->Release();
        *texture = nullptr;
    }
}

void OverlaySpriteCreate(ID3DXSprite** sprite) {
    D3DXCreateSprite(g_pd3dDevice, sprite);
    if (*sprite) (*sprite)->OnResetDevice();
}

void OverlayRelease(ID3DXSprite** sprite, IDirect3DTexture9** textures, int count) {
    if (*sprite) {
        (*sprite)->Release();
        *sprite = nullptr;
    }
    for (int i = 0; i < count; ++i) OverlayTextureRelease(&textures[i]);
}

void OverlayBlink(short* blink, short* step) {
    *blink += *step;
    // With step 5 from 0, 255 is reached exactly; the next call gives 260, which is clamped to
    // 255, and the step becomes -5.
    if (*blink > 255) {
        *blink = 255;
        *step = -*step;
    } else if (*blink < 0) {
        *blink = 0;
        *step = -*step;
    }
}

SPRITE_DATA OverlayCell(float x, float y, float left, float top, float width, float height, short tex) {
    // Zero-initialised, so every field not set here starts at 0.
    SPRITE_DATA s = {};
    s.pos = D3DXVECTOR3(x, y, 0.0f);
    s.left = left;
    s.top = top;
    s.width = width;
    s.height = height;
    s.alpha = 255.0f;
    s.texIndex = tex;
    return s;
}

D3DXVECTOR3 OverlayCentre(const SPRITE_DATA& s) { return D3DXVECTOR3(s.width / 2, s.height / 2, 0.0f); }
