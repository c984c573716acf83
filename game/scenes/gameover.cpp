// The game-over menu over the red veil: retry the stage or go back to the
// title. It decides on the level of the use-right key, not on its edge, so a
// key held through the veil decides as soon as the cursor is on an item.
#include <windows.h>

#include "app.h"
#include "game.h"
#include "keybind.h"
#include "mesh.h"
#include "overlay_common.h"
#include "overlays.h"
#include "soundset.h"

ID3DXSprite* g_GameOverSprite;
IDirect3DTexture9* g_GameOverTex[GAMEOVER_TEX_MAX];
IDirectSoundBuffer8* g_GameOverSound[GAMEOVER_SOUND_MAX];
// Items are the two menu entries, 0 for retry and 1 for the title. Cell 0 is the cursor and cell 1
// is the pulsing highlight laid over the hovered item.
SPRITE_DATA g_GameOverItem[GAMEOVER_ITEM_MAX];
SPRITE_DATA g_GameOverCell[GAMEOVER_CELL_MAX];
// Set each frame from the level of the use-right key, and false while the black fade runs.
bool g_GameOverDecide;
short g_GameOverHover = -1;
short g_GameOverBlink;
// The blink moves by 5 per frame and turns at 0 and 255, so one sweep takes 51 frames.
short g_GameOverBlinkStep = 5;

namespace {

constexpr int SOUND_MUSIC = 0;
constexpr int SOUND_ENTER = 1;
constexpr int SOUND_SELECT = 2;

}  // namespace

void GameOverInit() {
    OverlaySpriteCreate(&g_GameOverSprite);
    TextureLoad(&g_GameOverTex[0], "Tex/back.bmp", 1, 1, 0);
    TextureLoad(&g_GameOverTex[1], "Tex/menu_str.png", 512, 512, 0);
    TextureLoad(&g_GameOverTex[2], "Tex/menu_back.png", 512, 512, 0);
    GameOverSoundLoad(g_GameOverSound);
    g_GameOverBlinkStep = 5;
    g_GameOverBlink = 0;
    g_GameOverHover = -1;
    g_GameOverItem[0] = OverlayCell(320, 220, 260, 160, 200, 32, 1);
    g_GameOverItem[1] = OverlayCell(320, 260, 260, 192, 200, 32, 1);
    POINT raw = {0, 0};
    GetCursorPos(&raw);
    // The cursor cell starts at the raw screen point; GameOverFrame replaces it with the mapped
    // 640 x 480 point.
    g_GameOverCell[0] = OverlayCell((float)raw.x, (float)raw.y, 480, 480, 16, 24, 2);
    g_GameOverCell[1] = OverlayCell(320, 220, 0, 440, 200, 32, 2);
}

void GameOverRelease() {
    OverlayRelease(&g_GameOverSprite, g_GameOverTex, GAMEOVER_TEX_MAX);
    GameOverSoundRelease(g_GameOverSound);
}

short GameOverFrame(short state) {
    short result = state;
    g_GameOverDecide = GetAsyncKeyState((unsigned char)g_KeyTable[KEY_USE_RIGHT]) != 0 && !g_FadeFlg;
    D3DXVECTOR3 cursor = OverlayCursorPoint();

    if (state == GAME_STATE_GAMEOVER) {
        short hit = -1;
        // The loop stops at the first item under the cursor. With the key down, that item decides
        // at once and the hover is left as it was.
        for (short i = 0; i < GAMEOVER_ITEM_MAX && hit < 0; ++i) {
            const SPRITE_DATA& item = g_GameOverItem[i];
            if (!OverlayHit(item.pos, item.width, item.height, cursor)) continue;
            hit = i;
            if (g_GameOverDecide) {
                OverlaySoundRestart(g_GameOverSound[SOUND_ENTER]);
                result = i == 0 ? GAME_STATE_RETRY : GAME_STATE_TO_TITLE;
            } else if (i != g_GameOverHover) {
                OverlaySoundRestart(g_GameOverSound[SOUND_SELECT]);
                g_GameOverHover = i;
            }
        }
        // Off every item the hover is forgotten and the else branch below drops the blink to 0, so
        // the next hover starts from transparent.
        if (hit < 0) g_GameOverHover = -1;
        if (g_GameOverHover >= 0 && g_GameOverHover < GAMEOVER_ITEM_MAX) {
            g_GameOverBlink += g_GameOverBlinkStep;
            if (g_GameOverBlink >= 255) {
                g_GameOverBlink = 255;
                g_GameOverBlinkStep = -g_GameOverBlinkStep;
            } else if (g_GameOverBlink <= 0) {
                g_GameOverBlink = 0;
                g_GameOverBlinkStep = -g_GameOverBlinkStep;
            }
            // The highlight takes the hovered item's centre, and the current blink as its alpha.
            g_GameOverCell[1].pos = g_GameOverItem[g_GameOverHover].pos;
            g_GameOverCell[1].alpha = g_GameOverBlink;
        } else {
            g_GameOverBlink = 0;
        }
    }
    // The opening frame only switches to the menu and starts the music once, unlooped; the menu is
    // not read until the next frame.
    if (state == GAME_STATE_TO_GAMEOVER) {
        result = GAME_STATE_GAMEOVER;
        OverlayMusicStart(g_GameOverSound[SOUND_MUSIC], false);
    }
    // Leaving the screen stops its music, and only if it is still playing.
    if (result == GAME_STATE_RETRY || result == GAME_STATE_TO_TITLE) OverlaySoundStop(g_GameOverSound[SOUND_MUSIC]);
    if (result != GAME_STATE_TO_GAMEOVER) g_GameOverCell[0].pos = cursor;
    return result;
}

void GameOverDraw(short state, short overlayAlpha) {
    ID3DXSprite* sprite = g_GameOverSprite;
    if (!sprite) return;
    sprite->Begin(D3DXSPRITE_ALPHABLEND);
    // The red veil is drawn in every state, so the overlay alpha alone fades it in; the menu shows
    // only in GAME_STATE_GAMEOVER.
    OverlayVeilDraw(sprite, g_GameOverTex[0], overlayAlpha, 255, 0, 0);
    if (state == GAME_STATE_GAMEOVER) {
        if (g_GameOverHover != -1) SpriteDraw(sprite, g_GameOverTex, g_GameOverCell, 1, OverlayCentre(g_GameOverCell[1]));
        for (short i = 0; i < GAMEOVER_ITEM_MAX; ++i)
            SpriteDraw(sprite, g_GameOverTex, g_GameOverItem, i, OverlayCentre(g_GameOverItem[i]));
        // The cursor goes last, on top, with its texture corner at the cursor point.
        SpriteDraw(sprite, g_GameOverTex, g_GameOverCell, 0, D3DXVECTOR3(0.0f, 0.0f, 0.0f));
    }
    sprite->End();
}

void GameOverSetVolume() { GameOverSoundSetVolume(g_GameOverSound); }
