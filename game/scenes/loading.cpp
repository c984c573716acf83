// The loading screens: the splash while the title is set up, the black frame
// on the way back to the title, and the game load with its progress strip.
#include <windows.h>

#include <cstdlib>

#include "app.h"
#include "game.h"
#include "keystate.h"
#include "loading.h"
#include "mesh.h"
#include "scene.h"
#include "sprite.h"
#include "title.h"

ID3DXSprite* g_LoadingSprite;
IDirect3DTexture9* g_LoadingTex[3];
SPRITE_DATA g_LoadingCell[5];
short g_LoadingCount;
short g_LoadStep;
COLOR_DATA g_LoadingTint;
bool g_TitleReady;
int g_LoadingKey;
bool g_LoadingClick;

namespace {

constexpr short kSplashHoldEnd = 1855;  // the splash text starts fading out here
// At kSplashEnd the splash text has faded from 255 to 0 and the title follows. With +5 per frame,
// the hold from 255 to kSplashHoldEnd lasts 320 frames.
constexpr short kSplashEnd = 2110;

// Resets the cell to a default SPRITE_DATA before setting the fields, so nothing from an earlier
// use remains.
void CellSet(short i, float x, float y, float left, float top, float width, float height, short tex, float alpha) {
    SPRITE_DATA& c = g_LoadingCell[i];
    c = SPRITE_DATA{};
    c.pos = D3DXVECTOR3(x, y, 0);
    c.left = left;
    c.top = top;
    c.width = width;
    c.height = height;
    c.texIndex = tex;
    c.alpha = alpha;
}

D3DXVECTOR3 CursorPoint() {
    GetCursorPos(&g_CursorPos);
    // Maps the point inside the window frame onto the 640 x 480 screen. With a window 1280 wide, a
    // cursor 640 pixels in gives x 320.
    float x = (float)(g_CursorPos.x - g_Window.x - WINDOW_FRAME_X) * 640 / g_Window.width;
    float y = (float)(g_CursorPos.y - g_Window.y - WINDOW_FRAME_Y) * 480 / g_Window.height;
    return D3DXVECTOR3(x, y, 0);
}

D3DXVECTOR3 CellCentre(short i) {
    return D3DXVECTOR3(g_LoadingCell[i].width / 2, g_LoadingCell[i].height / 2, 0);
}

void ProgressStripDraw() {
    const SPRITE_DATA& c = g_LoadingCell[3];
    RECT source;
    source.left = (LONG)c.left;
    source.top = (LONG)c.top;
    // The strip shows 1/(10 - g_LoadStep) of its width. On a 200-wide strip that is 20 pixels
    // before the first step, 40 after five and all 200 once g_LoadStep reaches 9.
    source.right = source.left + (LONG)(c.width / (10 - g_LoadStep));
    source.bottom = source.top + (LONG)c.height;
    D3DXVECTOR3 centre(0, 0, 0);
    D3DXVECTOR3 corner(c.pos.x - c.width / 2, c.pos.y - c.height / 2, 0);
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    g_LoadingSprite->SetTransform(&identity);
    // Alpha comes from the cell; the colour comes from the tint chosen by LoadingInit.
    D3DCOLOR color = ((D3DCOLOR)((int)c.alpha & 0xff) << 24) |
                     D3DCOLOR_XRGB(g_LoadingTint.red, g_LoadingTint.green, g_LoadingTint.blue);
    g_LoadingSprite->Draw(g_LoadingTex[c.texIndex], &source, &centre, &corner, color);
}

short SplashUpdate(D3DXVECTOR3 cursor) {
    short next = SCENE_SPLASH;
    // A count of 0 marks a fresh splash, so the title will be set up again.
    if (g_LoadingCount == 0) g_TitleReady = false;
    g_LoadingCount += 5;
    if (!g_TitleReady) {
        // Fade-in: the text alpha follows the count up to 255. On the frame the count passes 255,
        // the count is clamped back and TitleInit runs, once.
        if (g_LoadingCount > 255) {
            g_LoadingCount = 255;
            TitleInit();
            g_TitleReady = true;
        } else {
            g_LoadingCell[1].alpha = g_LoadingCount;
        }
    } else {
        // A click anywhere on the 640 x 480 screen during the hold jumps straight to the fade-out.
        if (g_LoadingCount < kSplashHoldEnd && g_LoadingClick &&
            HitRayRect(D3DXVECTOR3(320, 240, 0), 640, 480, cursor, D3DXVECTOR3(0, 0, 1)))
            g_LoadingCount = kSplashHoldEnd;
        if (g_LoadingCount >= kSplashHoldEnd && g_LoadingCount < kSplashEnd)
            g_LoadingCell[1].alpha = kSplashEnd - g_LoadingCount;
        else if (g_LoadingCount >= kSplashEnd)
            next = SCENE_TITLE;
    }
    g_LoadingCell[0].pos = cursor;
    return next;
}

short GameLoadUpdate() {
    // The count climbs to 255 while the screen fades in. At 255 it stops, and each frame runs one
    // GameLoad step. After step 8 the count moves on to 260 and the fade-out begins.
    if (g_LoadingCount != 255) {
        g_LoadingCount += 5;
    } else {
        // A failed step ends the program.
        if (!GameLoad(g_LoadStep)) return SCENE_QUIT;
        g_LoadStep += 1;
        if (g_LoadStep == 9) g_LoadingCount += 5;
    }
    short next = SCENE_GAME_LOAD;
    float alpha;
    // From 260 the alpha falls as 510 minus the count. Past 510 the scene switches to the game
    // without touching the cells.
    if (g_LoadingCount <= 255)
        alpha = g_LoadingCount;
    else if (g_LoadingCount <= 510)
        alpha = (float)(510 - g_LoadingCount);
    else
        return SCENE_GAME;
    for (short i = 2; i <= 4; ++i) g_LoadingCell[i].alpha = alpha;
    return next;
}

}  // namespace

