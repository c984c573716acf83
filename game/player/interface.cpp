// The game screen's HUD: pain flash, radar, information panel with clock
// and goal, hurt marks, life and gas gauges, the held weapon's stock, and
// last the black fade veil.
#include <cmath>

#include "app.h"
#include "collision.h"
#include "enemy.h"
#include "game.h"
#include "mathutil.h"
#include "player.h"
#include "soundset.h"
#include "sprite.h"
#include "stage.h"

namespace {

D3DXVECTOR3 CentreOf(short cell) {
    // Cells turn and scale about their middle, half the cell's width and height.
    return D3DXVECTOR3(g_HudSprite[cell].width / 2, g_HudSprite[cell].height / 2, 0);
}

D3DXMATRIX Shift(float x, float y) {
    D3DXMATRIX m;
    D3DXMatrixTranslation(&m, x, y, 0);
    return m;
}

D3DXMATRIX RotZ(float deg) {
    D3DXMATRIX m;
    D3DXMatrixRotationZ(&m, (float)(deg * DEG_TO_RAD));
    return m;
}

D3DXMATRIX Scale(float x, float y) {
    D3DXMATRIX m;
    D3DXMatrixScaling(&m, x, y, 1);
    return m;
}

void Cell(short i) { SpriteDraw(g_pPlayerSprite, g_PlayerTex, g_HudSprite, i, CentreOf(i)); }

void CellMatrix(short i, const D3DXMATRIX& m) {
    SpriteDrawMatrix(g_pPlayerSprite, g_PlayerTex, g_HudSprite, i, CentreOf(i), m);
}

// A rectangle of a texture that is no cell of the table, drawn through a
// record made for the one draw.
SPRITE_DATA Rect(short tex, float left, float top, float right, float bottom, float x, float y, float alpha) {
    // Zeroed first so every field not set here starts at 0.
    SPRITE_DATA s = {};
    s.pos = D3DXVECTOR3(x, y, 0);
    s.left = left;
    s.top = top;
    s.width = right - left;
    s.height = bottom - top;
    s.alpha = alpha;
    s.texIndex = tex;
    return s;
}

void RectColor(SPRITE_DATA s, D3DXVECTOR3 centre, short r, short g, short b) {
    // Draws the record as entry 0 of a one-entry table, tinted by r, g and b.
    SpriteDrawColor(g_pPlayerSprite, g_PlayerTex, &s, 0, centre, COLOR_DATA{r, g, b});
}

void RadarDraw() {
    Cell(9);
    Cell(10);
    Cell(11);
    CellMatrix(12, Shift(0, -64) * RotZ(-g_Player.yaw));  // north, circling the centre
    // The countdown falls only for enemies that are not free and have a sound. The scan stops once
    // it reaches zero.
    short countdown = g_EnemyAlive;
    for (int s = 0; s < ENEMY_MAX; ++s) {
        const ENEMY_DATA& e = g_Enemy[s];
        if (e.state != ENEMY_STATE_FREE && e.soundNo != -1) {
            --countdown;
            SPHERE near = SphereMake(g_Player.position.x, g_Player.position.y, g_Player.position.z, 200);
            SPHERE at = SphereMake(e.position.x, e.position.y, e.position.z, 0);
            // Only enemies within 200 of the player show. Level distance maps onto a 64-pixel
            // radius, so an enemy 100 away sits 32 pixels out.
            if (HitSphereSphere(near, at)) {
                D3DXVECTOR3 level(e.position.x, g_Player.position.y, e.position.z);
                float d = PointDistance(g_Player.position, level);
                float a = TargetAngle(g_Player.position, g_Player.yaw, e.position);
                // Cell 14 marks an enemy more than 18 above the player, cell 15 one more than 18
                // below, and cell 13 anything between.
                short cell = 13;
                if (e.position.y > g_Player.position.y + 18)
                    cell = 14;
                else if (e.position.y < g_Player.position.y - 18)
                    cell = 15;
                // The two turns cancel on the halved blip, so it stays upright while its offset is
                // swung to the bearing.
                CellMatrix(cell, Scale(0.5f, 0.5f) * RotZ(-a) * Shift(0, -d * 64 / 200) * RotZ(a));
            }
        }
        if (countdown <= 0) break;
    }
}

void InfoPanelDraw(unsigned int timeMs) {
    // The panel slides in with g_InfoBar, by at most 168 pixels.
    float s = g_InfoBar > 168 ? 168 : g_InfoBar;
    CellMatrix(16, Shift(-s, 0));
    CellMatrix(17, Shift(-s, 0));
    // The digits run right to left, 16 pixels apart, with the fixed index 10 between the pairs;
    // 125000 ms gives 5, 0, 10, 2, 0.
    unsigned int t = timeMs / 1000, u = t % 60, m = t / 60;
    const short clock[5] = {(short)(u % 10), (short)(u / 10), 10, (short)(m % 10), (short)(m / 10)};
    for (int k = 0; k < 5; ++k)
        SpriteDrawCell(g_pPlayerSprite, g_PlayerTex, g_HudSprite, 18, CentreOf(18), clock[k], Shift(-s - 16 * k, 0));
    if (g_Stage == 1 || g_Stage == 3) {
        CellMatrix(19, Shift(-s, 0));
        SpriteDrawCell(g_pPlayerSprite, g_PlayerTex, g_HudSprite, 20, CentreOf(20), g_EnemyAlive % 10, Shift(-s, 0));
        SpriteDrawCell(g_pPlayerSprite, g_PlayerTex, g_HudSprite, 20, CentreOf(20), g_EnemyAlive / 10,
                       Shift(-s - 16, 0));
        SpriteDrawCell(g_pPlayerSprite, g_PlayerTex, g_HudSprite, 20, CentreOf(20), 12, Shift(-s - 48, 0));
    } else if (g_Stage == 2) {
        CellMatrix(21, Shift(-s, 0));
        // Cell 22 shows while the target's state is 0, and cell 23 otherwise.
        CellMatrix(g_Target.state == 0 ? 22 : 23, Shift(-s, 0));
    }
}

void HurtMarksDraw() {
    short countdown = g_HurtNum;
    for (int i = 0; i < HURT_MAX; ++i) {
        const HURT_DATA& h = g_Hurt[i];
        if (h.active) {
            --countdown;
            // A hurt at the player's own feet (a hard landing) has no direction:
            // it points ahead.
            float a = 0;
            if (h.position.x != g_Player.position.x || h.position.z != g_Player.position.z)
                a = TargetAngle(g_Player.position, g_Player.yaw, h.position);
            // The alpha follows the timer, capped at 255, so a fresh hurt with timer 40 draws at
            // 40.
            int alpha = (int)h.timer;
            if (alpha > 255) alpha = 255;
            SPRITE_DATA mark = Rect(PLAYER_TEX_INTERFACE_BACK, 0, 0, 64, 32, 320, 240, (float)alpha);
            // The pivot (32, 96) lies below the 64 by 32 rectangle, so turning by the bearing
            // swings the mark around a point beneath it.
            SpriteDrawMatrix(g_pPlayerSprite, g_PlayerTex, &mark, 0, D3DXVECTOR3(32, 96, 0), RotZ(a));
        }
        if (countdown <= 0) break;
    }
}

void LifeDraw() {
    float life = g_Player.life;
    int l = (int)life;
    short r, g, b;
    int markAlpha = 255;
    // Colour bands: at 1000 the bar is blue 250, and at 751 it is green 249 and blue 1. From 750
    // down red rises to 250, then green falls to 0 at 250.
    if (life > 750) {
        r = 0;
        g = (short)(1000 - l);
        b = (short)(l - 750);
        g_HudBlink = 0;
    } else if (life > 500) {
        r = (short)(750 - l);
        g = 250;
        b = 0;
    } else if (life > 250) {
        r = 250;
        g = (short)(l - 250);
        b = 0;
    } else {
        // The lower the life, the faster the mark blinks.
        r = 250;
        g = 0;
        b = 0;
        // At life 0 the blink gains 125 a frame, and at 240 it gains only 5. Past 1024 it wraps to
        // 0.
        g_HudBlink += (250 - l) / 2;
        if (g_HudBlink > 1024) g_HudBlink = 0;
        markAlpha = g_HudBlink > 255 ? 255 : g_HudBlink;
    }
    Cell(1);
    // The bar width is life/1000 of 160 pixels, so life 500 draws 80.
    RectColor(Rect(PLAYER_TEX_INTERFACE, 0, 30, (float)(int)(l * 160.0f / 1000), 46, 46, 14, 255), D3DXVECTOR3(0, 0, 0),
              r, g, b);
    RectColor(Rect(PLAYER_TEX_INTERFACE, 170, 30, 210, 70, 10, 10, (float)markAlpha), D3DXVECTOR3(0, 0, 0), r, g, b);
}

void GasDraw() {
    Cell(8);
    float gas = g_ItemStock[1].amount;
    // The gauge width is amount/10000 of 160 pixels, so 5000 draws 80.
    RectColor(Rect(PLAYER_TEX_INTERFACE, 0, 30, (float)(int)(gas * 160 / 10000), 46, 10, 450, 255),
              D3DXVECTOR3(0, 0, 0), 255, 255, 0);
}

void SparesDraw(short cell, short num) {
    // Draws one icon per spare beyond the one in hand, each 24 pixels further left: num 3 draws
    // two, and num 1 or less draws none.
    for (int c = 0; c <= num - 2; ++c) CellMatrix(cell, Shift(-24.0f * c, 0));
}

void WeaponPanelDraw() {
    switch (g_Weapon) {
        case WEAPON_SPRAY:
        case WEAPON_FLAME: {
            SparesDraw(3, g_WeaponStock[1].num);
            // Right and left swapped: the bar keeps its right end at 636 and
            // shrinks toward it as the can empties, its columns in their order.
            float right = (float)(int)(192 - g_WeaponStock[1].amount * 192 / 1000);
            // For example, amount 1000 gives right 0 and width -192, and amount 500 gives width
            // -96.
            SPRITE_DATA bar = Rect(PLAYER_TEX_INTERFACE, 192, 80, right, 112, 636, 464, 255);
            RectColor(bar, D3DXVECTOR3(0, g_HudSprite[2].height / 2, 0), 255, 255, 255);
            Cell(4);
            break;
        }
        case WEAPON_SMOKE_BOMB: SparesDraw(5, g_WeaponStock[2].num); break;
        case WEAPON_CANDLE: SparesDraw(6, g_WeaponStock[3].num); break;
        default: break;
    }
}

}  // namespace