short LoadingInit(short scene) {
    // The sprite is created on every call; LoadingFrame releases it when the title or the game
    // comes next.
    D3DXCreateSprite(g_pd3dDevice, &g_LoadingSprite);
    if (g_LoadingSprite) g_LoadingSprite->OnResetDevice();
    TextureLoad(&g_LoadingTex[0], "Tex/back.bmp", 1, 1, 0);
    TextureLoad(&g_LoadingTex[1], "Tex/loading_str.png", 320, 320, 0);
    TextureLoad(&g_LoadingTex[2], "Tex/menu_back.png", 512, 512, 0);
    g_LoadStep = 0;
    g_LoadingCount = 0;
    switch (scene) {
    case SCENE_SPLASH_INIT:
        CellSet(0, 0, 0, 480, 480, 16, 24, 2, 255);
        CellSet(1, 320, 240, 0, 0, 320, 100, 1, 0);
        return SCENE_SPLASH;
    // The title load needs no cells, because LoadingUpdate runs TitleInit on its first frame.
    case SCENE_TITLE_LOAD_INIT: return SCENE_TITLE_LOAD;
    case SCENE_GAME_LOAD_INIT:
        CellSet(2, 490, 380, 0, 110, 224, 40, 1, 0);
        CellSet(3, 490, 430, 0, 160, 200, 32, 1, 0);
        CellSet(4, 490, 430, 0, 200, 208, 40, 1, 0);
        // Each tint channel lies in 64..255, so no channel of the text falls below 64.
        g_LoadingTint.red = (short)(rand() % 192 + 64);
        g_LoadingTint.green = (short)(rand() % 192 + 64);
        g_LoadingTint.blue = (short)(rand() % 192 + 64);
        return SCENE_GAME_LOAD;
    default: return SCENE_QUIT;
    }
}

short LoadingUpdate(short scene) {
    KeyTriggerUpdate(VK_LBUTTON, &g_LoadingKey);
    g_LoadingClick = g_LoadingKey == KEY_STATE_TRIGGER;
    D3DXVECTOR3 cursor = CursorPoint();
    switch (scene) {
    case SCENE_SPLASH: return SplashUpdate(cursor);
    case SCENE_TITLE_LOAD: TitleInit(); return SCENE_TITLE;
    case SCENE_GAME_LOAD: return GameLoadUpdate();
    default: return scene;
    }
}

void LoadingDraw(short scene) {
    if (!g_LoadingSprite) return;
    g_LoadingSprite->Begin(D3DXSPRITE_ALPHABLEND);
    if (scene == SCENE_SPLASH) {
        SpriteDraw(g_LoadingSprite, g_LoadingTex, g_LoadingCell, 1, CellCentre(1));
        SpriteDraw(g_LoadingSprite, g_LoadingTex, g_LoadingCell, 0, D3DXVECTOR3(0, 0, 0));
    } else if (scene == SCENE_GAME_LOAD) {
        SpriteDrawColor(g_LoadingSprite, g_LoadingTex, g_LoadingCell, 2, CellCentre(2), g_LoadingTint);
        SpriteDrawColor(g_LoadingSprite, g_LoadingTex, g_LoadingCell, 4, CellCentre(4), g_LoadingTint);
        ProgressStripDraw();
    }
    g_LoadingSprite->End();
}

short LoadingFrame(short scene) {
    short next = LoadingUpdate(scene);
    IDirect3DDevice9* d = g_pd3dDevice;
    d->BeginScene();
    d->Clear(0, NULL, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, D3DCOLOR_ARGB(255, 0, 0, 0), 1.0f, 0);
    // The frame in which a loading screen ends shows only the black screen.
    LoadingDraw(next);
    d->EndScene();
    // A failed present resets the device with the stored parameters.
    if (FAILED(d->Present(NULL, NULL, NULL, NULL))) d->Reset(&g_d3dpp);
    // The sprite and textures are released only when the loading ends in the title or the game.
    if (next == SCENE_TITLE || next == SCENE_GAME) LoadingRelease();
    return next;
}

void LoadingRelease() {
    if (g_LoadingSprite) {
        g_LoadingSprite->Release();
        g_LoadingSprite = nullptr;
    }
    // Pointers are nulled, so a second release does nothing.
    for (IDirect3DTexture9*& tex : g_LoadingTex) {
        if (tex) {
            tex->Release();
            tex = nullptr;
        }
    }
}