void InterfaceDraw(unsigned int timeMs, short gameState) {
    if (!g_pPlayerSprite) return;
    g_pPlayerSprite->Begin(D3DXSPRITE_ALPHABLEND);
    CellMatrix(24, Scale(3.2f, 2.4f));  // the pain flash over the whole screen
    // While the game is over, or life is zero, only the pain flash and the veil are drawn.
    bool over = gameState == GAME_STATE_GAMEOVER || gameState == GAME_STATE_RETRY ||
                gameState == GAME_STATE_TO_TITLE || g_Player.life == 0;
    if (!over) {
        RadarDraw();
        if (g_InfoBar > 0) InfoPanelDraw(timeMs);
        if (g_HurtNum > 0) HurtMarksDraw();
        LifeDraw();
        if (g_LeftItem == ITEM_LIGHTER || g_LeftItem == ITEM_LIGHTER_FLAME) GasDraw();
        WeaponPanelDraw();
    }
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    SPRITE_DATA veil = Rect(PLAYER_TEX_BACK, 0, 0, 640, 480, 0, 0, g_FadeAlpha);
    // The transform is reset so the veil spans 640 by 480 from the top-left, whatever earlier
    // draws set.
    g_pPlayerSprite->SetTransform(&identity);
    RectColor(veil, D3DXVECTOR3(0, 0, 0), 0, 0, 0);
    g_pPlayerSprite->End();
}
